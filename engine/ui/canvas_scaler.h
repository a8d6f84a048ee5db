#pragma once
// Scales a canvas with the screen: the layout is made for a reference resolution and the canvas
// grows or shrinks to the screen, matching its width, its height or a blend of the two.

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine::ui {

class CanvasScaler : public Component {
 public:
  /// The screen size the layout is made for, in pixels: portrait 1080 x 1920.
  Vec2 referenceResolution{1080.0f, 1920.0f};
  /// 0 matches the screen's width, 1 its height; values between blend the two on a log scale,
  /// so 0.5 on a screen twice as wide and equally high as the reference scales by sqrt(2).
  float matchWidthOrHeight = 0.0f;

  /// Screen pixels per canvas unit on a screen of that size (pixels).
  float ScaleFactorFor(Vec2 screenSize) const;
};

}  // namespace engine::ui
