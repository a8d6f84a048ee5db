#pragma once
// What a surface looks like: a colour, an optional picture repeated over the surface, and
// whether it blends with what lies behind it.

#include <string>

#include "engine/core/math.h"

namespace engine {

struct Material {
  /// Multiplies the mesh's own colours and the texture. Alpha matters only when transparent.
  Rgba color{1.0f, 1.0f, 1.0f, 1.0f};
  /// Game path of a PNG picture ("Scene/line"); empty for none.
  std::string texture;
  /// Repeats of the texture across the mesh's 0..1 texture coordinates; (1, 3) tiles it 3 times
  /// along v.
  Vec2 textureScale{1.0f, 1.0f};
  /// Shift of the texture coordinates, in repeats.
  Vec2 textureOffset{0.0f, 0.0f};
  /// Blended over the opaque scene, drawn back to front, casts no shadow.
  bool transparent = false;
};

}  // namespace engine
