/*
 * Maps points between the world and bottom-left pixels through view and projection matrices
 * rebuilt on each call from the node's transform and the lens fields. Both directions take their
 * aspect from the platform's current screen size, so they agree with each other.
 */
#include "engine/runtime/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/platform/platform.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"

namespace engine {

void Camera::OnEnable() { GetEngine().RegisterCamera(this); }
void Camera::OnDisable() { GetEngine().UnregisterCamera(this); }

Vec2 Camera::ScreenSize() const { return GetEngine().GetPlatform().ScreenSize(); }

Mat4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  // Scale is left out, so a scaled node does not distort the view.
  const Mat4 world = glm::translate(Mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
  return glm::inverse(world);
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Vec2 size = ScreenSize();
  const Vec4 view = ViewMatrix() * Vec4(world, 1.0f);
  const Vec4 clip = ProjectionMatrix(size.x / size.y) * view;
  const Vec3 ndc = Vec3(clip) / clip.w;
  // Moves -1..1 to 0..size: ndc.x 0.5 on an 800 pixel wide screen gives 600.
  return {(ndc.x + 1.0f) * 0.5f * size.x, (ndc.y + 1.0f) * 0.5f * size.y, view.z};
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
  const Vec2 size = ScreenSize();
  const Vec2 ndc = screen / size * 2.0f - 1.0f;
  const Mat4 inverse = glm::inverse(ProjectionMatrix(size.x / size.y) * ViewMatrix());
  // The projection puts the near plane at depth -1 and the far plane at 1.
  Vec4 nearPoint = inverse * Vec4(ndc, -1.0f, 1.0f);
  Vec4 farPoint = inverse * Vec4(ndc, 1.0f, 1.0f);
  nearPoint /= nearPoint.w;
  farPoint /= farPoint.w;
  return {Vec3(nearPoint), glm::normalize(Vec3(farPoint - nearPoint))};
}

}  // namespace engine
