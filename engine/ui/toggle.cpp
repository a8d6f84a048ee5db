/*
 * Keeps an on/off state and mirrors it in the enabled flag of a graphic, which is looked up by
 * path on first use; clicks pass through SetIsOn, so they notify listeners.
 */
#include "engine/ui/toggle.h"

#include "engine/ui/graphic.h"

namespace engine::ui {

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  SetIsOnWithoutNotify(on);
  onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  // Templates set the state before the children (and so the graphic) exist.
  if (awake_) ShowState();
}

Graphic* Toggle::OnGraphic() {
  // Looks again when the path has changed or the reference is empty.
  if ((!graphic_ || resolvedGraphic_ != graphic) && !graphic.empty()) {
    resolvedGraphic_ = graphic;
    graphic_ = FindGraphic(graphic, warnedGraphic_);
  }
  return graphic_.Get();
}

void Toggle::SetOnGraphic(Graphic* g) {
  resolvedGraphic_ = graphic;
  graphic_ = g;
  ShowState();
}

void Toggle::Awake() {
  awake_ = true;
  ShowState();
}

void Toggle::OnPointerClick(const PointerEvent&) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::ShowState() {
  if (Graphic* g = OnGraphic()) g->SetEnabled(isOn_);
}

}  // namespace engine::ui
