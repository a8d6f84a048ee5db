#pragma once
// The geometry one graphic draws, in its node's local space: coloured, textured triangles with
// one texture. The canvas moves it to the screen, tints it and batches it (see draw_list.h).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/ui_rect.h"

namespace engine {
class Image;
}

namespace engine::ui {

class Font;

/// What a mesh samples: a picture, a font's glyph atlas, or neither (plain colour).
struct UiTexture {
  std::shared_ptr<const engine::Image> picture;  ///< RGBA sprite; uvs in 0..1
  const Font* font = nullptr;                    ///< glyph coverage atlas; uvs in atlas texels
  bool operator==(const UiTexture& o) const { return picture == o.picture && font == o.font; }
};

struct UiVertex {
  Vec2 position{0.0f};  ///< local units (screen pixels once in a draw list)
  Vec2 uv{0.0f};
  Rgba color;
};

struct UiMesh {
  std::vector<UiVertex> vertices;
  std::vector<std::uint32_t> indices;  ///< triangles
  UiTexture texture;
  /// Moves each quad to whole screen pixels when drawn (text, so glyphs stay sharp).
  bool pixelSnap = false;

  void Clear() {
    vertices.clear();
    indices.clear();
    texture = {};
    pixelSnap = false;
  }
  /// A rectangle with its uv rectangle (uv.min at rect.min): four vertices counter-clockwise
  /// from the lower-left corner, two triangles.
  void AddQuad(const UiRect& rect, const UiRect& uv, Rgba color) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back({rect.min, uv.min, color});
    vertices.push_back({{rect.Max().x, rect.min.y}, {uv.Max().x, uv.min.y}, color});
    vertices.push_back({rect.Max(), uv.Max(), color});
    vertices.push_back({{rect.min.x, rect.Max().y}, {uv.min.x, uv.Max().y}, color});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  /// One triangle, counter-clockwise.
  void AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {base, base + 1, base + 2});
  }
};

}  // namespace engine::ui
