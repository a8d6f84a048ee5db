#pragma once
// The hint pointer: a hand on the home page that jumps over the car the hint search names and
// glides, again and again, the way that car should go. It keeps to that car: when the car moves
// the pointer moves with it, and when the car leaves the lot (enters the road, or is gone with
// its level) the pointer hides until the next search names a car. It also hides itself once
// every car of the level has entered the road.
//
// The pointer's RectTransform is anchored at the centre of the user-interface root, so a car's
// screen point maps to its anchored position directly. Its picture is an arrow pointing up; the
// pointer is turned so the arrow points the way the car should go.

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "engine/tween/tween_handle.h"

class Car;

class UITip : public engine::Component {
 public:
  /// Length of one glide of the hint, in canvas units along the main part of the direction.
  static constexpr float kGlideLength = 20.0f;
  /// Seconds per glide; the glide restarts from the car for ever.
  static constexpr float kGlideSeconds = 2.0f;

  /// Length of this pointer's glide, canvas units (the hint's 20; the first level's lesson
  /// glides further, as a finger would).
  float glideLength = kGlideLength;
  /// The sideways part of the glide for each unit along the car's axis: the hint's 0.5 slants
  /// the hand as if pushing; 0 glides straight along the car's way.
  float glideSlant = 0.5f;

  /// Points at car, gliding up-or-right when isRightOrUp, down-or-left otherwise, and shows the
  /// pointer. A null car changes nothing; once the level is over (every car counted out) the
  /// glide stops and the pointer stays where it is.
  void Move(Car* car, bool isRightOrUp);
  /// Hides the pointer when every car has entered the road; run after every glide.
  void CheckCar();
  /// Keeps the pointer over its car, and hides it once the car has left the lot.
  void LateUpdate() override;
  /// A hidden pointer stops gliding and lets go of its car; the next Move starts it again.
  void OnDisable() override;

  /// The screen-plane direction of a glide: mostly along the car's axis as the top-down camera
  /// shows it, slanted by slant (the hint's 0.5, so the hand reads as pushing). Unit length on
  /// the main axis.
  static engine::Vec2 GlideDirection(const Car& car, bool isRightOrUp, float slant = 0.5f);
  /// The pointer's turn about the screen normal (degrees, counter-clockwise) that makes the
  /// upward arrow point along the car's axis the way given: 0 up, -90 right, 90 left, 180 down.
  static float ArrowAngle(const Car& car, bool isRightOrUp);

  /// The running glide, for inspection.
  const engine::TweenHandle& Glide() const { return tween; }
  /// The car pointed at, or null.
  Car* PointedCar() const { return car.Get(); }
  /// The way shown: true = up-or-right.
  bool PointsRightOrUp() const { return rightOrUp; }

 private:
  /// Puts the pointer over its car, offset by the glide so far; false when the car cannot be
  /// seen on the canvas (no camera, or a screen without size).
  bool Place();

  engine::TweenHandle tween;
  /// Screen position (pixels) of the car last pointed at.
  engine::Vec2 screenpos{0.0f};
  engine::Ref<Car> car;
  bool rightOrUp = false;
  /// How far the running glide has carried the pointer from its car, canvas units.
  engine::Vec2 glide{0.0f};
};
