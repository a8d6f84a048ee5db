/*
 * Turns the pointer state into press, drag, click and selection calls on nodes. A press on a
 * graphic fixes the nodes that will receive each kind of event, and later Dispatch calls follow
 * that gesture until release or Cancel. Nodes are held through Ref, since handlers may remove them
 * midway. Selection is kept apart from the gesture and outlives it.
 */
#include "engine/ui/pointer_router.h"

#include <vector>

#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

namespace {

template <class Handler>
bool HasHandler(const Node& node) {
  for (const auto& c : node.Components())
    if (dynamic_cast<Handler*>(c.get()) && c->IsActiveAndEnabled()) return true;
  return false;
}

// The nearest node from start upwards with an enabled handler of that kind.
template <class Handler>
Node* FindHandler(Node* start) {
  for (Node* n = start; n; n = n->Parent())
    if (HasHandler<Handler>(*n)) return n;
  return nullptr;
}

// Calls fn on every enabled handler of that kind on the node. Handlers may change the tree, so
// they are gathered first and skipped once gone.
template <class Handler, class Fn>
void Send(const Ref<Node>& target, Fn&& fn) {
  Node* node = target.Get();
  if (!node) return;
  std::vector<Ref<Component>> comps;
  for (const auto& c : node->Components())
    if (dynamic_cast<Handler*>(c.get())) comps.emplace_back(c.get());
  for (const Ref<Component>& ref : comps) {
    Component* c = ref.Get();
    // Checked right before each call, because an earlier handler may have disabled this one.
    if (c && c->IsActiveAndEnabled()) fn(*dynamic_cast<Handler*>(c));
  }
}

}  // namespace

PointerEvent PointerRouter::Event(const PointerState& pointer) const {
  // The delta is measured from lastPosition_, so an event must be built before that is moved on.
  return {pointer.position, pointer.position - lastPosition_, pressPosition_, &canvas_};
}

bool PointerRouter::Dispatch(const Input& input, bool covered) {
  const PointerState& pointer = input.Pointer();
  if (pointer.pressed) {
    // A press whose release was never seen ends before the new one starts.
    Cancel();
    Graphic* hit = covered ? nullptr : canvas_.Raycast(pointer.position);
    Node* hitNode = hit ? &hit->GetNode() : nullptr;
    // Runs even when nothing was hit, so a press on empty space or a covered canvas deselects the
    // current node.
    Select(FindHandler<SelectHandler>(hitNode));
    if (hitNode) {
      pressing_ = true;
      clickable_ = true;
      pressPosition_ = lastPosition_ = pointer.position;
      pressNode_ = FindHandler<PointerDownHandler>(hitNode);
      clickNode_ = FindHandler<PointerClickHandler>(hitNode);
      dragNode_ = FindHandler<DragHandler>(hitNode);
      const PointerEvent e = Event(pointer);
      Send<PointerDownHandler>(pressNode_, [&](PointerDownHandler& h) { h.OnPointerDown(e); });
    }
  }
  if (!pressing_) return false;

  if (pointer.position != lastPosition_ || pointer.released) {
    const PointerEvent e = Event(pointer);
    // Distance counts from the press point, not the last move: with a threshold of 10, two moves
    // of 6 in one direction start the drag at 12.
    if (!dragging_ && dragNode_ && glm::length(pointer.position - pressPosition_) >= canvas_.dragThreshold) {
      dragging_ = true;
      // A drag is never a click; a button under a scroll view lets go of its press.
      clickable_ = false;
      Send<DragHandler>(dragNode_, [&](DragHandler& h) { h.OnBeginDrag(e); });
      // A node that handles both press and drag keeps its press until release. Another press node
      // gets its OnPointerUp now and is cleared, so the release does not send a second one.
      if (pressNode_.Get() != dragNode_.Get()) {
        Send<PointerDownHandler>(pressNode_, [&](PointerDownHandler& h) { h.OnPointerUp(e); });
        pressNode_ = Ref<Node>();
      }
    }
    if (dragging_ && e.delta != Vec2(0.0f)) Send<DragHandler>(dragNode_, [&](DragHandler& h) { h.OnDrag(e); });
    lastPosition_ = pointer.position;
  }

  if (pointer.released) {
    // lastPosition_ has already caught up, so the release events carry a zero delta.
    const PointerEvent e = Event(pointer);
    Send<PointerDownHandler>(pressNode_, [&](PointerDownHandler& h) { h.OnPointerUp(e); });
    if (clickable_ && clickNode_) {
      // Compares handlers, not graphics: pressing a button's icon and releasing on its label still
      // clicks when both lead up to the same node.
      Graphic* hit = canvas_.Raycast(pointer.position);
      if (hit && FindHandler<PointerClickHandler>(&hit->GetNode()) == clickNode_.Get())
        Send<PointerClickHandler>(clickNode_, [&](PointerClickHandler& h) { h.OnPointerClick(e); });
    }
    if (dragging_) Send<DragHandler>(dragNode_, [&](DragHandler& h) { h.OnEndDrag(e); });
    Reset();
  }
  // True from the press through the release frame, which tells the caller that this canvas has the
  // pointer.
  return true;
}

void PointerRouter::Cancel() {
  if (!pressing_) return;
  const PointerEvent e{lastPosition_, Vec2(0.0f), pressPosition_, &canvas_};
  const Ref<Node> press = pressNode_, drag = dragNode_;
  const bool dragging = dragging_;
  // The state is copied and cleared before anything is sent, so a handler that calls Cancel again
  // finds no press to end. No click is sent.
  Reset();
  Send<PointerDownHandler>(press, [&](PointerDownHandler& h) { h.OnPointerUp(e); });
  if (dragging) Send<DragHandler>(drag, [&](DragHandler& h) { h.OnEndDrag(e); });
}

void PointerRouter::Reset() {
  pressing_ = dragging_ = clickable_ = false;
  pressNode_ = clickNode_ = dragNode_ = Ref<Node>();
}

void PointerRouter::Select(Node* node) {
  // Pressing the selected node again sends neither call.
  if (selected_.Get() == node) return;
  const Ref<Node> old = selected_;
  selected_ = node;
  Send<SelectHandler>(old, [](SelectHandler& h) { h.OnDeselect(); });
  Send<SelectHandler>(selected_, [](SelectHandler& h) { h.OnSelect(); });
}

}  // namespace engine::ui
