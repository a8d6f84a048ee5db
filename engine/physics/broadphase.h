#pragma once
// The broadphase: which boxes are close enough to be worth an exact overlap test.
//
// A uniform grid of columns on the ground plane (x and z; the game is seen from the top, so y
// barely spreads anything out), rebuilt every step. Only pairs with a trigger matter, so only the
// triggers are entered, into the cells their world bounds cover, hashed into buckets by a counting
// sort; then every box looks up the cells it covers. Both passes cost time linear in the number of
// boxes for any fixed density, and solid boxes never meet each other at all. A pair is reported
// from the one cell that holds the larger of the two boxes' minimum corners, so never twice.
// Boxes that would cover more than kMaxCellsPerProxy cells (a ground plane, a whole-lot trigger)
// stay out of the grid and are tested against every box: a few of them keep the cost linear too.

#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace engine {

/// One box as the broadphase sees it: its world bounds and whether it is a trigger.
struct BroadphaseProxy {
  Vec3 min{0.0f};  ///< world bounds, lower corner
  Vec3 max{0.0f};  ///< world bounds, upper corner
  bool trigger = false;
};

/// The grid cells a box covers: inclusive ranges along x and z, or large (no cells) when it would
/// cover more than BroadphaseGrid::kMaxCellsPerProxy of them, lies beyond the grid's range or has
/// bounds that are not numbers.
struct GridCells {
  int x0 = 0, x1 = -1, z0 = 0, z1 = -1;
  bool large = false;
};

/// Whether two boxes' bounds overlap with a positive depth on every axis.
inline bool BoundsOverlap(const BroadphaseProxy& a, const BroadphaseProxy& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y && a.min.z < b.max.z &&
         b.min.z < a.max.z;
}

class BroadphaseGrid {
 public:
  /// Boxes covering more cells than this are tested against all others instead.
  static constexpr int kMaxCellsPerProxy = 16;

  /// The cells proxy covers in a grid of cellSize (positive) world units.
  static GridCells CellsOf(const BroadphaseProxy& proxy, float cellSize);

  /// Side of a grid cell in world units; about the size of a typical collider (cars are 2 to 4
  /// long). Non-positive or non-finite sizes are refused with a warning.
  void SetCellSize(float size);
  float CellSize() const { return cellSize_; }

  /// Fills pairs with every (i, j), i < j, of proxies whose bounds overlap with a positive depth
  /// and of which at least one is a trigger (two solid colliders never raise events). The order
  /// is deterministic for the same input.
  void FindPairs(const std::vector<BroadphaseProxy>& proxies, std::vector<std::pair<int, int>>& pairs);

  /// How many proxies of the last call were too large for the grid.
  int LargeCount() const { return static_cast<int>(large_.size()); }

 private:
  struct Entry {
    int cx = 0;
    int cz = 0;
    int proxy = 0;
  };
  size_t Bucket(int cx, int cz) const;

  float cellSize_ = 4.0f;
  size_t bucketMask_ = 0;
  std::vector<GridCells> cells_;
  std::vector<Entry> entries_;
  std::vector<Entry> sorted_;
  std::vector<int> bucketStart_;
  std::vector<int> bucketFill_;
  std::vector<int> large_;
};

}  // namespace engine
