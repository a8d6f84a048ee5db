#include "game/hint/ui_tip.h"

#include <optional>

#include "engine/runtime/camera.h"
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

engine::Vec2 UITip::GlideDirection(const Car& car, bool isRightOrUp, float slant) {
  const float way = isRightOrUp ? 1.0f : -1.0f;
  if (car.carState == CarState::X) return engine::Vec2(way, -slant * way);
  return engine::Vec2(slant * way, way);
}

float UITip::ArrowAngle(const Car& car, bool isRightOrUp) {
  if (car.carState == CarState::X) return isRightOrUp ? -90.0f : 90.0f;
  return isRightOrUp ? 0.0f : 180.0f;
}

void UITip::Move(Car* target, bool isRightOrUp) {
  if (!target) return;
  tween.Kill();
  if (EveryCar([](const Car& c) { return c.isPass; })) return;

  car = target;
  rightOrUp = isRightOrUp;
  glide = engine::Vec2(0.0f);
  // A pointer that hid itself when its last car left comes back for the next one.
  GetNode().SetActive(true);
  if (!Place()) return;
  GetTransform().SetLocalEulerAngles(engine::Vec3(0.0f, 0.0f, ArrowAngle(*target, isRightOrUp)));

  // The glide is owned by this component: it never outlives the fields it moves.
  const engine::Vec2 end = GlideDirection(*target, isRightOrUp, glideSlant) * glideLength;
  tween = GetEngine()
              .Tweens()
              .To<engine::Vec2>(
                  this, [this] { return glide; },
                  [this](engine::Vec2 v) {
                    glide = v;
                    Place();
                  },
                  end, kGlideSeconds)
              .SetLoops(-1, engine::LoopType::Restart)
              .OnStepComplete([this] { CheckCar(); });
}

bool UITip::Place() {
  const Car* target = car.Get();
  const engine::Camera* camera = GetEngine().MainCamera();
  auto* rect = GetNode().GetComponent<engine::ui::RectTransform>();
  if (!target || !camera || !rect) return false;
  const engine::Vec3 world = target->GetTransform().Position();
  const std::optional<engine::Vec2> at = engine::ui::WorldToCanvas(*camera, world, UIRoot::Get().Size());
  if (!at) return false;
  const engine::Vec3 screen = camera->WorldToScreenPoint(world);
  screenpos = engine::Vec2(screen.x, screen.y);
  rect->SetAnchoredPosition(*at + glide);
  return true;
}

void UITip::LateUpdate() {
  const Car* target = car.Get();
  // The car has gone where the hand cannot follow: the hint it showed is spent. A pointer over
  // the empty spot would send the player to nothing; the next search shows it again.
  if (!target || target->isInRoad) {
    GetNode().SetActive(false);
    return;
  }
  Place();
}

void UITip::OnDisable() {
  tween.Kill();
  car = nullptr;
}

void UITip::CheckCar() {
  // Runs only as a pass ends, so the pointer can linger up to one glide after the last car enters
  // the road.
  if (EveryCar([](const Car& c) { return c.isInRoad; })) GetNode().SetActive(false);
}
