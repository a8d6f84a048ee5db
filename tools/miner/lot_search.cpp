/*
 * Measures how hard a parking lot is and finds the starts that need the most flicks. Measure walks
 * forward from the lot's start with Explore, which numbers every position it reaches, then reads
 * the measures off that one graph: distances to the won position, a shortest solution, the traps
 * beside it, greedy play and random play. SearchDeepest goes the other way, layer by layer back
 * from the won position, with her path taken off the lot, and keeps the last layers in which no
 * car has left. Both stop at a size limit and mark the result as not complete.
 */
#include "tools/miner/lot_search.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>
#include <unordered_set>

namespace miner {

namespace {

// One outcome of a flick: to is the number of the position it leads to. A flick with two outcomes
// gives two edges with the same car and step.
struct Edge {
  int to = 0;
  int car = 0;
  int step = 1;
  Kind kind = Kind::kPlain;
};

/// Every reachable position with its flicks; option[e] numbers the flick (car, way) an edge
/// belongs to, so a park's two outcomes count as one choice.
struct Graph {
  // Numbered in the order found, so 0 is the start; edges and flicks use the same numbers, and
  // each has an entry for every position only when complete is true.
  std::vector<State> states;
  std::unordered_map<State, int> index;
  std::vector<std::vector<Edge>> edges;
  std::vector<std::vector<Flick>> flicks;  // each position's flicks, hits included
  // Summed over all positions: an outcome of a crossing flick adds one here, an unsafe flick adds
  // one to the count below.
  int crossings = 0;
  int unsafe = 0;
  bool complete = true;
};

// Breadth first, with states itself as the queue: positions are appended while at moves along it.
Graph Explore(const CellRules& rules, size_t limit) {
  Graph g;
  const State start = rules.Start();
  g.states.push_back(start);
  g.index[start] = 0;
  std::vector<Flick> flicks;
  for (size_t at = 0; at < g.states.size(); ++at) {
    rules.Flicks(g.states[at], flicks);
    std::vector<Edge> out;
    for (const Flick& f : flicks) {
      if (f.kind == Kind::kCross) g.crossings += f.nexts;
      if (f.kind == Kind::kUnsafe) ++g.unsafe;
      for (int k = 0; k < f.nexts; ++k) {
        auto [it, fresh] = g.index.emplace(f.next[k], static_cast<int>(g.states.size()));
        if (fresh) {
          // Reached only by a new position beyond the limit, so a lot with exactly limit positions
          // is still complete. The index already holds a number with no state behind it here, so
          // an incomplete graph must not be searched.
          if (g.states.size() >= limit) {
            g.complete = false;
            return g;
          }
          g.states.push_back(f.next[k]);
        }
        out.push_back({it->second, f.car, f.step, f.kind});
      }
    }
    g.edges.push_back(std::move(out));
    g.flicks.push_back(flicks);
  }
  return g;
}

/// Fewest flicks from each position to the won one over the edges allowed (-1: never).
std::vector<int> ToGoal(const Graph& g, int goal, bool parks) {
  // The edges are turned round so that one search from the goal gives the distance of every
  // position at once.
  std::vector<std::vector<int>> back(g.states.size());
  for (size_t s = 0; s < g.edges.size(); ++s)
    for (const Edge& e : g.edges[s])
      if (parks || e.kind != Kind::kPark) back[static_cast<size_t>(e.to)].push_back(static_cast<int>(s));
  std::vector<int> d(g.states.size(), -1);
  // A goal that was never reached leaves every distance at -1.
  if (goal < 0) return d;
  std::deque<int> queue = {goal};
  d[static_cast<size_t>(goal)] = 0;
  while (!queue.empty()) {
    const int s = queue.front();
    queue.pop_front();
    for (int p : back[static_cast<size_t>(s)])
      if (d[static_cast<size_t>(p)] < 0) {
        d[static_cast<size_t>(p)] = d[static_cast<size_t>(s)] + 1;
        queue.push_back(p);
      }
  }
  return d;
}

/// A shortest list of edges from the start to the goal over plain flicks (and crossings when
/// allowed), found in the order the level tool's own search finds it.
std::vector<Edge> Shortest(const Graph& g, int goal, bool crossings, std::vector<int>* through) {
  // -2 marks a position not yet seen and -1 the start, which ends the walk back from the goal.
  std::vector<int> parent(g.states.size(), -2);
  std::vector<Edge> by(g.states.size());
  std::deque<int> queue = {0};
  parent[0] = -1;
  while (!queue.empty()) {
    const int s = queue.front();
    queue.pop_front();
    if (s == goal) break;
    for (const Edge& e : g.edges[static_cast<size_t>(s)]) {
      const bool allowed = e.kind == Kind::kPlain || (crossings && e.kind == Kind::kCross);
      if (allowed && parent[static_cast<size_t>(e.to)] == -2) {
        parent[static_cast<size_t>(e.to)] = s;
        by[static_cast<size_t>(e.to)] = e;
        queue.push_back(e.to);
      }
    }
  }
  std::vector<Edge> out;
  // The list is also empty when the goal is the start itself, so the caller has to tell the two
  // cases apart.
  if (goal < 0 || parent[static_cast<size_t>(goal)] == -2) return out;
  for (int s = goal; parent[static_cast<size_t>(s)] != -1; s = parent[static_cast<size_t>(s)]) {
    out.push_back(by[static_cast<size_t>(s)]);
    // Entry j is the position from which edge j of the solution is flicked.
    if (through) through->push_back(parent[static_cast<size_t>(s)]);
  }
  std::reverse(out.begin(), out.end());
  if (through) std::reverse(through->begin(), through->end());
  return out;
}

/// Plays greedily from the start: every free car out; with forced, also the only legal flick
/// when no car is free. Whether that empties the lot.
bool PlaysOut(const CellRules& rules, bool forced) {
  State s = rules.Start();
  const State goal = rules.Goal();
  std::unordered_set<State> seen;
  std::vector<Flick> flicks;
  while (s != goal) {
    // A forced flick can lead back to an earlier position; without this check the play could go
    // round for ever.
    if (!seen.insert(s).second) return false;
    rules.Flicks(s, flicks);
    const Flick* take = nullptr;
    int legal = 0;
    const Flick* only = nullptr;
    for (const Flick& f : flicks) {
      if (f.nexts == 0) continue;
      if (f.leaves && !take) take = &f;
      ++legal;
      only = &f;
    }
    if (!take && forced && legal == 1) take = only;
    if (!take) return false;
    s = take->next[0];
  }
  return true;
}

}  // namespace

LotMeasures Measure(const CellLot& lot, size_t limit, bool randomChance) {
  LotMeasures m;
  const CellRules rules(lot);
  Graph g = Explore(rules, limit);
  m.complete = g.complete;
  m.states = g.states.size();
  // Past this point the code relies on every outcome having a number; an incomplete lot carries
  // only its state count.
  if (!g.complete) return m;
  m.crossings = g.crossings;
  m.unsafeMoves = g.unsafe;
  const auto goalAt = g.index.find(rules.Goal());
  const int goal = goalAt == g.index.end() ? -1 : goalAt->second;
  const std::vector<int> toGoal = ToGoal(g, goal, true);
  // Parks count as ways to win here, so a dead end is a position from which not even a lucky park
  // helps.
  for (int d : toGoal) m.deadEnds += d < 0 ? 1 : 0;
  std::vector<int> through;
  const std::vector<Edge> path = Shortest(g, goal, true, &through);
  m.winnable = !path.empty() || (goal == 0);
  if (!m.winnable) return m;
  m.minMoves = static_cast<int>(path.size());
  // toGoal may use parks and the solution may not: 9 against 11 flicks means that parking on her
  // path saves two.
  m.parkedShorter = toGoal[0] < m.minMoves;
  m.pathAvoidable = rules.HasPath() && (goal == 0 || !Shortest(g, goal, false, nullptr).empty());
  for (const Edge& e : path) m.solution.push_back({e.car, e.step, e.kind == Kind::kCross});
  // Flicks beyond one per car: 7 cars won in 9 flicks gives 2.
  m.repositioning = m.minMoves - rules.Cars();
  // The level tool's trap: a first flick into a dead end, one that parks on her path first.
  {
    bool found = false;
    std::tuple<bool, int, int> best;
    for (const Edge& e : g.edges[0]) {
      if (toGoal[static_cast<size_t>(e.to)] >= 0) continue;
      // The smallest key wins and false sorts before true, so a park comes first, then the lowest
      // car number, then the larger step, which is why step is negated here and turned back below.
      const auto key = std::make_tuple(e.kind != Kind::kPark, e.car, -e.step);
      if (!found || key < best) best = key;
      found = true;
    }
    if (found) m.startTrap = {0, std::get<1>(best), -std::get<2>(best)};
  }
  // Along the solution: decisions and the traps on offer.
  std::vector<Flick> flicks;
  for (size_t j = 0; j < through.size(); ++j) {
    const int s = through[j];
    const std::vector<Flick>& fs = g.flicks[static_cast<size_t>(s)];
    const int here = toGoal[static_cast<size_t>(s)];
    bool free = false, wrong = false, trap = false;
    for (const Flick& f : fs) {
      if (f.nexts == 0) continue;
      free = free || f.leaves;
      bool intoDead = false, away = false;
      for (int k = 0; k < f.nexts; ++k) {
        const int d = toGoal[static_cast<size_t>(g.index.at(f.next[k]))];
        intoDead = intoDead || d < 0;
        // A flick is wrong if any outcome fails to come nearer: with 5 flicks to go, an outcome at
        // 4 is right, while one at 5, 6 or a dead end is not.
        away = away || d < 0 || d >= here;
      }
      wrong = wrong || away;
      if (!intoDead || f.kind != Kind::kPark) continue;
      trap = true;
      // Only the search for the trap to show stops here; trap is already set, so this step still
      // gets into trapsOffered.
      if (m.trap.after >= 1) continue;
      // The bot shows it: flicked on, the car stays; flicked back, it runs into her.
      bool shows = true;
      // Every outcome of the park has to show it, since either may come up.
      for (int k = 0; k < f.nexts && shows; ++k) {
        rules.Flicks(f.next[k], flicks);
        for (const Flick& h : flicks) {
          if (h.car != f.car) continue;
          if (h.step == f.step && h.leaves) shows = false;
          if (h.step == -f.step && h.kind != Kind::kHit) shows = false;
        }
        // The loop above only rejects a flick back that is no hit; this makes sure that there is
        // one at all.
        const bool back = std::any_of(flicks.begin(), flicks.end(),
                                      [&](const Flick& h) { return h.car == f.car && h.step == -f.step; });
        shows = shows && back;
      }
      // A trap on the first flick is only a stopgap: with showable traps at 0, 3 and 5, the one at
      // 3 is kept.
      if (shows && (m.trap.after < 0 || j >= 1)) m.trap = {static_cast<int>(j), f.car, f.step};
    }
    // With a free car at hand the player has an obvious flick, so only positions without one count
    // as decisions.
    if (!free && wrong) ++m.decisions;
    if (trap) m.trapsOffered.push_back(static_cast<int>(j));
  }
  // Rounds: every free car out at once.
  {
    State s = rules.Start();
    int rounds = 0;
    while (s != rules.Goal()) {
      State next = s;
      bool any = false;
      for (int i = 0; i < rules.Cars(); ++i)
        if (rules.CanLeave(s, i)) {
          next = WithCar(next, i, kGone);
          any = true;
        }
      if (!any) {
        rounds = -1;
        break;
      }
      s = next;
      ++rounds;
    }
    m.rounds = rounds;
  }
  m.greedyWins = PlaysOut(rules, false);
  m.greedyForcedWins = PlaysOut(rules, true);
  if (randomChance) {
    // Each flick that moves a car (car and way) is as likely; a park's two outcomes halve it; a
    // flick into her loses. p: chance to win, q: expected flicks times p (then E = q / p).
    const size_t n = g.states.size();
    std::vector<double> p(n, 0.0), q(n, 0.0);
    if (goal >= 0) p[static_cast<size_t>(goal)] = 1.0;
    for (int sweep = 0; sweep < 4000; ++sweep) {
      double change = 0.0;
      // Values are updated in place, from the last position found to the first, so what is learnt
      // near the goal can travel far towards the start in one sweep.
      for (size_t s = n; s-- > 0;) {
        if (static_cast<int>(s) == goal || toGoal[s] < 0) continue;
        double ps = 0.0, qs = 0.0;
        int options = 0;
        for (const Flick& f : g.flicks[s]) {
          if (f.kind == Kind::kUnsafe) continue;
          // A flick with no outcome counts as an option but adds nothing below, which is how a hit
          // loses: one flick to the goal and one hit give a chance of 0.5.
          ++options;
          for (int k = 0; k < f.nexts; ++k) {
            const size_t t = static_cast<size_t>(g.index.at(f.next[k]));
            ps += p[t] / f.nexts;
            // One more flick, weighted by the chance to win after it. With one option to the goal
            // and one into a dead end, p and q are both 0.5, so E is 1: the average is over won
            // plays only.
            qs += (q[t] + p[t]) / f.nexts;
          }
        }
        if (options) {
          ps /= options;
          qs /= options;
        }
        // The change in q is taken relative to its size, as q has no upper bound the way a chance
        // does.
        change = std::max(change, std::abs(ps - p[s]) + std::abs(qs - q[s]) / (1.0 + qs));
        p[s] = ps;
        q[s] = qs;
      }
      if (change < 1e-10) break;
    }
    m.randomWin = p[0];
    m.randomFlicks = p[0] > 0 ? q[0] / p[0] : 0.0;
  }
  return m;
}

namespace {

/// An open-addressing set of positions with their depth, for the whole-space search.
class DepthTable {
 public:
  DepthTable() {
    keys_.assign(1 << 12, kEmpty);
    mask_ = keys_.size() - 1;
  }
  /// Inserts s; false when it was there.
  bool Insert(State s) {
    // Keeps the table at most half full, so a probe always meets an empty slot and ends: with 4096
    // slots, the 2049th position doubles it.
    if (2 * (size_ + 1) > keys_.size()) Grow();
    size_t h = Hash(s) & mask_;
    while (keys_[h] != kEmpty) {
      if (keys_[h] == s) return false;
      h = (h + 1) & mask_;
    }
    keys_[h] = s;
    ++size_;
    return true;
  }
  void Grow() {
    // After the swap, old holds the former keys and keys_ the doubled, empty table. The size stays
    // a power of two, which the mask needs.
    std::vector<State> old(keys_.size() * 2, kEmpty);
    old.swap(keys_);
    mask_ = keys_.size() - 1;
    for (State s : old) {
      if (s == kEmpty) continue;
      size_t h = Hash(s) & mask_;
      while (keys_[h] != kEmpty) h = (h + 1) & mask_;
      keys_[h] = s;
    }
  }
  size_t Size() const { return size_; }

 private:
  // Marks a free slot, so no position given to Insert may have this value.
  static constexpr State kEmpty = ~State{0};
  // The mask keeps only the low bits, so the high ones are mixed down into them first.
  static size_t Hash(State s) {
    s ^= s >> 33;
    s *= 0xff51afd7ed558ccdULL;
    s ^= s >> 33;
    s *= 0xc4ceb9fe1a85ec53ULL;
    return static_cast<size_t>(s ^ (s >> 33));
  }
  std::vector<State> keys_;
  size_t mask_ = 0;
  size_t size_ = 0;
};

}  // namespace

DeepResult SearchDeepest(const CellLot& lot, size_t cap, size_t keep) {
  DeepResult r;
  CellLot cars = lot;
  // Her path is taken off a copy, both from the ground and from the list, so that the two agree
  // and the caller's lot stays as it is.
  for (Ground& g : cars.ground)
    if (g == Ground::kPath) g = Ground::kEmpty;
  cars.path.clear();
  const CellRules rules(cars);
  DepthTable seen;
  std::vector<State> layer = {rules.Goal()}, next, before;
  seen.Insert(layer[0]);
  int depth = 0;
  // Only a position with every car still in the lot can serve as a start.
  auto full = [&](State s) {
    for (int i = 0; i < rules.Cars(); ++i)
      if (CarPos(s, i) == kGone) return false;
    return true;
  };
  std::vector<State> lastFull, prevFull;
  while (!layer.empty()) {
    std::vector<State> fullHere;
    for (State s : layer)
      if (full(s) && fullHere.size() < keep) fullHere.push_back(s);
    if (!fullHere.empty()) {
      // Kept only if the last full layer is exactly one flick shallower: full layers at 10 and 11
      // keep the one at 10, those at 9 and 11 keep none. It must run before r.depth is
      // overwritten.
      prevFull = lastFull.size() && r.depth == depth - 1 ? lastFull : std::vector<State>();
      lastFull = fullHere;
      r.depth = depth;
    }
    next.clear();
    for (State s : layer) {
      rules.Before(s, before);
      for (State b : before) {
        // Layers come in order of depth, so a position is first met at its fewest flicks from the
        // won one, and later meetings are dropped.
        if (seen.Insert(b)) next.push_back(b);
        // Reaching the cap already gives up. The lists of starts stay unfilled then, and depth is
        // only the deepest full layer seen so far.
        if (seen.Size() >= cap) {
          r.positions = seen.Size();
          return r;
        }
      }
    }
    layer.swap(next);
    ++depth;
  }
  r.complete = true;
  r.positions = seen.Size();
  r.deepest = lastFull;
  r.nearDeepest = prevFull;
  return r;
}

}  // namespace miner
