/*
 * Projects the car to the screen once, at construction, then hands out press, drag and release
 * events built from the two stored points.
 */
#include "game/driver/car_flick.h"

#include "engine/platform/input.h"
#include "engine/runtime/camera.h"
#include "engine/scene/node.h"
#include "game/play/car.h"

CarFlick::CarFlick(const engine::Camera& camera, const Car& car, engine::Vec2 direction, float pixels) {
  const engine::Vec3 s = camera.WorldToScreenPoint(car.GetTransform().Position());
  from_ = engine::Vec2(s.x, s.y);
  to_ = from_ + direction * pixels;
}

std::function<void(engine::Input&)> CarFlick::Step(int i) const {
  // The lambdas capture copies, not this, so an event stays valid after the CarFlick is gone.
  const engine::Vec2 from = from_, to = to_;
  switch (i) {
    case 0:
      return [from](engine::Input& in) { in.PointerDown(from); };
    case 1:
      return [to](engine::Input& in) { in.PointerMove(to); };
    default:
      return [to](engine::Input& in) { in.PointerUp(to); };
  }
}
