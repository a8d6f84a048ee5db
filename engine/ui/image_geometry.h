#pragma once
// The geometry of the image types: a plain rect, nine slices, and rects cut by a fill amount
// (horizontally, vertically, or radially around the centre). Pure functions of rects, so the
// tests can check which parts of a rect a fill covers.

#include "engine/core/math.h"
#include "engine/ui/ui_mesh.h"
#include "engine/ui/ui_rect.h"

namespace engine::ui {

enum class FillMethod { Horizontal, Vertical, Radial360 };

/// Where a fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
/// Radial360: 0 bottom, 1 right, 2 top, 3 left (the direction from the centre).
struct FillSpec {
  FillMethod method = FillMethod::Horizontal;
  int origin = 0;
  float amount = 1.0f;    ///< 0 (nothing) .. 1 (the whole rect)
  bool clockwise = true;  ///< radial only: the sweep's direction as seen on the screen
};

/// Adds the rect with its uv rect.
void AddSimpleGeometry(UiMesh& mesh, const UiRect& rect, const UiRect& uv, Rgba color);

/// Adds nine slices: corners keep their size, edges stretch along, the centre both ways.
/// border: left, bottom, right, top in local units; borderUv the same in uv units. Borders that
/// do not fit in the rect shrink in proportion.
void AddSlicedGeometry(UiMesh& mesh, const UiRect& rect, const UiRect& uv, Vec4 border, Vec4 borderUv, Rgba color,
                       bool fillCenter = true);

/// Adds the part of the rect the fill covers, uvs following the positions.
void AddFilledGeometry(UiMesh& mesh, const UiRect& rect, const UiRect& uv, const FillSpec& fill, Rgba color);

}  // namespace engine::ui
