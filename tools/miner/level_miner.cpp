// The level miner: measures level images in the game's cell rules, and mines a new level set.
//
//   level_miner measure DIR [COUNT]         measures DIR/1.png .. COUNT.png; JSON records on stdout
//   level_miner mine DIR [THREADS] [STEPS]  keeps DIR/1..5.png (the teaching levels), mines
//                                           levels 6..105 into DIR, lays the traps, and writes
//                                           DIR/levels.json
//   level_miner traps DIR [THREADS]         the traps stage alone, on a set already mined
//
// Mining: each level's brief (lot size, cars, scenery, a cut corner, a pedestrian) is built by
// lot_builder from its own seed, so a run gives the same set whatever the threads. The built
// lots of the ten waves are ranked by the thought their deepest start asks for and dealt out so
// that each wave rises to its peak, and each wave closes with a small relief level.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/png_codec.h"
#include "tools/miner/lot_builder.h"

using nlohmann::json;
using namespace miner;

namespace {

constexpr int kLevels = 105;
constexpr int kTeaching = 5;
constexpr size_t kReachLimit = 1000000;
/// From this level on the set promises two decisions at the median: a trap laid there may not
/// cost one. Before it, a trap may cost one point where the lot is stuck (a trap that opens on
/// the way is a wrong flick on offer too).
constexpr int kKeepDecisionsFrom = 71;

bool ReadLot(const std::string& path, CellLot& lot, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  if (bytes.empty()) {
    error = "cannot read " + path;
    return false;
  }
  return LotFromImage(engine::DecodePng(bytes, error), lot, error);
}

std::string Direction(const CellCar& car, int step) {
  if (car.alongZ) return step > 0 ? "up" : "down";
  return step > 0 ? "right" : "left";
}

/// The level record: the fields the level tool always wrote, then the measures.
json Record(int n, const CellLot& lot, const LotMeasures& m) {
  json r;
  r["level"] = n;
  r["file"] = "Level/" + std::to_string(n);
  r["width"] = lot.width;
  r["height"] = lot.height;
  r["cars"] = lot.cars.size();
  json lengths = json::array();
  for (const CellCar& c : lot.cars) lengths.push_back(c.length);
  r["lengths"] = lengths;
  r["railings"] = std::count(lot.ground.begin(), lot.ground.end(), Ground::kWhite);
  r["pedestrian"] = !lot.path.empty();
  r["pathCells"] = lot.path.size();
  r["minMoves"] = m.minMoves;
  r["rounds"] = m.rounds < 0 ? json() : json(m.rounds);
  r["states"] = m.states;
  r["deadEnds"] = m.deadEnds;
  r["crossings"] = m.crossings;
  if (m.trap.after >= 0) {
    r["trap"] = {{"car", m.trap.car},
                 {"move", Direction(lot.cars[static_cast<size_t>(m.trap.car)], m.trap.step)},
                 {"after", m.trap.after}};
  } else {
    r["trap"] = nullptr;
  }
  json solution = json::array();
  for (const Move& mv : m.solution) {
    json f = {{"car", mv.car}, {"move", Direction(lot.cars[static_cast<size_t>(mv.car)], mv.step)}};
    if (mv.crossesPath) f["crossesPath"] = true;
    solution.push_back(f);
  }
  r["solution"] = solution;
  r["repositioning"] = m.repositioning;
  r["decisions"] = m.decisions;
  r["greedyWins"] = m.greedyWins;
  r["greedyForcedWins"] = m.greedyForcedWins;
  if (!lot.path.empty()) {
    r["randomWin"] = std::round(m.randomWin * 10000.0) / 10000.0;
    r["randomFlicks"] = std::round(m.randomFlicks * 10.0) / 10.0;
  }
  r["trapsOffered"] = m.trapsOffered;
  return r;
}

int MeasureSet(const std::string& dir, int count) {
  json out = json::array();
  for (int n = 1; n <= count; ++n) {
    CellLot lot;
    std::string error;
    if (!ReadLot(dir + "/" + std::to_string(n) + ".png", lot, error)) {
      std::fprintf(stderr, "level %d: %s\n", n, error.c_str());
      return 1;
    }
    const LotMeasures m = Measure(lot, kReachLimit, !lot.path.empty());
    out.push_back(Record(n, lot, m));
  }
  std::printf("%s\n", out.dump(1).c_str());
  return 0;
}

/// What level n should be (levels past the teaching ones): ten waves of ten, the tenth of each a
/// relief level. Later waves hold more cars in bigger lots.
LotBrief BriefOf(int n, std::mt19937_64& rng) {
  const int k = (n - 6) / 10, j = (n - 6) % 10;
  LotBrief b;
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  if (j == 9) {
    // A relief lot is plain, not thin: a jammed lot with two or three cars reads as empty.
    b.cars = 4 + k / 3;
    b.width = pick(6, 7);
    b.height = b.width + pick(2, 3);
    b.scenery = k / 4;
    b.railings = 1;
    b.pedestrian = k % 2 == 1;
    return b;
  }
  b.cars = std::min(11, 6 + k / 3 + pick(0, 2));
  b.width = pick(8, 10);
  b.height = std::min(kMaxSide, b.width + pick(2, 6));
  b.scenery = 0;
  b.cutCorner = pick(0, 3) == 0;
  b.pedestrian = (j % 2 == 1) || (k >= 4 && j % 3 == 0);
  return b;
}

struct Mined {
  int seedLevel = 0;
  bool relief = false;
  BuiltLot built;
};

/// The second stage: on every level past the teaching ones from the third wave on (relief
/// aside), and on the pedestrian levels before, her path is laid again as a trap that opens on
/// the way where one fits; a level keeps its lot when none does. Each level has its own seed.
int LayTraps(const std::string& dir, int threads, json& mining) {
  std::vector<int> levels;
  for (int n = kTeaching + 1; n <= kLevels; ++n)
    if ((n - 6) % 10 != 9) levels.push_back(n);
  std::vector<json> records(static_cast<size_t>(kLevels + 1));
  std::vector<int> laid(static_cast<size_t>(kLevels + 1), 0);
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  auto work = [&] {
    for (size_t i; (i = next++) < levels.size();) {
      const int n = levels[i];
      const std::string path = dir + "/" + std::to_string(n) + ".png";
      BuiltLot b;
      std::string error;
      if (!ReadLot(path, b.lot, error)) {
        failed = true;
        continue;
      }
      if (b.lot.path.empty() && n < 26) continue;
      b.measures = Measure(b.lot, kReachLimit, false);
      b.ok = true;
      BuildLimits limits;
      limits.reachCap = 15000;
      limits.keepDecisions = n >= kKeepDecisionsFrom;
      std::mt19937_64 rng(7777ULL * static_cast<std::uint64_t>(n));
      if (!LayTrap(b, limits, rng)) continue;
      const std::vector<std::uint8_t> png = engine::EncodePng(LotToImage(b.lot));
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
      laid[static_cast<size_t>(n)] = 1;
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(work);
  for (std::thread& t : pool) t.join();
  if (failed) return 1;
  mining["trapsLaid"] = std::count(laid.begin(), laid.end(), 1);
  return 0;
}

/// The record of every level of DIR, measured from its image.
bool RecordSet(const std::string& dir, const json& mining) {
  std::vector<json> records;
  for (int n = 1; n <= kLevels; ++n) {
    CellLot lot;
    std::string error;
    if (!ReadLot(dir + "/" + std::to_string(n) + ".png", lot, error)) {
      std::fprintf(stderr, "level %d: %s\n", n, error.c_str());
      return false;
    }
    records.push_back(Record(n, lot, Measure(lot, kReachLimit, !lot.path.empty())));
  }
  json doc = {{"levels", records}, {"mining", mining}};
  // Levels that are an earlier level again after mirroring (the traps stage changes lots after
  // the deal, which kept them apart).
  std::set<std::string> seen;
  int repeats = 0;
  for (int n = 1; n <= kLevels; ++n) {
    CellLot lot;
    std::string error;
    if (ReadLot(dir + "/" + std::to_string(n) + ".png", lot, error) && !seen.insert(CanonicalText(lot)).second) {
      std::fprintf(stderr, "level %d is an earlier level again after mirroring\n", n);
      ++repeats;
    }
  }
  doc["mining"]["sameAfterMirroring"] = repeats;
  std::ofstream(dir + "/levels.json") << doc.dump(1) << "\n";
  return true;
}

int MineSet(const std::string& dir, int threads, int steps) {
  std::vector<json> records;
  for (int n = 1; n <= kTeaching; ++n) {
    CellLot lot;
    std::string error;
    if (!ReadLot(dir + "/" + std::to_string(n) + ".png", lot, error)) {
      std::fprintf(stderr, "level %d: %s\n", n, error.c_str());
      return 1;
    }
    records.push_back(Record(n, lot, Measure(lot, kReachLimit, !lot.path.empty())));
  }
  // Two tries of each non-relief brief (three from the seventh wave on, where the deepest lots
  // are dealt), so the ranking has lots to choose from.
  struct Job {
    int level;
    int attempt;
  };
  std::vector<Job> jobs;
  for (int n = kTeaching + 1; n <= kLevels; ++n) {
    const bool relief = (n - 6) % 10 == 9;
    for (int a = 0; a < (relief ? 1 : n >= 66 ? 3 : 2); ++a) jobs.push_back({n, a});
  }
  std::vector<Mined> mined(jobs.size());
  std::atomic<size_t> next{0};
  std::mutex log;
  const auto began = std::chrono::steady_clock::now();
  auto work = [&] {
    for (size_t i; (i = next++) < jobs.size();) {
      const Job job = jobs[i];
      std::mt19937_64 rng(1000003ULL * static_cast<std::uint64_t>(job.level) + 7919ULL * job.attempt);
      const LotBrief brief = BriefOf(job.level, rng);
      BuildLimits limits;
      limits.spaceCap = 150000;
      limits.reachCap = 15000;
      const bool relief = (job.level - 6) % 10 == 9;
      limits.steps = steps;
      BuiltLot b;
      LotBrief tried = brief;
      for (int t = 0; t < 6 && !b.ok; ++t) {
        // A small relief lot may leave no room for a fair path: then it goes without her.
        if (relief && t == 3) tried.pedestrian = false;
        b = relief ? BuildLot(tried, limits, rng) : BuildDeepLot(tried, limits, rng);
      }
      mined[i] = {job.level, relief, b};
      std::lock_guard<std::mutex> lock(log);
      std::fprintf(stderr, "lot %d.%d: %s %dx%d, %zu cars, %d flicks, %d repositioning, %d decisions%s\n", job.level,
                   job.attempt, b.ok ? "ok" : "FAILED", b.lot.width, b.lot.height, b.lot.cars.size(),
                   b.measures.minMoves, b.measures.repositioning, b.measures.decisions,
                   b.lot.path.empty() ? "" : ", pedestrian");
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(work);
  for (std::thread& t : pool) t.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  size_t positions = 0;
  long designs = 0;
  for (const Mined& m : mined) {
    positions += m.built.positionsSearched;
    designs += m.built.lotsSearched;
  }
  // Deal the lots out: no two the same after mirroring, none that the greedy + forced player wins;
  // the non-relief lots ranked by score, and level j of wave k takes the lot nearest the rank
  // quantile 0.1 + 0.07 k + 0.05 j still free, so each wave rises to its peak at its ninth level and
  // starts above where the one before started (the waves step up more than they rise within, so
  // that the last ones get more of the deepest lots); relief lots where they were briefed.
  std::set<std::string> seen;
  std::vector<const Mined*> ranked;
  std::vector<const Mined*> relief(10, nullptr);
  for (const Mined& m : mined) {
    if (!m.built.ok) continue;
    const std::string key = CanonicalText(m.built.lot);
    if (!seen.insert(key).second) continue;
    if (m.relief) {
      relief[static_cast<size_t>((m.seedLevel - 6) / 10)] = &m;
    } else if (!m.built.measures.greedyForcedWins) {
      ranked.push_back(&m);
    }
  }
  if (ranked.size() < 90 || std::count(relief.begin(), relief.end(), nullptr)) {
    std::fprintf(stderr, "only %zu lots mined for 90 levels (or a relief level failed)\n", ranked.size());
    return 1;
  }
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const Mined* a, const Mined* b) { return a->built.score < b->built.score; });
  std::vector<bool> taken(ranked.size(), false);
  auto deal = [&](int k, int j) {
    const double q = std::min(1.0, 0.1 + 0.07 * k + 0.05 * j);
    const long want = std::lround(q * static_cast<double>(ranked.size() - 1));
    // The nearest free rank, the deeper side first when both are as near.
    for (long d = 0;; ++d)
      for (long at : {want + d, want - d})
        if (at >= 0 && at < static_cast<long>(ranked.size()) && !taken[static_cast<size_t>(at)]) {
          taken[static_cast<size_t>(at)] = true;
          return ranked[static_cast<size_t>(at)];
        }
  };
  // Peaks first, so the deepest lots go to the peaks of the last waves.
  std::vector<const Mined*> dealt(90, nullptr);
  for (int k = 9; k >= 0; --k)
    for (int j = 8; j >= 0; --j) dealt[static_cast<size_t>(9 * k + j)] = deal(k, j);
  for (int n = kTeaching + 1; n <= kLevels; ++n) {
    const int k = (n - 6) / 10, j = (n - 6) % 10;
    const Mined* m = j == 9 ? relief[static_cast<size_t>(k)] : dealt[static_cast<size_t>(9 * k + j)];
    const CellLot& lot = m->built.lot;
    const std::vector<std::uint8_t> png = engine::EncodePng(LotToImage(lot));
    std::ofstream(dir + "/" + std::to_string(n) + ".png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Measured again from the image, as the game will read it.
    CellLot back;
    std::string error;
    if (!ReadLot(dir + "/" + std::to_string(n) + ".png", back, error)) {
      std::fprintf(stderr, "level %d: %s\n", n, error.c_str());
      return 1;
    }
    records.push_back(Record(n, back, Measure(back, kReachLimit, !back.path.empty())));
  }
  json doc = {{"levels", records}};
  doc["mining"] = {{"designsSearched", designs},
                   {"positionsSearched", positions},
                   {"threads", threads},
                   {"seconds", std::round(seconds)}};
  if (LayTraps(dir, threads, doc["mining"]) || !RecordSet(dir, doc["mining"])) return 1;
  std::fprintf(stderr, "mined %ld designs, %zu positions, %d threads, %.0f s\n", designs, positions, threads, seconds);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 2 && args[0] == "measure")
    return MeasureSet(args[1], args.size() > 2 ? std::stoi(args[2]) : kLevels);
  if (args.size() >= 2 && args[0] == "traps") {
    // The second stage of mine alone, on a set already mined.
    std::ifstream in(args[1] + "/levels.json");
    json doc = json::parse(in, nullptr, false);
    json mining = doc.is_object() ? doc.value("mining", json::object()) : json::object();
    const int threads = args.size() > 2 ? std::stoi(args[2]) : static_cast<int>(std::thread::hardware_concurrency());
    return LayTraps(args[1], std::max(1, threads), mining) || !RecordSet(args[1], mining) ? 1 : 0;
  }
  if (args.size() >= 2 && args[0] == "mine") {
    const int threads = args.size() > 2 ? std::stoi(args[2]) : static_cast<int>(std::thread::hardware_concurrency());
    return MineSet(args[1], std::max(1, threads), args.size() > 3 ? std::stoi(args[3]) : 10);
  }
  std::fprintf(stderr, "usage: level_miner measure DIR [COUNT] | level_miner mine DIR [THREADS] [STEPS]\n");
  return 2;
}
