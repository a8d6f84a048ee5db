#pragma once
// An axis-aligned rectangle in some 2D space of the UI (a node's local space, or screen pixels).

#include <algorithm>

#include "engine/core/math.h"

namespace engine::ui {

struct UiRect {
  Vec2 min{0.0f};   ///< lower-left corner
  Vec2 size{0.0f};  ///< width and height, never negative for a laid-out node

  Vec2 Max() const { return min + size; }
  Vec2 Center() const { return min + size * 0.5f; }
  float Width() const { return size.x; }
  float Height() const { return size.y; }
  /// Edges included, so a point on the border of two touching rects hits both.
  bool Contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
  /// The overlap of two rects; empty (size 0) when they do not meet.
  UiRect Intersect(const UiRect& o) const {
    const Vec2 lo = glm::max(min, o.min);
    const Vec2 hi = glm::min(Max(), o.Max());
    return {lo, glm::max(hi - lo, Vec2(0.0f))};
  }
  /// The smallest rect holding both corners' boxes.
  static UiRect FromCorners(Vec2 a, Vec2 b) { return {glm::min(a, b), glm::abs(b - a)}; }
  bool operator==(const UiRect&) const = default;
};

}  // namespace engine::ui
