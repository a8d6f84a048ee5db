#pragma once
// The pedestrian: walks back and forth along its path, one cell per second, and waits while a
// car stands on its next cell. Child 0 is the body, which steps ahead before the node follows.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ray.h"
#include "engine/scene/component.h"
#include "engine/tween/tween_handle.h"

class Woman : public engine::Component {
 public:
  /// The walking path, one world position per cell, in walking order.
  std::vector<engine::Vec3> posList;
  /// Index in posList of the point being walked to.
  std::int32_t nowIndex = 0;
  /// Walking towards the end of posList (true) or back to its start (false).
  bool isAddIndex = true;
  /// The body's step forward.
  engine::TweenHandle tweenOne;
  /// The move of the pedestrian to the next point.
  engine::TweenHandle tweenTwo;
  /// The turn towards the next point.
  engine::TweenHandle tweenThree;
  /// No car stands on the point being walked to.
  bool canMove = false;
  /// Index of the point walked from.
  std::int32_t lastIndex = 0;
  /// The last look-ahead ray.
  engine::Ray ray;
  /// Seconds counted towards the next step.
  float moveTime = 0.0f;

  /// Starts walking: the first step.
  void OnInit();
  /// One step towards the next point of the path (needs at least two points; logged otherwise).
  void Move();
  /// Counts unblocked time, steps after each second of it, and looks ahead for a car.
  void Update() override;
};
