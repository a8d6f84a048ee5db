#pragma once
// A scroll view: dragging moves its content inside its viewport. Past the ends the content
// follows the finger less and less (elastic) and springs back on release, or stops (clamped);
// a flick keeps it moving, slowing down (inertia). The normalized position reads 0 with the
// content's left (bottom) edge at the viewport's, 1 with its right (top) edge at the viewport's.

#include <string>

#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_event.h"
#include "engine/ui/ui_rect.h"

namespace engine::ui {

class RectTransform;

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public Component, public DragHandler {
 public:
  /// The moving rect, as a path below this node ("Viewport/Content").
  std::string content;
  /// The visible window, as a path below this node; empty: this node.
  std::string viewport;
  bool horizontal = true;
  bool vertical = false;
  MovementType movementType = MovementType::Elastic;
  /// Elastic: seconds the content takes to spring back (about).
  float elasticity = 0.1f;
  /// Keep moving after a flick.
  bool inertia = true;
  /// The share of its speed a moving content keeps after one second: 0.135 stops a flick in
  /// about a second.
  float decelerationRate = 0.135f;

  /// A drag starts (the content still where it was) and ends (the content where the finger left
  /// it, before any spring or flick).
  UiEvent<> onBeginDrag;
  UiEvent<> onEndDrag;
  /// The normalized position changed (x, y).
  UiEvent<Vec2> onValueChanged;

  /// 0..1 while within the ends; beyond them while stretched.
  float HorizontalNormalizedPosition() const { return NormalizedPosition(0); }
  void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(0, value); }
  float VerticalNormalizedPosition() const { return NormalizedPosition(1); }
  void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(1, value); }
  /// Content speed, viewport units per second.
  Vec2 Velocity() const { return velocity_; }
  void StopMovement() { velocity_ = Vec2(0.0f); }
  bool IsDragging() const { return dragging_; }

  /// The rects named by content and viewport (resolved once), or null.
  RectTransform* Content() const;
  RectTransform* Viewport() const;

  /// Names for templates: "Unrestricted" / "Elastic" / "Clamped".
  std::string MovementTypeName() const;
  void SetMovementTypeName(std::string name);

  void OnBeginDrag(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnEndDrag(const PointerEvent& event) override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  bool Axis(int axis) const { return axis == 0 ? horizontal : vertical; }
  /// The content's box and the viewport's rect, both in the viewport's space.
  bool Bounds(UiRect& contentBox, UiRect& view) const;
  float NormalizedPosition(int axis) const;
  void SetNormalizedPosition(int axis, float value);
  /// The move that brings the content's lower-left corner from min back within the ends.
  Vec2 Overshoot(Vec2 min, const UiRect& contentBox, const UiRect& view) const;
  /// Moves the content by delta viewport units.
  void MoveContent(Vec2 delta);

  mutable Ref<RectTransform> content_;
  mutable Ref<RectTransform> viewport_;
  mutable std::string resolvedContent_, resolvedViewport_, warned_;
  bool dragging_ = false;
  Vec2 pointerStart_{0.0f};   // viewport space
  Vec2 contentStart_{0.0f};   // the content box's lower-left corner, viewport space
  Vec2 velocity_{0.0f};
  Vec2 lastMin_{0.0f};
  bool hasLast_ = false;
  Vec2 lastNormalized_{0.0f};
};

}  // namespace engine::ui
