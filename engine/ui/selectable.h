#pragma once
// The base of the widgets the player presses (buttons, toggles, input fields): whether it
// responds, and a colour tint on its target graphic for the normal, pressed and disabled states.

#include <string>

#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "engine/ui/pointer_events.h"

namespace engine::ui {

class Graphic;

class Selectable : public Component, public PointerDownHandler {
 public:
  /// False: the widget ignores the pointer and shows its disabled colour.
  bool interactable = true;
  /// Tints multiplied into the target graphic's colour in each state.
  Rgba normalColor{1.0f, 1.0f, 1.0f, 1.0f};
  Rgba pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Rgba disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  /// Seconds a tint change takes.
  float fadeDuration = 0.1f;
  /// The graphic the tints apply to, as a path below this node ("Background"); empty: the
  /// graphic on this node.
  std::string targetGraphic;

  bool Interactable() const { return interactable; }
  void SetInteractable(bool value) { interactable = value; }
  /// Responds now: interactable, active and enabled, and allowed by every canvas group above.
  bool IsInteractable() const;
  /// Held down by the pointer right now.
  bool IsPressed() const { return pressed_; }

  /// The graphic the tints apply to (resolved from targetGraphic once), or null.
  Graphic* TargetGraphic();
  void SetTargetGraphic(Graphic* graphic);

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 protected:
  /// The graphic at a path below this node ("" is this node), or null, logged once per path
  /// (warned remembers the path last warned about).
  Graphic* FindGraphic(const std::string& path, std::string& warned) const;

 private:
  Rgba StateColor() const;

  bool pressed_ = false;
  Ref<Graphic> target_;
  std::string resolvedPath_;
  std::string warnedPath_;
  // The tint fades linearly from fadeFrom_ to fadeGoal_ over fadeDuration.
  Rgba tint_{1.0f, 1.0f, 1.0f, 1.0f};
  Rgba fadeFrom_{1.0f, 1.0f, 1.0f, 1.0f};
  Rgba fadeGoal_{1.0f, 1.0f, 1.0f, 1.0f};
  float fadeElapsed_ = 0.0f;
};

}  // namespace engine::ui
