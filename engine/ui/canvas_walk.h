#pragma once
// The walk shared by drawing and pointer routing: a canvas's active nodes in drawing order
// (a node before its children, children in sibling order, so later means on top), each with the
// canvas-group state and the clip rect in force there.

#include "engine/scene/node.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_rect.h"

namespace engine::ui {

struct WalkState {
  GroupState group;
  /// Screen pixels; everything drawn or hit lies inside.
  UiRect clip{Vec2(-1e6f), Vec2(2e6f)};
};

/// Calls visit(node, state) for node and every active descendant, in drawing order.
template <class Visit>
void WalkCanvas(const Node& node, const WalkState& above, Visit&& visit) {
  if (!node.ActiveSelf() || node.IsDestroyPending()) return;
  WalkState state = above;
  bool masks = false;
  for (const auto& c : node.Components()) {
    if (!c->Enabled() || c->IsDestroyPending()) continue;
    if (const auto* group = dynamic_cast<const CanvasGroup*>(c.get())) state.group = group->Apply(state.group);
    if (dynamic_cast<const RectMask*>(c.get())) masks = true;
  }
  visit(node, state);
  if (masks)
    if (const auto* rt = node.GetComponent<RectTransform>()) state.clip = state.clip.Intersect(rt->ScreenBounds());
  for (const auto& child : node.Children()) WalkCanvas(*child, state, visit);
}

}  // namespace engine::ui
