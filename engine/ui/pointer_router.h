#pragma once
// One canvas's pointer state machine. On a press it finds the topmost graphic under the pointer
// and, from there upwards, the nodes that handle presses, clicks and drags; it then follows the
// press to its release: a drag starts past the canvas's threshold (and takes the press from a
// button under it), a click fires when the release lands on the pressed click handler.
// Events are delivered in the engine's pointer phase, before the frame's updates.

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/platform/input.h"
#include "engine/ui/pointer_events.h"

namespace engine {
class Node;
}

namespace engine::ui {

class Canvas;

class PointerRouter {
 public:
  explicit PointerRouter(Canvas& canvas) : canvas_(canvas) {}

  /// Routes this frame's pointer. covered: a canvas drawn above takes this frame's press.
  /// Returns true while the current press belongs to this canvas.
  bool Dispatch(const Input& input, bool covered = false);
  /// Ends the current press without a click: the press and drag handlers hear it end.
  void Cancel();

  /// The node that receives keyboard focus events now (an input field), or null.
  Node* Selected() const { return selected_.Get(); }
  /// Moves the focus (null: none), telling the old and the new select handlers.
  void Select(Node* node);
  /// Whether a press on this canvas is being followed, and whether it became a drag.
  bool Pressing() const { return pressing_; }
  bool Dragging() const { return dragging_; }

 private:
  PointerEvent Event(const PointerState& pointer) const;
  void Reset();

  Canvas& canvas_;
  bool pressing_ = false;
  bool dragging_ = false;
  bool clickable_ = false;
  Vec2 pressPosition_{0.0f};
  Vec2 lastPosition_{0.0f};
  Ref<Node> pressNode_;
  Ref<Node> clickNode_;
  Ref<Node> dragNode_;
  Ref<Node> selected_;
};

}  // namespace engine::ui
