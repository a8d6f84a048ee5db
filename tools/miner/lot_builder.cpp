#include "tools/miner/lot_builder.h"

#include <algorithm>
#include <set>

namespace miner {

namespace {

int Rand(std::mt19937_64& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

bool Free(const CellLot& lot, const std::vector<int>& cells, int skip) {
  std::set<int> taken;
  for (size_t c = 0; c < lot.cars.size(); ++c)
    if (static_cast<int>(c) != skip)
      for (int cell : lot.CellsOf(lot.cars[c], lot.cars[c].pos)) taken.insert(cell);
  for (int cell : cells)
    if (lot.ground[static_cast<size_t>(cell)] != Ground::kEmpty || taken.count(cell)) return false;
  return true;
}

/// A car at a random free spot of the lot, or false.
bool RandomCar(const CellLot& lot, std::mt19937_64& rng, CellCar& out) {
  for (int t = 0; t < 80; ++t) {
    CellCar c;
    const int r = Rand(rng, 0, 10);
    c.length = r < 3 ? 2 : r < 8 ? 3 : 4;
    // A 2 x 2 block always runs along z: it spans two columns.
    c.alongZ = c.length == 2 || Rand(rng, 0, 1);
    const int across = c.alongZ ? lot.width : lot.height, along = c.alongZ ? lot.height : lot.width;
    if (along < c.length) continue;
    c.lane = Rand(rng, 0, across - 2);
    c.pos = Rand(rng, 0, along - c.length);
    if (Free(lot, lot.CellsOf(c, c.pos), -1)) {
      out = c;
      return true;
    }
  }
  return false;
}

void Paint(CellLot& lot) {
  static const std::uint8_t kPalette[][3] = {
      {30, 144, 255}, {50, 205, 50},  {255, 165, 0},  {148, 0, 211},  {0, 206, 209},  {255, 20, 147},
      {255, 215, 0},  {139, 69, 19},  {0, 128, 128},  {128, 128, 0},  {70, 130, 180}, {210, 105, 30},
      {154, 205, 50}, {106, 90, 205}, {199, 21, 133}, {64, 224, 208}, {220, 20, 60},  {0, 100, 0}};
  for (size_t i = 0; i < lot.cars.size(); ++i)
    lot.cars[i].color = {kPalette[i][0], kPalette[i][1], kPalette[i][2], 255};
}

double Score(const LotMeasures& m) {
  return 10.0 * m.repositioning + 5.0 * std::min(m.decisions, 6) + (m.greedyForcedWins ? 0.0 : 6.0) + 0.3 * m.minMoves -
         static_cast<double>(m.states) / 10000.0;
}

/// The design's deepest start, measured: the lot with its cars there.
BuiltLot Evaluate(const CellLot& design, const BuildLimits& limits) {
  BuiltLot best;
  if (design.cars.empty()) return best;
  const DeepResult deep = SearchDeepest(design, limits.spaceCap, 8);
  best.positionsSearched = deep.positions;
  best.lotsSearched = 1;
  if (!deep.complete) return best;
  std::vector<State> starts = deep.deepest;
  for (size_t k = 0; k < deep.nearDeepest.size() && k < 3; ++k) starts.push_back(deep.nearDeepest[k]);
  for (State s : starts) {
    CellLot lot = design;
    for (size_t i = 0; i < lot.cars.size(); ++i) lot.cars[i].pos = CarPos(s, static_cast<int>(i));
    lot.SortCars();
    Paint(lot);
    LotMeasures m = Measure(lot, limits.reachCap, false);
    if (!m.complete || !m.winnable) continue;
    const double score = Score(m);
    if (!best.ok || score > best.score) {
      best.ok = true;
      best.lot = lot;
      best.measures = m;
      best.score = score;
    }
  }
  return best;
}

/// One change to the design: a car moved or turned, added or taken away, scenery set or cleared.
CellLot Mutate(const CellLot& lot, const LotBrief& brief, std::mt19937_64& rng) {
  CellLot out = lot;
  const int kind = Rand(rng, 0, 9);
  if (kind <= 4 && !out.cars.empty()) {
    const size_t i = static_cast<size_t>(Rand(rng, 0, static_cast<int>(out.cars.size()) - 1));
    out.cars.erase(out.cars.begin() + static_cast<long>(i));
    CellCar c;
    if (RandomCar(out, rng, c)) out.cars.push_back(c);
  } else if (kind <= 6 && static_cast<int>(out.cars.size()) < std::min(kMaxCars - 1, brief.cars + 2)) {
    CellCar c;
    if (RandomCar(out, rng, c)) out.cars.push_back(c);
  } else if (kind == 7 && static_cast<int>(out.cars.size()) > std::max(2, brief.cars - 2)) {
    out.cars.erase(out.cars.begin() + Rand(rng, 0, static_cast<int>(out.cars.size()) - 1));
  } else {
    // Scenery inside the lot: a cell set or cleared.
    const int x = Rand(rng, 1, out.width - 2), y = Rand(rng, 1, out.height - 2);
    Ground& g = out.ground[static_cast<size_t>(y * out.width + x)];
    if (g == Ground::kWhite) {
      g = Ground::kEmpty;
    } else if (Free(out, {y * out.width + x}, -1)) {
      g = Ground::kWhite;
    }
  }
  return out;
}

CellLot RandomDesign(const LotBrief& brief, std::mt19937_64& rng) {
  CellLot lot;
  lot.width = brief.width;
  lot.height = brief.height;
  lot.ground.assign(static_cast<size_t>(lot.width * lot.height), Ground::kEmpty);
  auto wall = [&](int x, int y) { lot.ground[static_cast<size_t>(y * lot.width + x)] = Ground::kWhite; };
  // The builder sizes the lot by its farthest non-black cell.
  wall(lot.width - 1, lot.height - 1);
  if (brief.cutCorner) {
    const int cw = Rand(rng, 2, 3), ch = Rand(rng, 2, 4);
    const bool right = Rand(rng, 0, 1), top = Rand(rng, 0, 1);
    for (int dx = 0; dx < cw; ++dx)
      for (int dy = 0; dy < ch; ++dy) wall(right ? lot.width - 1 - dx : dx, top ? lot.height - 1 - dy : dy);
  }
  for (int r = 0; r < brief.railings; ++r) {
    const int side = Rand(rng, 0, 3), n = Rand(rng, 2, 4);
    if (side < 2) {
      const int x = side ? lot.width - 1 : 0, y0 = Rand(rng, 0, lot.height - n);
      for (int k = 0; k < n; ++k) wall(x, y0 + k);
    } else {
      const int y = side == 3 ? lot.height - 1 : 0, x0 = Rand(rng, 0, lot.width - n);
      for (int k = 0; k < n; ++k) wall(x0 + k, y);
    }
  }
  for (int s = 0; s < brief.scenery; ++s) wall(Rand(rng, 1, lot.width - 2), Rand(rng, 1, lot.height - 2));
  for (int c = 0; c < brief.cars; ++c) {
    CellCar car;
    if (RandomCar(lot, rng, car)) lot.cars.push_back(car);
  }
  return lot;
}

/// A pedestrian's path laid on a built lot: a straight run or one that turns a corner, on
/// cells free at the start. Kept when she can always be waited out, the lot cannot be emptied
/// without crossing her path, and the lot stays as deep; scored by the traps it brings.
void LayPath(BuiltLot& built, const BuildLimits& limits, std::mt19937_64& rng) {
  const CellLot base = built.lot;
  BuiltLot best;
  double bestScore = -1e9;
  for (int t = 0; t < 160; ++t) {
    CellLot lot = base;
    int x = Rand(rng, 0, lot.width - 1), y = Rand(rng, 0, lot.height - 1);
    int dir = Rand(rng, 0, 3);
    const int legs = Rand(rng, 1, 2);
    std::vector<int> cells = {y * lot.width + x};
    bool ok = true;
    for (int leg = 0; leg < legs && ok; ++leg) {
      const int n = Rand(rng, 2, leg == 0 ? 7 : 5);
      for (int k = 0; k < n && ok; ++k) {
        x += dir == 0 ? 1 : dir == 1 ? -1 : 0;
        y += dir == 2 ? 1 : dir == 3 ? -1 : 0;
        if (x < 0 || y < 0 || x >= lot.width || y >= lot.height)
          ok = false;
        else
          cells.push_back(y * lot.width + x);
      }
      dir = dir < 2 ? 2 + Rand(rng, 0, 1) : Rand(rng, 0, 1);
    }
    if (!ok || cells.size() < 5 || !Free(lot, cells, -1)) continue;
    if (std::set<int>(cells.begin(), cells.end()).size() != cells.size()) continue;
    for (int c : cells) lot.ground[static_cast<size_t>(c)] = Ground::kPath;
    lot.path = cells;
    if (!lot.OrderPath() || CellRules(lot).UnsafeCars()) continue;
    LotMeasures m = Measure(lot, limits.reachCap, false);
    if (!m.complete || !m.winnable || m.unsafeMoves || m.parkedShorter || m.pathAvoidable) continue;
    if (m.minMoves < built.measures.minMoves) continue;
    double score = Score(m);
    if (m.trap.after >= 1) score += 12.0;
    if (m.trap.after >= 0) score += 4.0;
    score += 2.0 * std::min<size_t>(m.trapsOffered.size(), 4);
    if (score > bestScore) {
      bestScore = score;
      best = built;
      best.lot = lot;
      best.measures = m;
      best.score = Score(m);
    }
  }
  if (bestScore > -1e9) {
    built = best;
  } else {
    built.ok = false;  // no fair path found
  }
}

}  // namespace

BuiltLot BuildLot(const LotBrief& brief, const BuildLimits& limits, std::mt19937_64& rng) {
  BuiltLot cur;
  size_t positions = 0;
  int searched = 0;
  for (int t = 0; t < 20 && !cur.ok; ++t) {
    LotBrief b = brief;
    b.cars = std::max(2, brief.cars - t / 4);
    cur = Evaluate(RandomDesign(b, rng), limits);
    positions += cur.positionsSearched;
    searched += cur.lotsSearched;
  }
  if (!cur.ok) return cur;
  for (int step = 0; step < limits.steps; ++step) {
    const BuiltLot next = Evaluate(Mutate(cur.lot, brief, rng), limits);
    positions += next.positionsSearched;
    searched += next.lotsSearched;
    if (next.ok && next.score >= cur.score) cur = next;
  }
  if (brief.pedestrian) LayPath(cur, limits, rng);
  cur.positionsSearched = positions;
  cur.lotsSearched = searched;
  return cur;
}

std::string CanonicalText(const CellLot& lot) {
  std::vector<std::string> forms;
  for (int m = 0; m < 4; ++m) {
    std::string s;
    for (int yy = 0; yy < lot.height; ++yy)
      for (int xx = 0; xx < lot.width; ++xx) {
        const int x = m & 1 ? lot.width - 1 - xx : xx, y = m & 2 ? lot.height - 1 - yy : yy;
        const Ground g = lot.At(x, y);
        s += g == Ground::kWhite ? '#' : g == Ground::kPath ? '*' : '.';
      }
    for (const CellCar& c : lot.cars)
      for (int cell : lot.CellsOf(c, c.pos)) {
        const int x = cell % lot.width, y = cell / lot.width;
        const int xx = m & 1 ? lot.width - 1 - x : x, yy = m & 2 ? lot.height - 1 - y : y;
        s[static_cast<size_t>(yy * lot.width + xx)] = static_cast<char>((c.alongZ ? 'A' : 'a') + c.length);
      }
    forms.push_back(std::to_string(lot.width) + "x" + std::to_string(lot.height) + s);
  }
  return *std::min_element(forms.begin(), forms.end());
}

}  // namespace miner
