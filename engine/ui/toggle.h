#pragma once
// A two-state switch: a click flips it; its graphic (a check mark, a lit dot) shows while on.

#include <string>

#include "engine/core/object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class Graphic;

class Toggle : public Selectable, public PointerClickHandler {
 public:
  /// The graphic shown while on, as a path below this node ("Checkmark").
  std::string graphic;
  /// Called with the new state whenever it changes (by a click or SetIsOn).
  UiEvent<bool> onValueChanged;

  bool IsOn() const { return isOn_; }
  /// Changes the state; listeners hear of a change.
  void SetIsOn(bool on);
  /// Changes the state without telling the listeners.
  void SetIsOnWithoutNotify(bool on);
  /// The graphic shown while on, or null.
  Graphic* OnGraphic();
  void SetOnGraphic(Graphic* g);

  void Awake() override;
  void OnPointerClick(const PointerEvent& event) override;

 private:
  void ShowState();

  bool isOn_ = true;
  bool awake_ = false;
  Ref<Graphic> graphic_;
  std::string resolvedGraphic_;
  std::string warnedGraphic_;
};

}  // namespace engine::ui
