#pragma once
// The hint search. Once the player has paid for a hint, it names one car and the way it should
// go, and searches again after every change on the board until the level attempt ends.
//
// The search prefers a car with a free side (it can drive straight out); failing that, a car
// standing across the lane of a blocked car that has room to leave that lane. Each car's distance
// computation reports a free side (LevelEvents::freeSideFound), which becomes tipCar and
// isRightOrUp; the second stage (tip_blockers.cpp) writes tipMoveCar.
//
// Board changes (LevelEvents::boardChanged: a crash, a car entering the road or released onto
// it, a car reaching the exit) set isTipOver to false; the manager runs the search in its late
// update, once all of the frame's moves and contacts have been handled, while hints are on. A
// level built or skipped switches hints off.

#include <cassert>

#include "engine/core/object.h"
#include "engine/scene/component.h"

class Car;
class UITip;

class TipManager : public engine::Component {
 public:
  /// The one hint manager of the main scene, set in Awake.
  static TipManager* Instance;
  /// The TipManager of the main scene, which always holds one: asserts it is there.
  static TipManager& Get() {
    assert(Instance && "the main scene has no TipManager");
    return *Instance;
  }

  /// False after every change on the board; true once a search has run since.
  bool isTipOver = false;
  /// A car with a free side, or none; also written by every car's distance computation.
  engine::Ref<Car> tipCar;
  /// The way to show: true = up-or-right, false = down-or-left.
  bool isRightOrUp = false;
  /// A blocking car that can make way, or none; written only by the search.
  engine::Ref<Car> tipMoveCar;
  /// The pointer; the home page stores it here before switching hints on.
  engine::Ref<UITip> uiTip;

  /// Whether hints are on for this level attempt.
  bool IsTip() const { return istip; }
  /// Switches hints on (and searches at once) or off. Off at every level load, skip and home
  /// page entry.
  void SetIsTip(bool on);

  /// The search: a free car first, else a blocker that can make way; the pointer is moved to
  /// what it finds and left alone when it finds nothing.
  void HandleCarTip();
  /// The second stage on a blocked car: the blocker each of its four rays found, asked whether it
  /// can make way.
  void CheckTipCar(const Car& car);
  /// Whether blocker (a car across car's lane) can leave the lane; a success names it tipMoveCar
  /// with its way.
  void CheckOtherTipCar(const Car& car, Car* blocker);

  /// Publishes Instance and listens to the level's events (see the file comment).
  void Awake() override;
  void OnDestroy() override;
  /// The key T switches hints on without an advert (debug builds only); then the search runs
  /// when the board changed.
  void LateUpdate() override;

 private:
  bool istip = false;
};
