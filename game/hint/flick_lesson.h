#pragma once
// The first level's lesson: the flick shown without words. Until the player's first flick of a
// level attempt, a pointer glides over a car that can drive out, the way it can go. The lesson
// shows only while the home page is the top panel, so it waits under any page over it (on a
// first start the sign-in calendar, which the home page opens in its first frame, before the
// lesson's first look) and shows as soon as that page has gone. A bought hint takes its place;
// the first flick (any car set moving) ends it until the level is built again.
//
// The component sits on an always-active node of the home page; the pointer it drives is the
// first UITip among that node's children (inactive while the lesson is not shown).

#include <cstdint>

#include "engine/core/object.h"
#include "engine/scene/component.h"

class Car;
class UITip;

class FlickLesson : public engine::Component {
 public:
  /// The level that has the lesson (1, the first).
  std::int32_t level = 1;

  /// Finds the pointer.
  void Awake() override;
  /// Shows, keeps or hides the pointer for this frame.
  void LateUpdate() override;
  /// The home page has left the screen (the house page): the pointer goes with it.
  void OnDisable() override;

  /// Whether the lesson's pointer is showing.
  bool Shown() const;
  /// The car with a free way the lesson shows and that way (true = up-or-right): the hint
  /// search's first stage, run without touching the hint's own state. Null when no car of the
  /// lot can drive straight out.
  static Car* FreeCar(bool& isRightOrUp);

 private:
  /// Whether the lesson belongs on screen now, before a first flick.
  bool Wanted();

  engine::Ref<UITip> pointer;
  /// The first car of the attempt the lesson last looked at: a new one means the level was built
  /// again and the lesson starts over.
  engine::Ref<Car> attempt;
  /// The attempt's first flick has been made.
  bool flicked = false;
};
