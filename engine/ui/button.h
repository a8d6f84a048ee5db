#pragma once
// A button: a click (press and release over it) calls its listeners while it is interactable.

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class Button : public Selectable, public PointerClickHandler {
 public:
  /// Called on each click, in the order the listeners were added.
  UiEvent<> onClick;

  void OnPointerClick(const PointerEvent& event) override;
};

}  // namespace engine::ui
