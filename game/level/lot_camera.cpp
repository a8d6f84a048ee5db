#include "game/level/lot_camera.h"

#include <algorithm>
#include <cmath>

#include <glm/trigonometric.hpp>

#include "engine/core/log.h"
#include "engine/runtime/camera.h"
#include "engine/scene/node.h"
#include "game/level/load_scene.h"

using engine::Vec2;
using engine::Vec3;

namespace {
// The road is 3 units wide and runs right outside the lot on every side.
constexpr float kRoadWidth = 3.0f;
}  // namespace

Vec2 LotCamera::RingHalfExtent(float xMax, float yMax) {
  return {(xMax + 1.0f) * 0.5f + kRoadWidth, (yMax + 1.0f) * 0.5f + kRoadWidth};
}

void LotCamera::Awake() {
  camera_ = GetNode().GetComponent<engine::Camera>();
  if (!camera_) engine::LogWarning("camera", "LotCamera on '" + GetNode().Name() + "' finds no Camera on its node");
}

void LotCamera::LateUpdate() {
  if (!camera_) return;
  const Vec2 lot(LoadScene::Get().xMax, LoadScene::Get().yMax);
  if (lot == framedLot_ && camera_->ScreenSize() == framedScreen_ && camera_->fieldOfView == framedFov_) return;
  Frame(lot.x, lot.y);
}

void LotCamera::FrameLot() { Frame(LoadScene::Get().xMax, LoadScene::Get().yMax); }

void LotCamera::Frame(float xMax, float yMax) {
  if (!camera_) return;
  const Vec2 screen = camera_->ScreenSize();
  if (screen.x <= 0.0f || screen.y <= 0.0f) return;
  framedLot_ = Vec2(xMax, yMax);
  framedScreen_ = screen;
  framedFov_ = camera_->fieldOfView;

  const Vec2 half = RingHalfExtent(xMax, yMax) + Vec2(margin);
  const float tanV = std::tan(glm::radians(camera_->fieldOfView) * 0.5f);
  const float tanH = tanV * screen.x / screen.y;
  const float top = std::clamp(topInset, 0.0f, 0.45f);
  const float bottom = std::clamp(bottomInset, 0.0f, 0.45f);
  // Of the screen's height, 2 - 2 (top + bottom) in device units remain for the lot.
  const float usableV = 2.0f - 2.0f * (top + bottom);
  // Distance from the camera down to the highest plane that must fit; the ground lies further
  // away and so projects smaller, still inside the same bounds.
  const float distance = std::max(2.0f * half.y / (tanV * usableV), half.x / tanH);
  // Shift the view so the ring sits in the middle of the part of the screen left free.
  const float shiftZ = (bottom - top) * distance * tanV;

  GetTransform().SetEulerAngles(Vec3(90.0f, 0.0f, 0.0f));
  GetTransform().SetPosition(Vec3(0.0f, contentHeight + distance, -shiftZ));
}
