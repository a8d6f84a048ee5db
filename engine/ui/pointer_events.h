#pragma once
// The pointer events the UI delivers to components, and the interfaces a component implements
// to receive them. A component may implement any of them beside Component; every enabled
// component of the receiving node that implements an interface gets the event.
//
// Which node receives: the topmost graphic under the pointer is found, then, for each kind of
// event, the nearest node from it upwards that has an enabled handler of that kind. A click is a
// press and a release over the same click handler with no drag in between.

#include "engine/core/math.h"

namespace engine::ui {

class Canvas;

/// One pointer event, in screen pixels (origin bottom-left).
struct PointerEvent {
  Vec2 position{0.0f};       ///< where the pointer is now
  Vec2 delta{0.0f};          ///< movement since the last event
  Vec2 pressPosition{0.0f};  ///< where the press went down
  Canvas* canvas = nullptr;  ///< the canvas delivering the event
};

/// Press and release over the node (or a graphic below it).
class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEvent& event) = 0;
  /// The press ended: released anywhere, or taken over by a drag of another node.
  virtual void OnPointerUp(const PointerEvent& event) = 0;
};

class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEvent& event) = 0;
};

/// A drag starts once a press has moved past the canvas's drag threshold.
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnBeginDrag(const PointerEvent& event) = 0;
  virtual void OnDrag(const PointerEvent& event) = 0;
  virtual void OnEndDrag(const PointerEvent& event) = 0;
};

/// Keyboard focus: a press selects the nearest select handler under it and deselects the last.
class SelectHandler {
 public:
  virtual ~SelectHandler() = default;
  virtual void OnSelect() = 0;
  virtual void OnDeselect() = 0;
};

}  // namespace engine::ui
