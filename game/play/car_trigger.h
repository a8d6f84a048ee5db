#pragma once
// A car's exit trigger. It sits on the car's child "CarTrigger" with a trigger box collider and
// is switched on when the road manager releases the car onto the road. It turns the car to each
// road segment's heading as the car enters it, and at the exit segment counts the car out; the
// car that completes the count wins the level: its payout owed, a key and the next level (one
// save), then the skin page every fifth level, the chest page with three keys, else the won page
// after 2 s.

#include "engine/routine/routine.h"
#include "engine/scene/component.h"

class Car;

class CarTrigger : public engine::Component {
 public:
  /// A road segment entering the trigger while the car drives on the road: the turn to the
  /// segment's heading, and at the exit segment the win routine.
  void OnTriggerEnter(engine::Collider& other) override;

  /// The win routine of a car reaching the exit segment other: after 0.5 s the car is counted
  /// out, and when it is the level's last the win sequence runs. A car counted once is never
  /// counted again.
  engine::Routine CarWin(engine::Collider& other);
  /// The won page after 2 s, with the win sound.
  engine::Routine ShowWinPage();

 private:
  /// The car this trigger belongs to (on the parent node); null when the trigger is misplaced.
  Car* OwnCar() const;
  /// The win recorded (payout owed, key + 1, level + 1, one save), and the page that follows.
  void WinLevel();
};
