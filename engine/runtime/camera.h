#pragma once
// A perspective camera. It looks along its node's +z with +y up; the first enabled camera is the
// engine's main camera, which draws the frame and turns screen points into rays.

#include "engine/core/math.h"
#include "engine/core/ray.h"
#include "engine/scene/component.h"

namespace engine {

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  ///< vertical, degrees
  float nearClip = 0.3f;      ///< world units
  float farClip = 1000.0f;    ///< world units
  Rgba backgroundColor{0.53f, 0.78f, 0.92f, 1.0f};

  void OnEnable() override;
  void OnDisable() override;

  /// World to camera space (left-handed, +z forward).
  Mat4 ViewMatrix() const;
  /// Camera to clip space for a width / height aspect.
  Mat4 ProjectionMatrix(float aspect) const;
  /// Pixels with the origin bottom-left; z is the distance in front of the camera.
  Vec3 WorldToScreenPoint(Vec3 world) const;
  /// The ray from the camera through a pixel (origin bottom-left), starting at the near plane.
  Ray ScreenPointToRay(Vec2 screen) const;
  /// The drawable size the camera projects to, in pixels.
  Vec2 ScreenSize() const;
};

}  // namespace engine
