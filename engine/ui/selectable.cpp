/*
 * Tints a widget's graphic to match its state. Pointer events only set pressed_; LateUpdate works
 * out the wanted colour each frame and starts a fade when it differs from the current goal.
 * Changes to interactable, a canvas group or the colours therefore need no notification.
 */
#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

namespace {

Rgba Toward(Rgba from, Rgba to, float t) {
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

}  // namespace

bool Selectable::IsInteractable() const {
  return interactable && IsActiveAndEnabled() && CanvasGroup::StateAt(GetNode()).interactable;
}

Graphic* Selectable::TargetGraphic() {
  // Looked up again while missing: code may add the graphic after the widget.
  if (!target_ || resolvedPath_ != targetGraphic) {
    resolvedPath_ = targetGraphic;
    target_ = FindGraphic(targetGraphic, warnedPath_);
  }
  return target_.Get();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
  // Marks the current path as resolved, so TargetGraphic keeps this graphic until targetGraphic
  // changes; after null it looks the path up again.
  resolvedPath_ = targetGraphic;
  target_ = graphic;
}

Graphic* Selectable::FindGraphic(const std::string& path, std::string& warned) const {
  const Node* node = path.empty() ? &GetNode() : GetNode().Find(path);
  Graphic* graphic = node ? node->GetComponent<Graphic>() : nullptr;
  if (!graphic && !path.empty() && warned != path) {
    warned = path;
    LogWarning("ui", "'" + GetNode().Name() + "': no graphic at '" + path + "'");
  }
  return graphic;
}

void Selectable::OnPointerDown(const PointerEvent&) {
  if (IsInteractable()) pressed_ = true;
}

// Does not ask IsInteractable, so a widget made uninteractable while held still lets go.
void Selectable::OnPointerUp(const PointerEvent&) { pressed_ = false; }

void Selectable::OnEnable() {
  tint_ = fadeFrom_ = fadeGoal_ = StateColor();
  // Counts the fade as finished, so the widget appears in its state's colour at once.
  fadeElapsed_ = fadeDuration;
  if (Graphic* g = TargetGraphic()) g->SetTint(tint_);
}

void Selectable::OnDisable() {
  pressed_ = false;
  // A widget switched off leaves its graphic as a plain picture.
  if (Graphic* g = target_.Get()) g->SetTint(normalColor);
}

void Selectable::LateUpdate() {
  const Rgba goal = StateColor();
  if (!(goal == fadeGoal_)) {
    // Starts from the tint shown now, so a press released mid-fade turns back without a jump.
    fadeFrom_ = tint_;
    fadeGoal_ = goal;
    fadeElapsed_ = 0.0f;
  }
  fadeElapsed_ += GetEngine().GetTime().deltaTime;
  // Halfway through a fade from 1 to 0.78, t = 0.5 gives 0.89. A duration of 0 switches at once.
  const float t = fadeDuration > 0.0f ? std::min(1.0f, fadeElapsed_ / fadeDuration) : 1.0f;
  tint_ = t >= 1.0f ? fadeGoal_ : Toward(fadeFrom_, fadeGoal_, t);
  if (Graphic* g = TargetGraphic()) g->SetTint(tint_);
}

Rgba Selectable::StateColor() const {
  if (!IsInteractable()) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

}  // namespace engine::ui
