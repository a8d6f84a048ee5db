/*
 * Finds overlapping pairs in three passes over buffers that are kept between calls to reuse their
 * memory. The first computes each box's cells and enters the triggers, the second sorts those
 * entries into buckets, and the third looks up each gridded box's cells and tests the bounds of
 * what it meets. Boxes set aside as large are then compared directly with the rest. The cell
 * ranges from the first pass must stay unchanged until the end, as later passes use them to avoid
 * duplicates.
 */
#include "engine/physics/broadphase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/log.h"

namespace engine {

namespace {

// Cell indices must stay well inside int; boxes farther out go to the large list.
constexpr float kMaxCellIndex = 1.0e9f;

std::pair<int, int> Ordered(int a, int b) { return a < b ? std::make_pair(a, b) : std::make_pair(b, a); }

}  // namespace

void BroadphaseGrid::SetCellSize(float size) {
  // The negated comparison also catches NaN, which a plain size <= 0 would let through.
  if (!(size > 0.0f) || !std::isfinite(size)) {
    LogWarning("physics", "broadphase cell size must be positive and finite; kept " + std::to_string(cellSize_));
    return;
  }
  cellSize_ = size;
}

GridCells BroadphaseGrid::CellsOf(const BroadphaseProxy& p, float cellSize) {
  GridCells c;
  const float inverse = 1.0f / cellSize;
  const float x0 = std::floor(p.min.x * inverse), x1 = std::floor(p.max.x * inverse);
  const float z0 = std::floor(p.min.z * inverse), z1 = std::floor(p.max.z * inverse);
  // Counted in float, before any cast, so far-off bounds cannot overflow an int. A span of 3 by 5
  // cells gives 15 and fits; 4 by 5 gives 20 and does not.
  const float covered = (x1 - x0 + 1.0f) * (z1 - z0 + 1.0f);
  // Written so that NaN bounds fail the test and land in the large list, where they match nothing.
  const bool fits = covered <= static_cast<float>(kMaxCellsPerProxy) && std::abs(x0) < kMaxCellIndex &&
                    std::abs(x1) < kMaxCellIndex && std::abs(z0) < kMaxCellIndex && std::abs(z1) < kMaxCellIndex;
  if (!fits) {
    c.large = true;
    return c;
  }
  c.x0 = static_cast<int>(x0);
  c.x1 = static_cast<int>(x1);
  c.z0 = static_cast<int>(z0);
  c.z1 = static_cast<int>(z1);
  return c;
}

size_t BroadphaseGrid::Bucket(int cx, int cz) const {
  // The casts make negative cell indices wrap in unsigned arithmetic, where a signed product could
  // overflow.
  const uint32_t h = (static_cast<uint32_t>(cx) * 73856093u) ^ (static_cast<uint32_t>(cz) * 19349663u);
  return static_cast<size_t>(h) & bucketMask_;
}

void BroadphaseGrid::FindPairs(const std::vector<BroadphaseProxy>& proxies, std::vector<std::pair<int, int>>& pairs) {
  pairs.clear();
  entries_.clear();
  large_.clear();
  const int count = static_cast<int>(proxies.size());
  cells_.resize(proxies.size());

  for (int i = 0; i < count; ++i) {
    const BroadphaseProxy& p = proxies[static_cast<size_t>(i)];
    const GridCells& c = cells_[static_cast<size_t>(i)] = CellsOf(p, cellSize_);
    if (c.large) {
      large_.push_back(i);
      continue;
    }
    if (p.trigger)
      for (int cx = c.x0; cx <= c.x1; ++cx)
        for (int cz = c.z0; cz <= c.z1; ++cz) entries_.push_back({cx, cz, i});
  }

  // A power of two lets Bucket mask instead of divide, and at least twice the entries keeps
  // buckets short: 20 entries give 64 buckets. The mask must be set before the first Bucket call
  // below.
  size_t buckets = 16;
  while (buckets < 2 * entries_.size()) buckets <<= 1;
  bucketMask_ = buckets - 1;
  bucketStart_.assign(buckets + 1, 0);
  // Counts go one place up so that the running sum leaves each bucket's start at its own index:
  // counts 2, 0, 3 become starts 0, 2, 2, 5.
  for (const Entry& e : entries_) ++bucketStart_[Bucket(e.cx, e.cz) + 1];
  for (size_t b = 0; b < buckets; ++b) bucketStart_[b + 1] += bucketStart_[b];
  // A separate copy serves as the write cursors, because the lookup still needs the untouched
  // starts as range ends.
  bucketFill_.assign(bucketStart_.begin(), bucketStart_.end() - 1);
  sorted_.resize(entries_.size());
  for (const Entry& e : entries_) sorted_[static_cast<size_t>(bucketFill_[Bucket(e.cx, e.cz)]++)] = e;

  for (int q = 0; q < count && !entries_.empty(); ++q) {
    // A large box keeps the default empty range 0..-1, so the loops below skip it without a test.
    const GridCells& cq = cells_[static_cast<size_t>(q)];
    const bool triggerQ = proxies[static_cast<size_t>(q)].trigger;
    for (int cx = cq.x0; cx <= cq.x1; ++cx)
      for (int cz = cq.z0; cz <= cq.z1; ++cz) {
        const size_t b = Bucket(cx, cz);
        for (int k = bucketStart_[b]; k < bucketStart_[b + 1]; ++k) {
          const Entry& e = sorted_[static_cast<size_t>(k)];
          // Different cells can share a bucket; a pair of triggers is met from both sides.
          if (e.cx != cx || e.cz != cz || e.proxy == q || (triggerQ && e.proxy > q)) continue;
          const GridCells& cp = cells_[static_cast<size_t>(e.proxy)];
          // Boxes sharing several cells would otherwise be reported in each: x ranges 1..3 and
          // 2..4 share cells 2 and 3, and only 2, the larger start, passes.
          if (std::max(cp.x0, cq.x0) != cx || std::max(cp.z0, cq.z0) != cz) continue;
          if (BoundsOverlap(proxies[static_cast<size_t>(e.proxy)], proxies[static_cast<size_t>(q)]))
            pairs.push_back(Ordered(e.proxy, q));
        }
      }
  }

  for (const int l : large_)
    for (int q = 0; q < count; ++q) {
      // A pair of two large boxes is reported once, from the lower index.
      if (q == l || (cells_[static_cast<size_t>(q)].large && q < l)) continue;
      const BroadphaseProxy& a = proxies[static_cast<size_t>(l)];
      const BroadphaseProxy& b = proxies[static_cast<size_t>(q)];
      // Unlike the grid, the large list also holds solid boxes, so the trigger condition has to be
      // tested here.
      if ((a.trigger || b.trigger) && BoundsOverlap(a, b)) pairs.push_back(Ordered(l, q));
    }
}

}  // namespace engine
