#include "engine/ui/image_geometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::ui {

namespace {

constexpr float kPi = 3.14159265358979f;

// The uv of a position, mapping rect onto uv linearly.
Vec2 UvAt(const UiRect& rect, const UiRect& uv, Vec2 p) {
  const Vec2 t = (p - rect.min) / glm::max(rect.size, Vec2(1e-12f));
  return uv.min + uv.size * t;
}

// Where the ray from the centre of the square [-1, 1]^2 at an angle (radians) leaves it.
Vec2 SquareEdge(float angle) {
  const Vec2 d(std::cos(angle), std::sin(angle));
  return d / std::max(std::fabs(d.x), std::fabs(d.y));
}

}  // namespace

void AddSimpleGeometry(UiMesh& mesh, const UiRect& rect, const UiRect& uv, Rgba color) {
  if (rect.size.x <= 0.0f || rect.size.y <= 0.0f) return;
  mesh.AddQuad(rect, uv, color);
}

void AddSlicedGeometry(UiMesh& mesh, const UiRect& rect, const UiRect& uv, Vec4 border, Vec4 borderUv, Rgba color,
                       bool fillCenter) {
  if (rect.size.x <= 0.0f || rect.size.y <= 0.0f) return;
  border = glm::max(border, Vec4(0.0f));
  // Borders wider than the rect shrink together, keeping their proportions.
  const float sx = border.x + border.z > rect.size.x ? rect.size.x / (border.x + border.z) : 1.0f;
  const float sy = border.y + border.w > rect.size.y ? rect.size.y / (border.y + border.w) : 1.0f;
  border *= Vec4(sx, sy, sx, sy);
  const float xs[4] = {rect.min.x, rect.min.x + border.x, rect.Max().x - border.z, rect.Max().x};
  const float ys[4] = {rect.min.y, rect.min.y + border.y, rect.Max().y - border.w, rect.Max().y};
  const float us[4] = {uv.min.x, uv.min.x + borderUv.x, uv.Max().x - borderUv.z, uv.Max().x};
  const float vs[4] = {uv.min.y, uv.min.y + borderUv.y, uv.Max().y - borderUv.w, uv.Max().y};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fillCenter) continue;
      const UiRect cell = UiRect::FromCorners({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]});
      if (cell.size.x <= 0.0f || cell.size.y <= 0.0f) continue;
      mesh.AddQuad(cell, UiRect::FromCorners({us[i], vs[j]}, {us[i + 1], vs[j + 1]}), color);
    }
}

void AddFilledGeometry(UiMesh& mesh, const UiRect& rect, const UiRect& uv, const FillSpec& fill, Rgba color) {
  const float amount = std::clamp(fill.amount, 0.0f, 1.0f);
  if (amount <= 0.0f || rect.size.x <= 0.0f || rect.size.y <= 0.0f) return;
  if (fill.method != FillMethod::Radial360) {
    const int axis = fill.method == FillMethod::Horizontal ? 0 : 1;
    UiRect part = rect;
    part.size[axis] = rect.size[axis] * amount;
    if (fill.origin == 1) part.min[axis] = rect.Max()[axis] - part.size[axis];
    mesh.AddQuad(part, UiRect::FromCorners(UvAt(rect, uv, part.min), UvAt(rect, uv, part.Max())), color);
    return;
  }
  if (amount >= 1.0f) {
    mesh.AddQuad(rect, uv, color);
    return;
  }
  // The sweep is worked out on the square [-1, 1]^2 and stretched onto the rect, so a quarter
  // always covers one quadrant whatever the rect's aspect.
  static constexpr float kStart[4] = {-0.5f * kPi, 0.0f, 0.5f * kPi, kPi};
  const float start = kStart[std::clamp(fill.origin, 0, 3)];
  const float dir = fill.clockwise ? -1.0f : 1.0f;
  const float sweep = amount * 2.0f * kPi;
  std::vector<Vec2> outline{SquareEdge(start)};
  // Corners lie at odd multiples of 45 degrees; take those strictly inside the sweep, in order.
  const float step = 0.5f * kPi;
  const float firstCorner = dir > 0.0f ? std::floor((start - 0.25f * kPi) / step + 1.0f) * step + 0.25f * kPi
                                       : std::ceil((start - 0.25f * kPi) / step - 1.0f) * step + 0.25f * kPi;
  for (float corner = firstCorner; (corner - start) * dir < sweep - 1e-6f; corner += dir * step)
    outline.push_back(SquareEdge(corner));
  outline.push_back(SquareEdge(start + dir * sweep));

  const Vec2 centre = rect.Center();
  const Vec2 half = rect.size * 0.5f;
  auto vertex = [&](Vec2 unit) {
    const Vec2 p = centre + unit * half;
    return UiVertex{p, UvAt(rect, uv, p), color};
  };
  const UiVertex c = vertex(Vec2(0.0f));
  for (size_t i = 0; i + 1 < outline.size(); ++i) {
    // Counter-clockwise either way, so every triangle has a positive area.
    if (dir > 0.0f)
      mesh.AddTriangle(c, vertex(outline[i]), vertex(outline[i + 1]));
    else
      mesh.AddTriangle(c, vertex(outline[i + 1]), vertex(outline[i]));
  }
}

}  // namespace engine::ui
