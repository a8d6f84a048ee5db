#pragma once
// Frames the current lot for the camera on its node: a top-down view (Euler (90, 0, 0), world
// +z up on the screen) high enough that the lot, the road ring 3 units outside it on every side
// and a margin fit both the width and the height of the screen. It re-frames whenever the lot
// (LoadScene's xMax, yMax), the screen size or the field of view changes, so every LoadLevel
// and every window resize is followed in the same frame, before drawing.

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {
class Camera;
}

class LotCamera : public engine::Component {
 public:
  /// World units kept free round the road ring (typical 0.5 .. 2).
  float margin = 1.0f;
  /// Fractions of the screen height kept free at the top and the bottom for the page's bars.
  float topInset = 0.12f;
  float bottomInset = 0.1f;
  /// Height (world units) up to which things on the ring must stay in view: cars and railings.
  float contentHeight = 1.0f;

  void Awake() override;
  void LateUpdate() override;

  /// Places the camera for a lot of that extent (cells, as LoadScene::xMax / yMax).
  void Frame(float xMax, float yMax);
  /// Frames LoadScene::Instance's lot now; nothing without a level builder.
  void FrameLot();

  /// Half the width and depth of the road ring's outer edge for a lot extent, world units.
  static engine::Vec2 RingHalfExtent(float xMax, float yMax);

 private:
  engine::Camera* camera_ = nullptr;
  // What the last framing was made for; a change re-frames.
  engine::Vec2 framedLot_{-1.0f, -1.0f};
  engine::Vec2 framedScreen_{0.0f, 0.0f};
  float framedFov_ = 0.0f;
};
