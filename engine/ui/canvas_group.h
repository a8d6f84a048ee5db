#pragma once
// Fades and gates a whole subtree of the UI: its alpha multiplies every graphic below it, and
// its flags turn off input for every widget below it. Groups nest: alphas multiply and flags
// combine with AND, unless a group ignores the groups above it.

#include "engine/scene/component.h"

namespace engine {
class Node;
}

namespace engine::ui {

/// What the groups above a node (and on it) leave of drawing and input there.
struct GroupState {
  float alpha = 1.0f;           ///< multiplied into every colour drawn
  bool interactable = true;     ///< widgets respond to the pointer
  bool blocksRaycasts = true;   ///< graphics catch the pointer at all
};

class CanvasGroup : public Component {
 public:
  /// 0 (invisible) .. 1; an invisible group still catches the pointer while it blocks raycasts.
  float alpha = 1.0f;
  /// False: no widget below responds (a paused panel).
  bool interactable = true;
  /// False: the pointer passes through every graphic below to what lies beneath.
  bool blocksRaycasts = true;
  /// True: the groups above this one are not taken into account.
  bool ignoreParentGroups = false;

  /// The state one level further down: this group applied to the state of the level above.
  GroupState Apply(const GroupState& above) const;
  /// The state at a node from every enabled group on it and above it.
  static GroupState StateAt(const Node& node);
};

}  // namespace engine::ui
