#pragma once
// Finding the widgets of a panel's layout by node name. A page names the nodes of its template
// after the fields that hold them ("reStartBtn"), so its Awake can pick them up.

#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/scene/node.h"

namespace engine::ui {
class Button;
}

/// The first node named name below root (root itself excluded), depth first in child order,
/// inactive nodes included; null when there is none.
engine::Node* FindDescendant(const engine::Node& root, std::string_view name);

/// The component T on the node named name below root. Null, with a warning naming the layout,
/// when the node or its component is missing.
template <class T>
T* FindWidget(const engine::Node& root, std::string_view name) {
  engine::Node* node = FindDescendant(root, name);
  T* widget = node ? node->GetComponent<T>() : nullptr;
  if (!widget)
    engine::LogWarning(
        "ui", "layout '" + root.Name() + "' has no " + (node ? "widget on " : "node ") + "'" + std::string(name) + "'");
  return widget;
}

/// The node named name below root; null, with a warning naming the layout, when missing.
engine::Node* FindLayoutNode(const engine::Node& root, std::string_view name);

/// The button on the active node named name in root's tree (root included), as a player could
/// press it; null when there is none. Used by the driver and the tests to tap by name.
engine::ui::Button* FindActiveButton(const engine::Node& root, std::string_view name);

/// Shows or hides a layout node; a node the layout lacks (null, already warned about) is skipped.
inline void SetShown(engine::Node* node, bool shown) {
  if (node) node->SetActive(shown);
}
/// Shows or hides the node a widget sits on; null is skipped.
inline void SetShown(engine::Component* widget, bool shown) {
  if (widget) widget->GetNode().SetActive(shown);
}
