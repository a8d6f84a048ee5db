#pragma once
// The base of every panel (page or dialog) the panel manager shows. A panel's template carries
// the panel component and a CanvasGroup on its root node.
//
// Lifecycle, called only by UIManager: OnEnter (shown on top), OnPause (covered by another
// panel), OnResume (on top again), OnExit (taken off the stack). The base operations only change
// two flags, each only when it differs:
//   enter: active, then interactable      pause: not interactable
//   resume: interactable                  exit: inactive, then not interactable
// Pages override the four operations, call the base (or make the same flag changes) and log
// name + "Enter", "Pause", "Resume" or "Exit" themselves.

#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/component.h"
#include "engine/tween/tween_handle.h"

namespace engine::ui {
class CanvasGroup;
}

class BasePanel : public engine::Component {
 public:
  /// The at-creation step: name and canvasGroup. A derived panel's Awake runs this first.
  void Awake() override;

  virtual void OnEnter();
  virtual void OnPause();
  virtual void OnResume();
  virtual void OnExit();

  /// The back key pressed while this panel is on top (UIManager::Back). The base takes the stack's
  /// way back (backToLast: the panel closed, the one below resumed). A page whose way on is a
  /// button of its own (close, continue, give up, play again) maps the key to that button's
  /// handler instead, and takes the press while that button is not shown yet. Returns whether
  /// the press was taken: false (nothing to close) lets the back-key listener count it towards
  /// quitting.
  virtual bool OnBack();
  /// The way back of the stack that made this panel (UIManager::BackToLastPanel), handed over
  /// when it makes it; false when there is nothing to close.
  std::function<bool()> backToLast;

  /// Whether the lot under the panels takes the player's presses while this panel is the top one
  /// (true for the home page alone). The panel stack reads it at every change
  /// (UIManager::LotTakesInput).
  bool letsLotPlay = false;

  /// What the panel left pending dies when it is taken off the stack: its own tweens (those bound
  /// to the panel component or its root node: its timers, fades and entry animations) and its
  /// routines. UIManager calls it right before OnExit. Tweens of the widgets below the root
  /// finish on their own; the next OnEnter lays the page out afresh.
  void StopTimers();

  /// Sets the panel node's own active flag, only when it differs.
  void SetPanelActive(bool isActive);
  /// Sets the canvas group's interactable flag, only when it differs.
  void SetPanelInteractable(bool isInteractable);

  /// The panel's class name followed by ">>" ("HomePage>>"), set at creation.
  const std::string& PanelName() const { return name; }
  /// The panel's class name: its registered component type name, else the C++ class name.
  std::string ClassName() const;

 protected:
  /// Fades the whole panel out over seconds, from where its alpha stands (1 for a page shown
  /// in full), taking no presses meanwhile, then runs done and lets presses through again (the
  /// panel is left transparent for the next entry to set).
  void FadeOutThen(float seconds, std::function<void()> done);
  /// Fades the whole panel (its canvas group's alpha) to alpha over seconds, from the alpha as it
  /// stands when the fade starts (after any delay set on it). The fade dies with the panel; a
  /// panel without a canvas group keeps the time and changes nothing.
  engine::TweenHandle FadeTo(float alpha, float seconds);
  /// Logs name followed by step ("HomePage>>Enter").
  void LogLifecycle(std::string_view step) const;

  /// The canvas group on the panel's own node: gates input to the whole panel; pages fade it.
  engine::ui::CanvasGroup* canvasGroup = nullptr;
  /// The class name followed by ">>".
  std::string name;
};
