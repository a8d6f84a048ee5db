#pragma once
// The base of everything the canvas draws (images, texts): a colour, whether it catches the
// pointer, and the geometry it makes in its node's local space.

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/ui/ui_mesh.h"

namespace engine::ui {

class RectTransform;
class Canvas;

/// What a graphic may need to know while it makes its geometry.
struct MeshContext {
  float canvasScale = 1.0f;  ///< screen pixels per canvas unit (texts raster their glyphs at it)
};

class Graphic : public Component {
 public:
  /// Multiplies the picture or the glyphs; alpha 0 hides the graphic but it still catches the
  /// pointer while it is a raycast target.
  Rgba color;
  /// Whether the graphic catches the pointer (and hides what is behind it from the pointer).
  bool raycastTarget = true;

  /// A second colour multiplied in, owned by the widget that drives this graphic (a button's
  /// pressed and disabled tints); white when no widget drives it.
  Rgba Tint() const { return tint_; }
  void SetTint(Rgba tint) { tint_ = tint; }

  /// The node's RectTransform, or null.
  RectTransform* Rect() const;
  /// Appends the graphic's geometry in local space; the mesh arrives cleared.
  virtual void BuildMesh(UiMesh& mesh, const MeshContext& context) = 0;

 private:
  Rgba tint_;
};

}  // namespace engine::ui
