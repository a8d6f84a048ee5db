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

/// Lanes of that axis with a way out at one end at least (both cells of the border open).
std::vector<int> ExitLanes(const CellLot& lot, bool alongZ) {
  std::vector<int> out;
  const int across = alongZ ? lot.width : lot.height, along = alongZ ? lot.height : lot.width;
  auto open = [&](int a, int b) {
    const int x = alongZ ? a : b, y = alongZ ? b : a;
    return lot.ground[static_cast<size_t>(y * lot.width + x)] == Ground::kEmpty;
  };
  for (int lane = 0; lane + 1 < across; ++lane)
    if ((open(lane, 0) && open(lane + 1, 0)) || (open(lane, along - 1) && open(lane + 1, along - 1)))
      out.push_back(lane);
  return out;
}

/// A car at a random free spot of the lot in a lane with a way out, or false.
bool RandomCar(const CellLot& lot, std::mt19937_64& rng, CellCar& out) {
  for (int t = 0; t < 80; ++t) {
    CellCar c;
    const int r = Rand(rng, 0, 10);
    c.length = r < 3 ? 2 : r < 8 ? 3 : 4;
    // A 2 x 2 block always runs along z: it spans two columns.
    c.alongZ = c.length == 2 || Rand(rng, 0, 1);
    const int along = c.alongZ ? lot.height : lot.width;
    const std::vector<int> lanes = ExitLanes(lot, c.alongZ);
    if (along < c.length || lanes.empty()) continue;
    c.lane = lanes[static_cast<size_t>(Rand(rng, 0, static_cast<int>(lanes.size()) - 1))];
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

double Score(const LotMeasures& m, size_t cars) {
  // Thought first: flicks beyond one per car, then decisions, then that playing the forced flick
  // does not win; a car that adds nothing costs a little, so the lot stays open to deepen.
  return 10.0 * m.repositioning + 3.0 * std::min(m.decisions, 6) + (m.greedyForcedWins ? 0.0 : 4.0) -
         0.2 * static_cast<double>(cars) - static_cast<double>(m.states) / 50000.0;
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
    const double score = Score(m, lot.cars.size());
    if (!best.ok || score > best.score) {
      best.ok = true;
      best.lot = lot;
      best.measures = m;
      best.score = score;
    }
  }
  return best;
}

/// Two neighbouring cells of the fence opened (never the far corner, which sizes the lot).
void OpenFence(CellLot& lot, std::mt19937_64& rng) {
  const int side = Rand(rng, 0, 3);
  const int along = side < 2 ? lot.height : lot.width;
  const int at = Rand(rng, 1, along - 3);
  for (int k = 0; k < 2; ++k) {
    const int x = side == 0 ? 0 : side == 1 ? lot.width - 1 : at + k;
    const int y = side == 2 ? 0 : side == 3 ? lot.height - 1 : at + k;
    lot.ground[static_cast<size_t>(y * lot.width + x)] = Ground::kEmpty;
  }
}

/// Two neighbouring cells of the border closed.
void CloseFence(CellLot& lot, std::mt19937_64& rng) {
  const int side = Rand(rng, 0, 3);
  const int along = side < 2 ? lot.height : lot.width;
  const int at = Rand(rng, 0, along - 2);
  std::vector<int> cells;
  for (int k = 0; k < 2; ++k) {
    const int x = side == 0 ? 0 : side == 1 ? lot.width - 1 : at + k;
    const int y = side == 2 ? 0 : side == 3 ? lot.height - 1 : at + k;
    cells.push_back(y * lot.width + x);
  }
  for (int c : cells)
    for (const CellCar& car : lot.cars)
      for (int cc : lot.CellsOf(car, car.pos))
        if (cc == c) return;
  for (int c : cells) lot.ground[static_cast<size_t>(c)] = Ground::kWhite;
}

/// One change to the design: a car moved or turned, added or taken away, scenery set or cleared.
CellLot Mutate(const CellLot& lot, const LotBrief& brief, std::mt19937_64& rng) {
  CellLot out = lot;
  const int kind = Rand(rng, 0, 11);
  if (kind == 10) {
    OpenFence(out, rng);
    return out;
  }
  if (kind == 11) {
    CloseFence(out, rng);
    return out;
  }
  if (kind <= 1 && !out.cars.empty()) {
    const size_t i = static_cast<size_t>(Rand(rng, 0, static_cast<int>(out.cars.size()) - 1));
    CellLot moved = out;
    moved.cars.erase(moved.cars.begin() + static_cast<long>(i));
    CellCar c;
    if (RandomCar(moved, rng, c)) {
      moved.cars.push_back(c);
      out = moved;
    }
  } else if (kind <= 4 && !out.cars.empty()) {
    // A small change to one car: its lane, its length or its spot along the lane.
    const size_t i = static_cast<size_t>(Rand(rng, 0, static_cast<int>(out.cars.size()) - 1));
    CellCar c = out.cars[i];
    const int what = Rand(rng, 0, 2);
    if (what == 0) c.lane += Rand(rng, 0, 1) ? 1 : -1;
    if (what == 1) c.length = std::clamp(c.length + (Rand(rng, 0, 1) ? 1 : -1), c.alongZ ? 2 : 3, 4);
    if (what == 2) c.pos += Rand(rng, 0, 1) ? 1 : -1;
    const int across = c.alongZ ? out.width : out.height, along = c.alongZ ? out.height : out.width;
    if (c.lane >= 0 && c.lane + 1 < across && c.pos >= 0 && c.pos + c.length <= along &&
        Free(out, out.CellsOf(c, c.pos), static_cast<int>(i)))
      out.cars[i] = c;
  } else if (kind <= 6 && static_cast<int>(out.cars.size()) < std::min(kMaxCars - 1, brief.cars + 2)) {
    CellCar c;
    if (RandomCar(out, rng, c)) out.cars.push_back(c);
  } else if (kind == 7 && static_cast<int>(out.cars.size()) > brief.cars) {
    // Never below the brief: the score charges each car a little, which would thin the lot out.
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

/// A car that must make way and come back, in a box of 10 x 8 cells: car 0 is held below by
/// scenery and must leave upwards through car 1; car 1 cannot leave (a stopper on its right, car
/// 2 on its left) but can slide right far enough to open the way; then car 3 (freed by car 0) and
/// car 2 (freed by car 3) leave, and car 1 comes back out to the left. Cars are (along z, x, y,
/// length), scenery (x, y). Designs start from one or two of these, turned and mirrored.
struct GadgetCar {
  bool alongZ;
  int x, y, length;
};
constexpr GadgetCar kGadgetCars[] = {{true, 4, 1, 3}, {false, 4, 4, 3}, {true, 2, 3, 4}, {false, 1, 1, 3}};
constexpr int kGadgetWhite[][2] = {{4, 0}, {5, 0}, {0, 1}, {2, 7}, {9, 4}};

/// Places the gadget in the lot turned and mirrored at random; false when it does not fit.
bool PlaceGadget(CellLot& lot, std::mt19937_64& rng) {
  for (int t = 0; t < 20; ++t) {
    const bool transpose = Rand(rng, 0, 1), fx = Rand(rng, 0, 1), fy = Rand(rng, 0, 1);
    const int bw = transpose ? 8 : 10, bh = transpose ? 10 : 8;
    if (bw > lot.width || bh > lot.height) continue;
    const int ox = Rand(rng, 0, lot.width - bw), oy = Rand(rng, 0, lot.height - bh);
    auto at = [&](int x, int y) {
      if (fx) x = 9 - x;
      if (fy) y = 7 - y;
      if (transpose) std::swap(x, y);
      return std::pair(ox + x, oy + y);
    };
    CellLot out = lot;
    bool ok = true;
    std::vector<int> white;
    for (const auto& w : kGadgetWhite) {
      auto [x, y] = at(w[0], w[1]);
      white.push_back(y * lot.width + x);
    }
    for (const GadgetCar& g : kGadgetCars) {
      // The car's cells in the box, turned; then it is read back as a car of the lot.
      std::vector<std::pair<int, int>> cells;
      for (int k = 0; k < g.length; ++k)
        for (int d = 0; d < 2; ++d) cells.push_back(g.alongZ ? at(g.x + d, g.y + k) : at(g.x + k, g.y + d));
      int minX = 99, minY = 99, maxX = -1;
      for (auto [x, y] : cells) minX = std::min(minX, x), minY = std::min(minY, y), maxX = std::max(maxX, x);
      CellCar c;
      c.length = g.length;
      c.alongZ = maxX - minX + 1 < 3;
      c.lane = c.alongZ ? minX : minY;
      c.pos = c.alongZ ? minY : minX;
      std::vector<int> idx = out.CellsOf(c, c.pos);
      for (int w : white) idx.push_back(w);
      if (!Free(out, out.CellsOf(c, c.pos), -1)) ok = false;
      out.cars.push_back(c);
    }
    for (int w : white) {
      bool underCar = false;
      for (const CellCar& c : out.cars)
        for (int cc : out.CellsOf(c, c.pos)) underCar = underCar || cc == w;
      if (underCar) ok = false;
      out.ground[static_cast<size_t>(w)] = Ground::kWhite;
    }
    if (!ok) continue;
    lot = out;
    return true;
  }
  return false;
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
  if (brief.exits > 0) {
    // A fence round the lot with openings: few ways out make cars wait on each other.
    for (int x = 0; x < lot.width; ++x) wall(x, 0), wall(x, lot.height - 1);
    for (int y = 0; y < lot.height; ++y) wall(0, y), wall(lot.width - 1, y);
    for (int e = 0; e < brief.exits; ++e) OpenFence(lot, rng);
  }
  for (int r = 0; r < brief.railings && brief.exits == 0; ++r) {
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
  if (brief.wallTop)
    for (int x = 0; x < lot.width; ++x) wall(x, lot.height - 1);
  int gadgets = brief.gadgets;
  while (gadgets-- > 0 && static_cast<int>(lot.cars.size()) + 4 <= brief.cars) PlaceGadget(lot, rng);
  for (int c = static_cast<int>(lot.cars.size()); c < brief.cars; ++c) {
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
    if (m.minMoves < built.measures.minMoves || RestsAgainstHerPath(lot, m)) continue;
    double score = Score(m, lot.cars.size());
    // A trap that opens on the way (once some cars are out), not at the first flick.
    if (!m.trapsOffered.empty() && m.trapsOffered[0] > 0 && m.trap.after >= 1) score += 12.0;
    if (m.trap.after >= 0) score += 4.0;
    score += 2.0 * std::min<size_t>(m.trapsOffered.size(), 4);
    if (score > bestScore) {
      bestScore = score;
      best = built;
      best.lot = lot;
      best.measures = m;
      best.score = Score(m, lot.cars.size());
    }
  }
  if (bestScore > -1e9) {
    built = best;
  } else {
    built.ok = false;  // no fair path found
  }
}

/// Every design one or two pieces away: a car added (each free spot, axis and length), a
/// white cell set or cleared, or a car and a white cell together (a sample of those pairs).
std::vector<CellLot> Neighbours(const CellLot& d, std::mt19937_64& rng, size_t pairs) {
  std::vector<CellCar> adds;
  for (int z = 0; z < 2; ++z)
    for (int len = 2; len <= 4; ++len) {
      if (!z && len == 2) continue;
      const int across = z ? d.width : d.height, along = z ? d.height : d.width;
      for (int lane = 0; lane + 1 < across; ++lane)
        for (int p = 0; p + len <= along; ++p) {
          CellCar c;
          c.alongZ = z;
          c.lane = lane;
          c.pos = p;
          c.length = len;
          if (Free(d, d.CellsOf(c, p), -1)) adds.push_back(c);
        }
    }
  std::vector<int> walls;
  for (int i = 0; i < d.width * d.height; ++i)
    if (i != d.width * d.height - 1 && Free(d, {i}, -1)) walls.push_back(i);
  std::vector<CellLot> out;
  if (static_cast<int>(d.cars.size()) < kMaxCars - 1)
    for (const CellCar& c : adds) {
      CellLot n = d;
      n.cars.push_back(c);
      out.push_back(n);
    }
  for (int w : walls) {
    CellLot n = d;
    n.ground[static_cast<size_t>(w)] = Ground::kWhite;
    out.push_back(n);
  }
  for (int i = 0; i + 1 < d.width * d.height; ++i)
    if (d.ground[static_cast<size_t>(i)] == Ground::kWhite) {
      CellLot n = d;
      n.ground[static_cast<size_t>(i)] = Ground::kEmpty;
      out.push_back(n);
    }
  if (!adds.empty() && !walls.empty() && static_cast<int>(d.cars.size()) < kMaxCars - 1)
    for (size_t k = 0; k < pairs; ++k) {
      const CellCar& c = adds[rng() % adds.size()];
      const int w = walls[rng() % walls.size()];
      const std::vector<int> cells = d.CellsOf(c, c.pos);
      if (std::find(cells.begin(), cells.end(), w) != cells.end()) continue;
      CellLot n = d;
      n.cars.push_back(c);
      n.ground[static_cast<size_t>(w)] = Ground::kWhite;
      out.push_back(n);
    }
  std::shuffle(out.begin(), out.end(), rng);
  return out;
}

/// A pedestrian's path laid as a trap: a car flicked the wrong way at some point of the solution
/// parks against what stops it; her path runs along one of its lanes under its parked end and on
/// behind it, then turns a corner out of its lanes. Once it parks there she walks up behind it,
/// and it cannot back out without running into her. Kept as LayPath keeps a path, scored by a
/// trap that opens on the way (not at the first flick).
bool LayTrapPath(BuiltLot& built, const BuildLimits& limits, std::mt19937_64& rng) {
  CellLot base = built.lot;
  for (Ground& g : base.ground)
    if (g == Ground::kPath) g = Ground::kEmpty;
  base.path.clear();
  const LotMeasures m0 = Measure(base, limits.reachCap, false);
  if (!m0.complete || !m0.winnable) return false;
  const CellRules rules(base);
  std::vector<State> states = {rules.Start()};
  std::vector<Flick> flicks;
  for (const Move& mv : m0.solution) {
    rules.Flicks(states.back(), flicks);
    for (const Flick& f : flicks)
      if (f.car == mv.car && f.step == mv.step) states.push_back(f.next[0]);
  }
  const Mask atStart = rules.Occupied(rules.Start());
  std::vector<std::vector<int>> paths;
  for (size_t j = 0; j < states.size(); ++j) {
    rules.Flicks(states[j], flicks);
    for (const Flick& f : flicks) {
      if (f.leaves || f.nexts == 0) continue;
      const CellCar& car = base.cars[static_cast<size_t>(f.car)];
      const int parked = CarPos(f.next[0], f.car);
      const int along = car.alongZ ? base.height : base.width, across = car.alongZ ? base.width : base.height;
      auto cell = [&](int a, int b) { return car.alongZ ? b * base.width + a : a * base.width + b; };
      for (int side = 0; side < 2; ++side)
        for (int under = 0; under < car.length; ++under)
          for (int behind = 0; behind < 3; ++behind)
            for (int dir = -1; dir <= 1; dir += 2)
              for (int leg = 3; leg <= 5; ++leg) {
                const int c = car.lane + side;
                std::vector<int> path;
                int end = 0;
                if (f.step < 0) {  // it came down from above: she waits above it
                  end = parked + car.length + behind;
                  if (end >= along) continue;
                  for (int b = parked + car.length - 1 - under; b <= end; ++b) path.push_back(cell(c, b));
                } else {
                  end = parked - 1 - behind;
                  if (end < 0) continue;
                  for (int b = parked + under; b >= end; --b) path.push_back(cell(c, b));
                }
                bool ok = true;
                for (int k = 1; k <= leg && ok; ++k) {
                  const int a = c + dir * k;
                  if (a < 0 || a >= across)
                    ok = false;
                  else
                    path.push_back(cell(a, end));
                }
                for (int p : path) ok = ok && base.ground[static_cast<size_t>(p)] == Ground::kEmpty && !atStart.Test(p);
                if (ok) paths.push_back(path);
              }
    }
  }
  // Or a car of its own brought in as the trap: her path turns a corner into its lane; flicked
  // the wrong way it runs down her path and parks on it against a piece of scenery (drawn for a
  // car along z in a box, then turned, mirrored and placed where the lot is free). A trap along a
  // lane of the lot's cars and a free piece are on offer from the first flick; a gated piece
  // waits behind a car in its lane between it and her path (one of the lot's or a gate car of
  // its own), so its trap opens only once that car is out.
  struct Piece {
    int stopper = -1;  // -1: no piece, the trap is a car of the lot
    CellCar car;
    bool gated = false;
    std::vector<CellCar> gate;  // a gate car of its own, when no car of the lot stands there
  };
  std::vector<Piece> pieces(paths.size());
  const Mask carsAtStart = atStart.Without(rules.Occupied(rules.Goal()));
  // gate: 0 none, 1 a car of the lot, 2 or 3 a gate car of its own (across its lane, reaching
  // one cell past it on one side or the other).
  auto addPiece = [&](int gated, bool transpose, bool fx, bool fy, int length, int legAcross, int below, int above,
                      int gap, int ox, int oy) {
    const int cw = transpose ? base.height : base.width, ch = transpose ? base.width : base.height;
    const int corner = length + above, from = corner + 1 + gap;
    auto at = [&](int x, int y) {
      x += ox;
      y += oy;
      if (fx) x = cw - 1 - x;
      if (fy) y = ch - 1 - y;
      return transpose ? x * base.width + y : y * base.width + x;
    };
    std::vector<int> kCells, path;
    for (int x = 0; x < 2; ++x)
      for (int y = from; y < from + length; ++y) kCells.push_back(at(x, y));
    for (int y = 1 + below; y <= corner; ++y) path.push_back(at(1, y));
    for (int k = 1; k <= legAcross; ++k) path.push_back(at(1 + k, corner));
    const int stopper = at(0, 0);
    bool ok = true;
    for (int c : kCells) ok = ok && base.ground[static_cast<size_t>(c)] == Ground::kEmpty && !atStart.Test(c);
    for (int c : path) ok = ok && base.ground[static_cast<size_t>(c)] == Ground::kEmpty && !atStart.Test(c);
    ok = ok && !atStart.Test(stopper) && base.ground[static_cast<size_t>(stopper)] != Ground::kPath;
    std::vector<CellCar> gateCar;
    auto toCar = [&](const std::vector<int>& cells, int len) {
      int minX = 99, minY = 99, maxX = -1;
      for (int c : cells) {
        const int x = c % base.width, y = c / base.width;
        minX = std::min(minX, x), minY = std::min(minY, y), maxX = std::max(maxX, x);
      }
      CellCar k;
      k.length = len;
      k.alongZ = maxX - minX + 1 < 3;
      k.lane = k.alongZ ? minX : minY;
      k.pos = k.alongZ ? minY : minX;
      return k;
    };
    if (gated >= 2) {
      // A gate car of its own across the two rows of its lane next to her corner.
      std::vector<int> gCells;
      const int x0 = gated == 2 ? -1 : 0;
      for (int x = x0; x < x0 + 3 && ok; ++x)
        for (int y = corner + 1; y <= corner + 2; ++y) {
          if (x + ox < 0 || x + ox >= cw) {
            ok = false;
            break;
          }
          const int c = at(x, y);
          ok = ok && base.ground[static_cast<size_t>(c)] == Ground::kEmpty && !atStart.Test(c);
          gCells.push_back(c);
        }
      if (!ok) return;
      gateCar.push_back(toCar(gCells, 3));
    }
    if (gated) {
      // The gate: rows of its lane between her path and the car, holding a car and no scenery
      // (scenery would keep the trap shut for good); past the gate its lane runs free down to the
      // stopper. With a car of the lot as its gate, its way out behind it is held by a car of the
      // lot too, so that it stays until the gate has opened.
      bool gate = gated >= 2, back = gated >= 2;
      for (int x = 0; x < 2 && ok; ++x) {
        for (int y = corner + 1; y < from; ++y) {
          const int c = at(x, y);
          ok = ok && base.ground[static_cast<size_t>(c)] != Ground::kWhite;
          gate = gate || carsAtStart.Test(c);
        }
        for (int y = 1; y <= corner; ++y) {
          const int c = at(x, y);
          ok = ok && base.ground[static_cast<size_t>(c)] != Ground::kWhite && !carsAtStart.Test(c);
        }
        for (int y = from + length; y < ch - oy; ++y) back = back || carsAtStart.Test(at(x, y));
      }
      ok = ok && gate && back;
    }
    if (!ok) return;
    paths.push_back(path);
    pieces.push_back({stopper, toCar(kCells, length), gated != 0, gateCar});
  };
  if (static_cast<int>(base.cars.size()) < kMaxCars - 1) {
    for (int t = 0; t < 3000; ++t) {
      const bool transpose = Rand(rng, 0, 1), fx = Rand(rng, 0, 1), fy = Rand(rng, 0, 1);
      const int cw = transpose ? base.height : base.width, ch = transpose ? base.width : base.height;
      const int length = Rand(rng, 2, 3), legAcross = Rand(rng, 3, 5), below = Rand(rng, 0, length - 1);
      const int above = Rand(rng, 1, 3), gap = Rand(rng, 0, 1);
      const int bw = 2 + legAcross, bh = 1 + length + above + 1 + gap + length;
      if (bw > cw || bh > ch || length + above - below < 3) continue;
      addPiece(0, transpose, fx, fy, length, legAcross, below, above, gap, Rand(rng, 0, cw - bw),
               Rand(rng, 0, ch - bh));
    }
    // Gated pieces are rare in a full lot: every placement is tried.
    for (int turn = 0; turn < 8; ++turn)
      for (int length = 2; length <= 3; ++length)
        for (int legAcross = 3; legAcross <= 5; ++legAcross)
          for (int below = 0; below < length; ++below)
            for (int above = 1; above <= 3; ++above)
              for (int gap = 2; gap <= 6; ++gap) {
                const bool transpose = turn & 4;
                // A 2 x 2 block runs along z only: it cannot be turned.
                if (transpose && length == 2) continue;
                const int cw = transpose ? base.height : base.width, ch = transpose ? base.width : base.height;
                const int bw = 2 + legAcross, bh = 1 + length + above + 1 + gap + length;
                if (bw > cw || bh > ch || length + above - below < 3) continue;
                for (int ox = 0; ox <= cw - bw; ++ox)
                  for (int oy = 0; oy <= ch - bh; ++oy)
                    for (int gate = 1; gate <= 3 && gate <= (gap == 2 ? 3 : 1); ++gate)
                      addPiece(gate, transpose, turn & 1, turn & 2, length, legAcross, below, above, gap, ox, oy);
              }
  }
  // Gated pieces first: they are the few that can open on the way; then a sample of the rest.
  std::vector<size_t> order(paths.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), rng);
  std::stable_partition(order.begin(), order.end(), [&](size_t i) { return pieces[i].gated; });
  const size_t gates =
      static_cast<size_t>(std::count_if(pieces.begin(), pieces.end(), [](const Piece& p) { return p.gated; }));
  double bestScore = -1e9;
  BuiltLot best;
  for (size_t u = 0; u < order.size() && u < std::min<size_t>(gates, 1200) + 800; ++u) {
    const size_t t = order[u];
    CellLot lot = base;
    for (int c : paths[t]) lot.ground[static_cast<size_t>(c)] = Ground::kPath;
    lot.path = paths[t];
    if (pieces[t].stopper >= 0) {
      lot.ground[static_cast<size_t>(pieces[t].stopper)] = Ground::kWhite;
      lot.cars.push_back(pieces[t].car);
      for (const CellCar& g : pieces[t].gate) lot.cars.push_back(g);
      lot.SortCars();
      Paint(lot);
    }
    if (!lot.OrderPath() || CellRules(lot).UnsafeCars()) continue;
    LotMeasures m = Measure(lot, limits.reachCap, false);
    if (!m.complete || !m.winnable || m.unsafeMoves || m.parkedShorter || m.pathAvoidable) continue;
    if (m.repositioning < m0.repositioning || m.decisions < m0.decisions - (limits.keepDecisions ? 0 : 1)) continue;
    if ((m.greedyWins && !m0.greedyWins) || (m.greedyForcedWins && !m0.greedyForcedWins)) continue;
    if (m.trap.after < 0 || RestsAgainstHerPath(lot, m)) continue;
    double score = Score(m, lot.cars.size()) + 4.0;
    if (!m.trapsOffered.empty() && m.trapsOffered[0] > 0 && m.trap.after >= 1) score += 12.0;
    if (score > bestScore) {
      bestScore = score;
      best = built;
      best.lot = lot;
      best.measures = m;
      best.score = Score(m, lot.cars.size());
    }
  }
  if (bestScore <= -1e9) return false;
  built = best;
  return true;
}

}  // namespace

bool RestsAgainstHerPath(const CellLot& lot, const LotMeasures& m) {
  const CellRules rules(lot);
  State s = rules.Start();
  std::vector<Flick> flicks;
  for (size_t j = 0;; ++j) {
    const Mask occ = rules.Occupied(s);
    for (int i = 0; i < rules.Cars(); ++i) {
      const int pos = CarPos(s, i);
      if (pos == kGone) continue;
      const CellCar& c = lot.cars[static_cast<size_t>(i)];
      const int along = c.alongZ ? lot.height : lot.width;
      for (int ahead : {pos - 1, pos + c.length}) {
        if (ahead < 0 || ahead >= along) continue;
        int car = 0, path = 0;
        for (int d = 0; d < 2; ++d) {
          const int cell = c.alongZ ? ahead * lot.width + c.lane + d : (c.lane + d) * lot.width + ahead;
          const Ground g = lot.ground[static_cast<size_t>(cell)];
          car += g == Ground::kEmpty && occ.Test(cell) ? 1 : 0;
          path += g == Ground::kPath ? 1 : 0;
        }
        if (car && path) return true;
      }
    }
    if (j == m.solution.size()) return false;
    rules.Flicks(s, flicks);
    for (const Flick& f : flicks)
      if (f.car == m.solution[j].car && f.step == m.solution[j].step && f.nexts) s = f.next[0];
  }
}

namespace {

/// The whole-space searches behind a lot, summed over the designs tried on the way to it.
struct SearchCost {
  size_t positions = 0;
  int lots = 0;
  void Add(const BuiltLot& b) {
    positions += b.positionsSearched;
    lots += b.lotsSearched;
  }
  /// Gives b the cost of everything tried for it.
  void Into(BuiltLot& b) const {
    b.positionsSearched = positions;
    b.lotsSearched = lots;
  }
};

}  // namespace

BuiltLot EvaluateDesign(const CellLot& design, const BuildLimits& limits) { return Evaluate(design, limits); }

CellLot RandomLotDesign(const LotBrief& brief, std::mt19937_64& rng) { return RandomDesign(brief, rng); }

void LayPedestrian(BuiltLot& built, const BuildLimits& limits, std::mt19937_64& rng) { LayPath(built, limits, rng); }

bool LayTrap(BuiltLot& built, const BuildLimits& limits, std::mt19937_64& rng) {
  return LayTrapPath(built, limits, rng);
}

BuiltLot DeepenLot(const CellLot& seed, int targetRep, int rounds, const BuildLimits& limits, std::mt19937_64& rng) {
  BuiltLot cur = Evaluate(seed, limits);
  SearchCost cost;
  cost.Add(cur);
  for (int round = 0; cur.ok && round < rounds && cur.measures.repositioning < targetRep; ++round) {
    // First improvement by a whole flick or a decision more; else the best seen.
    BuiltLot best = cur;
    for (const CellLot& n : Neighbours(cur.lot, rng, 1500)) {
      if (cost.lots >= limits.designs) break;
      BuiltLot b = Evaluate(n, limits);
      cost.Add(b);
      if (!b.ok || b.score <= best.score) continue;
      best = b;
      if (best.score >= cur.score + 2.5) break;
    }
    if (best.score <= cur.score) break;
    cur = best;
  }
  cost.Into(cur);
  return cur;
}

BuiltLot BuildDeepLot(const LotBrief& brief, const BuildLimits& limits, std::mt19937_64& rng) {
  BuiltLot cur;
  SearchCost cost;
  // From a car that must make way and come back (placed at random, turned and mirrored), deepened.
  for (int t = 0; t < 6 && !cur.ok; ++t) {
    LotBrief seedBrief = brief;
    seedBrief.cars = 4;
    seedBrief.gadgets = 1;
    seedBrief.railings = 0;
    seedBrief.exits = 0;
    CellLot seed = RandomDesign(seedBrief, rng);
    if (seed.cars.size() < 4) continue;
    cur = DeepenLot(seed, 6, 8, limits, rng);
    cost.Add(cur);
  }
  if (!cur.ok) return cur;
  // More cars, each kept when the lot asks for as much thought as before.
  for (int t = 0; t < 40 && static_cast<int>(cur.lot.cars.size()) < brief.cars; ++t) {
    CellLot n = cur.lot;
    CellCar c;
    if (!RandomCar(n, rng, c)) continue;
    n.cars.push_back(c);
    BuiltLot b = Evaluate(n, limits);
    cost.Add(b);
    const LotMeasures& m = b.measures;
    if (b.ok && m.repositioning >= cur.measures.repositioning && m.decisions >= cur.measures.decisions &&
        (!m.greedyForcedWins || cur.measures.greedyForcedWins))
      cur = b;
  }
  if (brief.pedestrian) LayPath(cur, limits, rng);
  cost.Into(cur);
  return cur;
}

BuiltLot BuildLot(const LotBrief& brief, const BuildLimits& limits, std::mt19937_64& rng) {
  BuiltLot cur;
  SearchCost cost;
  for (int t = 0; t < 20 && !cur.ok; ++t) {
    LotBrief b = brief;
    b.cars = std::max(std::min(brief.cars, 4), brief.cars - t / 4);
    cur = Evaluate(RandomDesign(b, rng), limits);
    cost.Add(cur);
  }
  if (!cur.ok) return cur;
  for (int step = 0; step < limits.steps; ++step) {
    const BuiltLot next = Evaluate(Mutate(cur.lot, brief, rng), limits);
    cost.Add(next);
    if (next.ok && next.score >= cur.score) cur = next;
  }
  if (brief.pedestrian) LayPath(cur, limits, rng);
  cost.Into(cur);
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
