#include "game/level/car_coloring.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/platform/random.h"

using engine::Rgba;
using engine::Vec2;

namespace {

using Cell = std::pair<int, int>;

Cell CellOf(Vec2 v) { return {static_cast<int>(std::lround(v.x)), static_cast<int>(std::lround(v.y))}; }

/// A search for a colouring of the touching graph, most constrained car first, each car trying
/// the colours it may wear in a random order and stepping back when one leads nowhere.
class Coloring {
 public:
  Coloring(const std::vector<std::vector<int>>& touching, const std::vector<Rgba>& palette, engine::Random& rng)
      : touching_(touching), palette_(palette), rng_(rng), colors_(touching.size(), -1) {}

  /// Colours every car; strict also keeps touching cars kLookAlike apart. False when no colouring
  /// was found within the step budget (colours are then all -1 again).
  bool Run(bool strict) {
    strict_ = strict;
    steps_ = 0;
    std::fill(colors_.begin(), colors_.end(), -1);
    const bool found = Place(0);
    if (!found) std::fill(colors_.begin(), colors_.end(), -1);
    return found;
  }

  /// Colours car by car in index order, each with a colour the fewest touching cars wear already,
  /// then the one the fewest touching cars look like; for palettes too small for any proper
  /// colouring, and for lots too big to search (a car touches few others: with a palette of more
  /// colours than that, no two touching cars share one).
  void Greedy() {
    std::fill(colors_.begin(), colors_.end(), -1);
    const int k = static_cast<int>(palette_.size());
    for (size_t car = 0; car < colors_.size(); ++car) {
      // Clashes count far above look-alikes, so a look-alike only breaks a tie.
      std::vector<int> clashes(static_cast<size_t>(k), 0);
      for (const int other : touching_[car]) {
        const int o = colors_[other];
        if (o < 0) continue;
        clashes[o] += 1 << 16;
        for (int c = 0; c < k; ++c)
          if (c != o && ColorDistance(palette_[c], palette_[o]) < kLookAlike) ++clashes[c];
      }
      const int fewest = *std::min_element(clashes.begin(), clashes.end());
      std::vector<int> best;
      for (int c = 0; c < k; ++c)
        if (clashes[c] == fewest) best.push_back(c);
      colors_[car] = best[rng_.Range(0, static_cast<int>(best.size()))];
    }
  }

  const std::vector<int>& Colors() const { return colors_; }

 private:
  // Enough for any lot the level images hold (a few dozen cars); bounds a hopeless search.
  static constexpr int kStepBudget = 20000;

  bool Place(size_t placed) {
    if (placed == colors_.size()) return true;
    if (++steps_ > kStepBudget) return false;
    const int car = MostConstrained();
    std::vector<int> options = Options(car);
    for (size_t i = options.size(); i > 1; --i) std::swap(options[i - 1], options[rng_.Range(0, static_cast<int>(i))]);
    for (const int c : options) {
      colors_[car] = c;
      if (Place(placed + 1)) return true;
      if (steps_ > kStepBudget) break;
    }
    colors_[car] = -1;
    return false;
  }

  /// The uncoloured car touching the most distinct colours; ties go to the one touching the most
  /// uncoloured cars, then to the lowest index.
  int MostConstrained() const {
    int best = -1, bestSeen = -1, bestOpen = -1;
    for (size_t car = 0; car < colors_.size(); ++car) {
      if (colors_[car] >= 0) continue;
      std::vector<int> seen;
      int open = 0;
      for (const int other : touching_[car]) {
        if (colors_[other] < 0)
          ++open;
        else if (std::find(seen.begin(), seen.end(), colors_[other]) == seen.end())
          seen.push_back(colors_[other]);
      }
      const int n = static_cast<int>(seen.size());
      if (n > bestSeen || (n == bestSeen && open > bestOpen)) {
        best = static_cast<int>(car);
        bestSeen = n;
        bestOpen = open;
      }
    }
    return best;
  }

  std::vector<int> Options(int car) const {
    std::vector<int> out;
    for (int c = 0; c < static_cast<int>(palette_.size()); ++c) {
      bool allowed = true;
      for (const int other : touching_[car]) {
        const int o = colors_[other];
        if (o < 0) continue;
        if (o == c || (strict_ && ColorDistance(palette_[c], palette_[o]) < kLookAlike)) {
          allowed = false;
          break;
        }
      }
      if (allowed) out.push_back(c);
    }
    return out;
  }

  const std::vector<std::vector<int>>& touching_;
  const std::vector<Rgba>& palette_;
  engine::Random& rng_;
  std::vector<int> colors_;
  bool strict_ = false;
  int steps_ = 0;
};

}  // namespace

std::vector<std::vector<int>> TouchingCars(const std::vector<std::vector<Vec2>>& cells) {
  std::map<Cell, int> owner;
  for (size_t car = 0; car < cells.size(); ++car)
    for (const Vec2& cell : cells[car]) owner.emplace(CellOf(cell), static_cast<int>(car));
  std::vector<std::vector<int>> touching(cells.size());
  const Cell steps[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (size_t car = 0; car < cells.size(); ++car) {
    std::vector<int>& out = touching[car];
    for (const Vec2& v : cells[car]) {
      const Cell cell = CellOf(v);
      for (const Cell& step : steps) {
        const auto it = owner.find({cell.first + step.first, cell.second + step.second});
        if (it != owner.end() && it->second != static_cast<int>(car)) out.push_back(it->second);
      }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
  }
  return touching;
}

float ColorDistance(const Rgba& a, const Rgba& b) {
  // The eye weighs green most and red or blue by how red the pair is (the "red mean" rule).
  const float redMean = (a.r + b.r) * 0.5f;
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return std::sqrt((2.0f + redMean) * dr * dr + 4.0f * dg * dg + (3.0f - redMean) * db * db);
}

std::vector<int> PickCarColors(const std::vector<std::vector<int>>& touching, const std::vector<Rgba>& palette,
                               engine::Random& rng) {
  if (palette.empty()) return std::vector<int>(touching.size(), -1);
  Coloring coloring(touching, palette, rng);
  // The search's most-constrained pick looks at every car per step: above a few hundred cars
  // (far beyond any level image) it would take seconds, and the greedy pass does as well there.
  constexpr size_t kMostCarsSearched = 300;
  if (touching.size() > kMostCarsSearched || (!coloring.Run(true) && !coloring.Run(false))) coloring.Greedy();
  return coloring.Colors();
}
