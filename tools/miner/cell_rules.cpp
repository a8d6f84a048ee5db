/*
 * Works out slides and their outcomes with bit masks instead of walking over cells. The
 * constructor builds, for each car, the masks of its lines, bodies and lanes, and the ends of the
 * path that are clear of it; the other methods only read these. Flicks goes forward: it takes the
 * occupied cells, slides each car with SlideCar, then settles where the pedestrian ends up with
 * WalkUp. Before goes backward and leaves her out. Start and Goal give the two positions that such
 * searches run between.
 */
#include "tools/miner/cell_rules.h"

#include <algorithm>

namespace miner {

CellRules::CellRules(const CellLot& lot) : lot_(lot) {
  const int w = lot.width;
  for (int i = 0; i < w * lot.height; ++i) {
    if (lot.ground[static_cast<size_t>(i)] == Ground::kWhite) static_.Set(i);
    if (lot.ground[static_cast<size_t>(i)] == Ground::kPath) red_.Set(i);
  }
  for (const CellCar& car : lot.cars) {
    const int limit = car.alongZ ? lot.height : w;
    std::vector<Mask> line(static_cast<size_t>(limit));
    Mask lanes;
    for (int k = 0; k < limit; ++k) {
      for (int d = 0; d < 2; ++d)
        line[static_cast<size_t>(k)].Set(car.alongZ ? k * w + car.lane + d : (car.lane + d) * w + k);
      lanes |= line[static_cast<size_t>(k)];
    }
    std::vector<Mask> body;
    // The last start is limit - length, at most 16 - 2 = 14 for a car of two cells or more, so a
    // real position cannot be mistaken for kGone.
    for (int p = 0; p + car.length <= limit; ++p) {
      Mask m;
      for (int k = 0; k < car.length; ++k) m |= line[static_cast<size_t>(p + k)];
      body.push_back(m);
    }
    limit_.push_back(limit);
    line_.push_back(std::move(line));
    body_.push_back(std::move(body));
    lanes_.push_back(lanes);
  }
  for (int cell : lot.path) {
    Mask m;
    m.Set(cell);
    pathBits_.push_back(m);
  }
  // The ends of her path where she stands clear of each car's lanes with her next two steps.
  const int n = static_cast<int>(pathBits_.size());
  for (const Mask& lanes : lanes_) {
    std::vector<int> ends;
    // A path under three cells has no clear end, so a car that meets it is unsafe. With exactly
    // three, both tests look at the same cells and give both ends or neither.
    if (n >= 3) {
      auto clear = [&](int from) {
        for (int k = from; k < from + 3; ++k)
          if (pathBits_[static_cast<size_t>(k)].Meets(lanes)) return false;
        return true;
      };
      if (clear(0)) ends.push_back(0);
      if (clear(n - 3)) ends.push_back(n - 1);
    }
    clearEnds_.push_back(ends);
  }
}

State CellRules::Start() const {
  State s = 0;
  for (int i = 0; i < Cars(); ++i) s = WithCar(s, i, lot_.cars[static_cast<size_t>(i)].pos);
  return s;
}

State CellRules::Goal() const {
  State s = 0;
  for (int i = 0; i < Cars(); ++i) s = WithCar(s, i, kGone);
  return s;
}

// Path cells are left out, so her path by itself does not stop a car.
Mask CellRules::Occupied(State s) const {
  Mask occ = static_;
  for (int i = 0; i < Cars(); ++i) {
    const int p = CarPos(s, i);
    if (p != kGone) occ |= body_[static_cast<size_t>(i)][static_cast<size_t>(p)];
  }
  return occ;
}

CellRules::Slide CellRules::SlideCar(const Mask& occ, State s, int i, int step) const {
  Slide r;
  const int pos = CarPos(s, i);
  const int length = lot_.cars[static_cast<size_t>(i)].length;
  const int limit = limit_[static_cast<size_t>(i)];
  const std::vector<Mask>& line = line_[static_cast<size_t>(i)];
  // The car's own cells are taken out so that only others can block it.
  const Mask blocked = occ.Without(body_[static_cast<size_t>(i)][static_cast<size_t>(pos)]);
  int p = pos;
  while (true) {
    const int ahead = step > 0 ? p + length : p - 1;
    if (ahead < 0 || ahead >= limit) {
      r.moves = true;  // out of the lot: on the road, gone
      r.pos = kGone;
      return r;
    }
    if (blocked.Meets(line[static_cast<size_t>(ahead)])) break;
    // Only lines newly entered are swept; the cells the car started on are not among them.
    r.swept |= line[static_cast<size_t>(ahead)];
    p += step;
  }
  r.moves = p != pos;
  r.pos = p;
  return r;
}

bool CellRules::CanLeave(State s, int i) const {
  if (CarPos(s, i) == kGone) return false;
  const Mask occ = Occupied(s);
  return SlideCar(occ, s, i, 1).pos == kGone || SlideCar(occ, s, i, -1).pos == kGone;
}

// Walks from k towards d until the next cell is covered, turning once at an end of the path; 0
// means nothing blocks her either way. With six cells and only cell 4 covered, k = 0 and d = 1
// stop at 3 and give 1 + 2 * 3 + 1 = 8.
int CellRules::WalkUp(const std::vector<bool>& covered, int k, int d) const {
  const int n = static_cast<int>(covered.size());
  for (int turn = 0; turn < 2; ++turn) {
    while (k + d >= 0 && k + d < n && !covered[static_cast<size_t>(k + d)]) k += d;
    if (k + d >= 0 && k + d < n) return 1 + 2 * k + (d > 0 ? 1 : 0);
    d = -d;  // the end of her path: she turns
  }
  return 0;
}

void CellRules::Flicks(State s, std::vector<Flick>& out) const {
  out.clear();
  const Mask occ = Occupied(s);
  const int her = Her(s);
  const int n = static_cast<int>(pathBits_.size());
  for (int i = 0; i < Cars(); ++i) {
    if (CarPos(s, i) == kGone) continue;
    for (int step : {1, -1}) {
      const Slide r = SlideCar(occ, s, i, step);
      if (!r.moves) continue;
      Flick f;
      f.car = i;
      f.step = step;
      f.leaves = r.pos == kGone;
      // She is set to walking first; the branches below put a waiting place back where a car still
      // stops her.
      const State nxt = WithHer(WithCar(s, i, r.pos), 0);
      auto add = [&](State t) {
        for (int k = 0; k < f.nexts; ++k)
          if (f.next[k] == t) return;
        f.next[f.nexts++] = t;
      };
      if (n == 0) {
        add(nxt);
        out.push_back(f);
        continue;
      }
      const Mask final = r.pos == kGone ? Mask() : body_[static_cast<size_t>(i)][static_cast<size_t>(r.pos)];
      const Mask meets = (r.swept | final) & red_;
      if (her == 0) {
        const std::vector<int>& ends = clearEnds_[static_cast<size_t>(i)];
        if (!meets.Any()) {
          add(nxt);
        } else if (ends.empty()) {
          // An unsafe flick or a hit is still listed, but with nexts at 0, so a caller has no
          // position to follow.
          f.kind = Kind::kUnsafe;
        } else if (!final.Meets(red_)) {
          f.kind = Kind::kCross;
          add(nxt);
        } else {
          std::vector<bool> covered(static_cast<size_t>(n));
          int first = -1, last = -1, count = 0;
          for (int k = 0; k < n; ++k) {
            covered[static_cast<size_t>(k)] = pathBits_[static_cast<size_t>(k)].Meets(final);
            if (covered[static_cast<size_t>(k)]) {
              if (first < 0) first = k;
              last = k;
              ++count;
            }
          }
          // Covered cells 2, 3 and 7 span 7 - 2 + 1 = 6 but count 3, so they are not one stretch.
          if (count && last - first + 1 != count) {
            f.kind = Kind::kUnsafe;  // it covers two stretches of her path
          } else {
            f.kind = Kind::kPark;
            // She waited at a clear end while it slid; from there she walks up to it.
            for (int end : ends) add(WithHer(nxt, WalkUp(covered, end, end == 0 ? 1 : -1)));
          }
        }
      } else {
        // Undoes the coding of WalkUp: 8 gives k = 3 and d = 1.
        const int k = (her - 1) / 2, d = (her - 1) % 2 ? 1 : -1;
        if ((r.swept | final).Meets(pathBits_[static_cast<size_t>(k)])) {
          f.kind = Kind::kHit;
        } else {
          // All cars are looked at again, not just the one flicked: if the car in front of her has
          // gone, she may walk on and meet another that is parked on her path.
          const Mask cars = Occupied(nxt).Without(static_);
          std::vector<bool> covered(static_cast<size_t>(n));
          for (int j = 0; j < n; ++j) covered[static_cast<size_t>(j)] = pathBits_[static_cast<size_t>(j)].Meets(cars);
          add(covered[static_cast<size_t>(k + d)] ? WithHer(nxt, her) : WithHer(nxt, WalkUp(covered, k, d)));
        }
      }
      out.push_back(f);
    }
  }
}

// Tests whole lanes, whether or not the car could slide that far in some position.
int CellRules::UnsafeCars() const {
  int bad = 0;
  for (size_t i = 0; i < lanes_.size(); ++i)
    if (lanes_[i].Meets(red_) && clearEnds_[i].empty()) ++bad;
  return bad;
}

void CellRules::Before(State s, std::vector<State>& out) const {
  out.clear();
  const Mask all = Occupied(s);
  for (int i = 0; i < Cars(); ++i) {
    const int pos = CarPos(s, i);
    const size_t ci = static_cast<size_t>(i);
    const int length = lot_.cars[ci].length;
    const int limit = limit_[ci];
    const std::vector<Mask>& line = line_[ci];
    // The car's own body is removed, or it would block the lines it may have come through.
    const Mask occ = pos == kGone ? all : all.Without(body_[ci][static_cast<size_t>(pos)]);
    auto free = [&](int k) { return !occ.Meets(line[static_cast<size_t>(k)]); };
    if (pos == kGone) {
      // It left: from any spot whose way out to one end is free.
      int lo = 0;
      while (lo < limit && free(lo)) ++lo;  // lines 0..lo-1 free
      int hi = limit - 1;
      while (hi >= 0 && free(hi)) --hi;  // lines hi+1..limit-1 free
      for (int p = 0; p + length <= limit; ++p) {
        const bool down = p + length <= lo;
        const bool up = p > hi;
        if (down || up) out.push_back(WithCar(s, i, p));
      }
      continue;
    }
    // It slid here and stopped against what is ahead.
    if (pos + length < limit && !free(pos + length))
      for (int p = pos - 1; p >= 0 && free(p); --p) out.push_back(WithCar(s, i, p));
    if (pos - 1 >= 0 && !free(pos - 1))
      for (int p = pos + 1; p + length <= limit && free(p + length - 1); ++p) out.push_back(WithCar(s, i, p));
  }
}

}  // namespace miner
