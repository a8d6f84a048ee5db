#pragma once
// The phone's back key (Escape natively and in the browser): the top panel's own way back
// (BasePanel::OnBack: most panels close, pages with a way on of their own take it); with
// nothing left to close, the first press shows a "press again to quit" hint for one second and
// a second press within that second quits the game.
//
// Presses are counted while no panel could be closed. Each counted press shows the hint above
// every panel (last among the canvas's children) and starts its own one-second reset; the first
// reset to run clears the count and hides the hint. A count above one quits.
//
// Setup: this component on a node of the main scene; hintLableGameObject names the hint's
// template ("UI/QuitHint", saved inactive), cloned under "Canvas" at creation.

#include <string>

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace engine {
class Node;
}

class AndroidEventListener : public engine::Component {
 public:
  /// Seconds a counted press stays counted (and the hint shown).
  static constexpr float kResetSeconds = 1.0f;

  /// The template of the hint, a game path; the scene sets it as "hintLableGameObject".
  std::string hintLableTemplate = "UI/QuitHint";
  /// The hint's clone under "Canvas", made at creation; null when it could not be made.
  engine::Ref<engine::Node> hintLableGameObject;

  /// Clones the hint under "Canvas", keeping its layout.
  void Awake() override;
  /// Reacts to a back-key press of this frame.
  void Update() override;

  /// Presses counted now (0, 1, or 2 at the moment of quitting).
  int EscapeTimes() const { return mEscapeTimes; }

 private:
  void ShowHint();

  int mEscapeTimes = 0;
};
