/*
 * Places the hint arrow over a car and loops a glide from there, with the car's axis deciding both
 * the arrow's turn and the glide's direction. Move replaces any earlier glide, and each finished
 * pass calls CheckCar, which may deactivate the node.
 */
#include "game/hint/ui_tip.h"

#include <optional>

#include "engine/render/camera.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/world_to_canvas.h"
#include "game/level/load_scene.h"
#include "game/play/car.h"
#include "game/ui/ui_root.h"

namespace {

template <class Pred>
bool EveryCar(Pred pred) {
  // Dead references are skipped, so an empty list, or one with no live car, counts as true.
  for (const engine::Ref<Car>& ref : LoadScene::Get().cars)
    if (const Car* car = ref.Get(); car && !pred(*car)) return false;
  return true;
}

}  // namespace

engine::Vec2 UITip::GlideDirection(const Car& car, bool isRightOrUp) {
  if (car.carState == CarState::X) return isRightOrUp ? engine::Vec2(1.0f, -0.5f) : engine::Vec2(-1.0f, 0.5f);
  return isRightOrUp ? engine::Vec2(0.5f, 1.0f) : engine::Vec2(-0.5f, -1.0f);
}

float UITip::ArrowAngle(const Car& car, bool isRightOrUp) {
  if (car.carState == CarState::X) return isRightOrUp ? -90.0f : 90.0f;
  return isRightOrUp ? 0.0f : 180.0f;
}

void UITip::Move(Car* car, bool isRightOrUp) {
  // Checked before the kill, so a null car leaves a running glide going.
  if (!car) return;
  // The old glide writes the same anchored position, so it has to end before the pointer is placed
  // anew.
  tween.Kill();
  if (EveryCar([](const Car& c) { return c.isPass; })) return;

  engine::Engine& engine = GetEngine();
  const engine::Camera* camera = engine.MainCamera();
  engine::ui::RectTransform* rect = GetNode().GetComponent<engine::ui::RectTransform>();
  if (!camera || !rect) return;
  const engine::Vec3 world = car->GetTransform().Position();
  const std::optional<engine::Vec2> at = engine::ui::WorldToCanvas(*camera, world, UIRoot::Get().Size());
  if (!at) return;
  const engine::Vec3 screen = camera->WorldToScreenPoint(world);
  screenpos = engine::Vec2(screen.x, screen.y);
  rect->SetAnchoredPosition(*at);

  GetTransform().SetLocalEulerAngles(engine::Vec3(0.0f, 0.0f, ArrowAngle(*car, isRightOrUp)));

  // The glide is owned by this component, which shares its node with rect: neither outlives it.
  const engine::Vec2 end = rect->AnchoredPosition() + GlideDirection(*car, isRightOrUp) * kGlideLength;
  // Restart jumps back to the start value, the point over the car; for an X car going right the
  // end lies (20, -10) canvas units away.
  tween = engine.Tweens()
              .To<engine::Vec2>(
                  this, [rect] { return rect->AnchoredPosition(); },
                  [rect](engine::Vec2 v) { rect->SetAnchoredPosition(v); }, end, kGlideSeconds)
              .SetLoops(-1, engine::LoopType::Restart)
              .OnStepComplete([this] { CheckCar(); });
}

void UITip::OnDisable() { tween.Kill(); }

void UITip::CheckCar() {
  // Runs only as a pass ends, so the pointer can linger up to one glide after the last car enters
  // the road.
  if (EveryCar([](const Car& c) { return c.isInRoad; })) GetNode().SetActive(false);
}
