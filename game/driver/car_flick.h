#pragma once
// A flick of a car as a player makes it, in three frames of pointer input: press on the car's
// centre as the camera projects it, drag along a screen direction, release. The headless driver,
// the tests' harness and the level benchmark all flick this way.
//
//   const CarFlick flick(*engine.MainCamera(), car, {0.0f, 1.0f});
//   for (int i = 0; i < CarFlick::kSteps; ++i) { engine.QueueInput(flick.Step(i)); engine.Frame(); }

#include <functional>

#include "engine/core/math.h"

class Car;
namespace engine {
class Camera;
class Input;
}  // namespace engine

class CarFlick {
 public:
  /// How far a flick drags, screen pixels: well past the lot's drag threshold.
  static constexpr float kPixels = 40.0f;
  /// Frames a flick takes: one pointer event each.
  static constexpr int kSteps = 3;

  /// The flick of car along direction (screen, y up; a unit vector such as {0, 1} for up),
  /// dragging pixels, seen through camera. Where the car stands is read now.
  CarFlick(const engine::Camera& camera, const Car& car, engine::Vec2 direction, float pixels = kPixels);

  /// Step i of the flick as an input event for Engine::QueueInput: 0 press, 1 drag, 2 release.
  std::function<void(engine::Input&)> Step(int i) const;

  /// Where the press lands and where the drag ends (pixels, origin bottom-left).
  engine::Vec2 From() const { return from_; }
  engine::Vec2 To() const { return to_; }

 private:
  engine::Vec2 from_{0.0f};
  engine::Vec2 to_{0.0f};
};
