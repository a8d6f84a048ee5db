/*
 * Combines the groups on a node and its ancestors into one state for drawing and input.
 */
#include "engine/ui/canvas_group.h"

#include <algorithm>
#include <vector>

#include "engine/scene/node.h"

namespace engine::ui {

GroupState CanvasGroup::Apply(const GroupState& above) const {
  const float own = std::clamp(alpha, 0.0f, 1.0f);
  if (ignoreParentGroups) return {own, interactable, blocksRaycasts};
  return {above.alpha * own, above.interactable && interactable, above.blocksRaycasts && blocksRaycasts};
}

GroupState CanvasGroup::StateAt(const Node& node) {
  std::vector<const CanvasGroup*> chain;
  for (const Node* n = &node; n; n = n->Parent())
    for (const CanvasGroup* g : n->GetComponents<CanvasGroup>())
      if (g->Enabled()) chain.push_back(g);
  GroupState state;
  // The chain was gathered from the node upwards, so it is applied in reverse, outermost first.
  // Nested alphas of 0.5 and 0.5 give 0.25.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) state = (*it)->Apply(state);
  return state;
}

}  // namespace engine::ui
