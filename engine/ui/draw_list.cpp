/*
 * Flattens a canvas into one list of screen-space triangles. The walk visits nodes in drawing
 * order, and each visible graphic builds a mesh that is transformed, tinted and appended, joining
 * the previous command when the texture matches. The list is only added to, so several canvases
 * can follow one another in it.
 */
#include "engine/ui/draw_list.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_walk.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

namespace {

// Clamping before the cast keeps 1.2 at 255 instead of wrapping; 0.5 becomes 127.5 and rounds to
// 128.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

void Append(const UiMesh& mesh, const Mat4& world, Rgba tint, const UiRect& clip, UiDrawList& out) {
  if (mesh.indices.empty()) return;
  const auto base = static_cast<std::uint32_t>(out.vertices.size());
  // The clip travels with each vertex, so graphics under different masks can still share a
  // command.
  const Vec4 box(clip.min, clip.Max());
  for (const UiVertex& v : mesh.vertices) {
    UiDrawVertex d;
    d.position = Vec2(world * Vec4(v.position, 0.0f, 1.0f));
    d.uv = v.uv;
    d.color[0] = Byte(v.color.r * tint.r);
    d.color[1] = Byte(v.color.g * tint.g);
    d.color[2] = Byte(v.color.b * tint.b);
    d.color[3] = Byte(v.color.a * tint.a);
    d.clip = box;
    out.vertices.push_back(d);
  }
  if (mesh.pixelSnap) {
    // Each quad moves by the fraction that puts its first corner on a pixel corner, so glyph
    // texels land on screen pixels one to one.
    for (size_t q = base; q + 4 <= out.vertices.size(); q += 4) {
      const Vec2 p = out.vertices[q].position;
      // A corner at x 10.3 shifts by -0.3, and all four corners take that shift, so the quad keeps
      // its size.
      const Vec2 shift = glm::round(p) - p;
      for (size_t k = q; k < q + 4; ++k) out.vertices[k].position += shift;
    }
  }
  const auto first = static_cast<std::uint32_t>(out.indices.size());
  // With 40 vertices already listed, mesh index 2 becomes 42.
  for (std::uint32_t i : mesh.indices) out.indices.push_back(base + i);
  const auto count = static_cast<std::uint32_t>(mesh.indices.size());
  const auto added = static_cast<std::uint32_t>(mesh.vertices.size());
  // Only the last command may grow: joining an earlier one would break its contiguous index run
  // and the drawing order.
  if (!out.commands.empty() && out.commands.back().texture == mesh.texture) {
    out.commands.back().indexCount += count;
    out.commands.back().vertexCount += added;
  } else {
    out.commands.push_back({mesh.texture, first, count, base, added});
  }
}

}  // namespace

void BuildDrawList(Canvas& canvas, UiDrawList& out) {
  MeshContext context;
  context.canvasScale = canvas.ScaleFactor();
  UiMesh mesh;
  WalkCanvas(canvas.GetNode(), WalkState{}, [&](const Node& node, const WalkState& state) {
    for (const auto& c : node.Components()) {
      auto* graphic = dynamic_cast<Graphic*>(c.get());
      if (!graphic || !graphic->IsActiveAndEnabled()) continue;
      const Rgba tint = graphic->Tint();
      const Rgba all{tint.r, tint.g, tint.b, tint.a * state.group.alpha};
      // Invisible graphics cost nothing to draw; they still take the pointer (see Raycast).
      if (graphic->color.a * all.a <= 0.0f || state.clip.size.x <= 0.0f || state.clip.size.y <= 0.0f) continue;
      mesh.Clear();
      graphic->BuildMesh(mesh, context);
      Append(mesh, node.GetTransform().LocalToWorld(), all, state.clip, out);
    }
  });
}

}  // namespace engine::ui
