#pragma once
// A canvas turned into batched screen-space triangles: every visible graphic's mesh moved to
// screen pixels, tinted by its widget and its canvas groups, clipped by its masks, and merged
// with its neighbours in drawing order while they share a texture. No GPU work: the renderer
// uploads the list, and tests read it.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/ui_mesh.h"
#include "engine/ui/ui_rect.h"

namespace engine::ui {

class Canvas;

struct UiDrawVertex {
  Vec2 position{0.0f};          ///< screen pixels, origin bottom-left
  Vec2 uv{0.0f};                ///< 0..1 for pictures; atlas texels for fonts
  std::uint8_t color[4] = {255, 255, 255, 255};
  Vec4 clip{0.0f};              ///< the visible box: min x, min y, max x, max y (pixels)
};

/// A run of triangles with one texture, over a run of vertices of their own.
struct UiDrawCommand {
  UiTexture texture;
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
  std::uint32_t firstVertex = 0;
  std::uint32_t vertexCount = 0;
};

struct UiDrawList {
  std::vector<UiDrawVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<UiDrawCommand> commands;
  void Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
  }
};

/// Appends a laid-out canvas to the list (call Canvas::UpdateLayout first).
void BuildDrawList(Canvas& canvas, UiDrawList& out);

}  // namespace engine::ui
