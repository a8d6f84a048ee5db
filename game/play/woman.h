#pragma once
// The pedestrian: walks back and forth along its path, one cell per second, and waits while a
// car stands on its next cell. Child 0 is the body, which steps ahead before the node follows.
// A step towards a cell a car stands on is not taken: she turns to the car and waits on her own
// cell, body and all, and a car that arrives while she steps has her take the step back.
// A car that runs into her loses the level: the car is thrown and the lost page opens. The
// node carries a trigger collider and an animation player whose default clip is her reaction.
//   woman.cpp      the walk and the look-ahead
//   woman_hit.cpp  the hit that loses the level, and her part of the revive

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ray.h"
#include "engine/scene/component.h"
#include "engine/tween/tween_handle.h"

namespace engine {
class Collider;
}
class Car;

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
  /// A car has run into her and the level is lost; further hits are ignored until the revive.
  bool isLost = false;

  /// Starts walking: the first step.
  void OnInit();
  /// One step towards the next point of the path (needs at least two points; logged otherwise).
  void Move();
  /// Counts unblocked time, steps after each second of it, and looks ahead for a car.
  void Update() override;
  /// A car's collider entering her: the car is thrown, the fail sounds play and the level is lost
  /// (LevelEvents::pedestrianHit). Ignored once the level is lost.
  void OnTriggerEnter(engine::Collider& other) override;

  /// Her part of the revive, after every car's ReSetCar: hits count again, and when a car now
  /// covers her cell or the cell she walks to, she is put on the nearest point of her path that
  /// no car covers. A throw still under way is ended with the car's body put back upright.
  void ReSetWoman();

 private:
  /// Seconds she takes to step back from a cell a car has just covered.
  static constexpr float kStepBackSeconds = 0.25f;

  /// Whether a car stands on point i of posList (the look-ahead's downward ray).
  bool IsCovered(int i) const;
  /// The step towards nowIndex is called off: she is to stay on lastIndex, and what of the step
  /// had been taken is undone.
  void CallOffStep();

  /// The car thrown by the last hit and the two tweens of its body.
  engine::Ref<Car> thrownCar;
  engine::TweenHandle throwMove;
  engine::TweenHandle throwTurn;
};
