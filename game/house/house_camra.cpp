/*
 * Drives the house view each frame: a drag moves the camera at once, while pinch and wheel only
 * change zoom_, and the field of view then eases towards fov times zoom_. The static isOn selects
 * the wide or narrow view, and a pan clears it. Enabling resets position, view and gesture state
 * and switches on the parent HouseScene's content; disabling switches that off. Awake must run
 * first, since the reset uses the position it records.
 */
#include "game/house/house_camra.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/input.h"
#include "engine/runtime/camera.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "game/house/house_page.h"
#include "game/house/house_scene.h"
#include "game/ui/ui_manager.h"

engine::Camera* HouseCamra::houseCamera = nullptr;
bool HouseCamra::isOn = false;

void HouseCamra::Awake() {
  camera_ = GetNode().GetComponent<engine::Camera>();
  houseCamera = camera_;
  orignPos = GetTransform().LocalPosition();
}

void HouseCamra::OnEnable() {
  GetTransform().SetLocalPosition(orignPos);
  if (camera_) camera_->fieldOfView = wideFov;
  fov = wideFov;
  zoom_ = 1.0f;
  isOn = false;
  dragFromUi_ = false;
  pinchDistance_ = 0.0f;
  if (auto* scene = GetNode().GetComponentInParent<HouseScene>()) scene->SetContentActive(true);
}

void HouseCamra::OnDisable() {
  if (auto* scene = GetNode().GetComponentInParent<HouseScene>()) scene->SetContentActive(false);
}

void HouseCamra::OnDestroy() {
  if (houseCamera == camera_) houseCamera = nullptr;
}

void HouseCamra::Update() {
  Pan();
  ZoomByInput();
  if (camera_) {
    // Capped at 1 so a long frame cannot overshoot: 0.1 s covers half the gap (40 towards 30 gives
    // 35), 0.2 s or more lands on the target.
    const float t = std::min(1.0f, GetEngine().GetTime().deltaTime * 5.0f);
    camera_->fieldOfView += (fov * zoom_ - camera_->fieldOfView) * t;
  }
  // Set after the easing, so a change of isOn reaches the view one frame later.
  fov = isOn ? narrowFov : wideFov;
}

void HouseCamra::Pan() {
  const engine::Engine& engine = GetEngine();
  const engine::PointerState& pointer = engine.GetInput().Pointer();
  // The frame a press lands carries the jump from wherever the pointer was before, not a drag.
  if (pointer.pressed) {
    dragFromUi_ = engine.IsPointerOverLayer();
    return;
  }
  // Two fingers pinch; only a one-finger drag (or the mouse) pans.
  if (!pointer.down || pointer.delta.x == 0.0f || engine.GetInput().Touches().size() >= 2) return;
  if (dragFromUi_ || engine.IsPointerOverLayer()) return;
  engine::Vec3 p = GetTransform().LocalPosition();
  lastPos = p;
  p.x = std::clamp(p.x + pointer.delta.x * panSpeed, panMin, panMax);
  GetTransform().SetLocalPosition(p);
  if (isOn) {
    if (auto* page = dynamic_cast<HousePage*>(UIManager::Get().GetPanel(UIPanelType::HOUSE_PAGE)))
      page->ChangeHouseDown(false);
    // Cleared even when no page was found, so the rest of the drag does not ask again.
    isOn = false;
  }
}

void HouseCamra::ZoomByInput() {
  const engine::Input& input = GetEngine().GetInput();
  if (input.Wheel() != 0.0f && !GetEngine().IsPointerOverLayer())
    zoom_ = std::clamp(zoom_ * std::pow(wheelStep, input.Wheel()), zoomMin, zoomMax);

  const auto& touches = input.Touches();
  if (touches.size() < 2) {
    pinchDistance_ = 0.0f;
    return;
  }
  // A pinch's first frame only records the distance. Later, 100 to 125 pixels takes zoom_ from 1
  // to 0.8, a 40 degree target to 32.
  const float distance = glm::length(touches[1].position - touches[0].position);
  // Fingers apart zoom in: the view narrows by the ratio the distance grew.
  if (pinchDistance_ > 0.0f && distance > 0.0f) zoom_ = std::clamp(zoom_ * pinchDistance_ / distance, zoomMin, zoomMax);
  pinchDistance_ = distance;
}
