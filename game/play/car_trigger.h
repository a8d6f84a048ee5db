#pragma once
// A car's exit trigger. It sits on the car's child "CarTrigger" with a trigger box collider and
// is switched on when the road manager releases the car onto the road. It turns the car to each
// road segment's heading as the car enters it, and at the exit segment counts the car out
// (LevelEvents::carPassed); what a count leads to is the level flow's to decide.

#include "engine/routine/routine.h"
#include "engine/scene/component.h"

class Car;

class CarTrigger : public engine::Component {
 public:
  /// A road segment entering the trigger while the car drives on the road: the turn to the
  /// segment's heading, and at the exit segment the exit routine.
  void OnTriggerEnter(engine::Collider& other) override;

  /// The exit routine of a car reaching the exit segment other: after 0.5 s the segment's burst,
  /// carReachedExit, and the car counted out (carPassed). A car counted once is never counted
  /// again.
  engine::Routine CarWin(engine::Collider& other);

 private:
  /// The car this trigger belongs to (on the parent node); null when the trigger is misplaced.
  Car* OwnCar() const;
};
