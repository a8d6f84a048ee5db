#pragma once
// What happens in the lot, told by the cars, the road and the pedestrian to whoever listens.
// Play code raises these and never names a page, a manager above it or a rule: the level flow
// (game/level/level_flow.h, which owns this board) decides what a win or a loss leads to, the
// home page shows its faces, the hint search looks again, the level builder keeps the level's
// clean status and moves.
//
// Listeners run at once, in the order they were added, on the main thread, where the event is
// raised (a trigger call, a routine, a tween's completion). The flow adds its own first, in
// Awake, so the main scene's root node "LevelFlow" comes first in the scene file: every other
// component may then listen from its own Awake.

#include <cassert>

#include "engine/ui/ui_event.h"

class Car;

class LevelEvents {
 public:
  /// The board of the main scene's level flow; null while no main scene is loaded.
  static inline LevelEvents* Instance = nullptr;
  /// The board of the main scene, which always holds one: asserts it is there.
  static LevelEvents& Get() {
    assert(Instance && "the main scene has no LevelFlow");
    return *Instance;
  }

  /// A level was built from its image; its cars stand in the lot.
  engine::ui::UiEvent<> levelBuilt;
  /// Something on the board changed (a crash, a car entering the road or released onto it, a car
  /// reaching the exit): what the hint showed may be out of date.
  engine::ui::UiEvent<> boardChanged;
  /// A car in the lot touches a car or a prop (every physics step of the contact): the level is
  /// no longer clean.
  engine::ui::UiEvent<Car&> carTouched;
  /// A car was run into by a moving one (once per tilt): the car struck.
  engine::ui::UiEvent<Car&> carHit;
  /// A flick's slide has ended and counts as one of the level's moves.
  engine::ui::UiEvent<Car&> carMoved;
  /// A car's distance rays found one of its sides free, nothing but the road ahead; upOrRight
  /// tells which. A free car reports its up-or-right side first.
  engine::ui::UiEvent<Car&, bool> freeSideFound;
  /// A car on the road still waits for a gap 0.05 s after it entered (it honks).
  engine::ui::UiEvent<Car&> carWaiting;
  /// A car driving out reached the exit, 0.5 s after it entered the exit segment (each time).
  engine::ui::UiEvent<Car&> carReachedExit;
  /// A car was counted out at the exit, once per car and level.
  engine::ui::UiEvent<Car&> carPassed;
  /// A car ran into the pedestrian, once per attempt: the level is lost.
  engine::ui::UiEvent<Car&> pedestrianHit;
  /// The level was skipped (raised by the flow): the level number went up, the lot is cleared and
  /// the next level is built a frame later.
  engine::ui::UiEvent<> levelSkipped;
};
