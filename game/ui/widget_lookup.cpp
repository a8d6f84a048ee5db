/*
 * Searches node trees by name, depth first, for layout wiring and for tapping buttons.
 */
#include "game/ui/widget_lookup.h"

#include "engine/ui/button.h"

engine::Node* FindDescendant(const engine::Node& root, std::string_view name) {
  for (const auto& child : root.Children()) {
    // Skips the whole subtree of a node about to be destroyed, so a replacement of the same name
    // is found instead.
    if (child->IsDestroyPending()) continue;
    if (child->Name() == name) return child.get();
    if (engine::Node* found = FindDescendant(*child, name)) return found;
  }
  return nullptr;
}

engine::Node* FindLayoutNode(const engine::Node& root, std::string_view name) {
  engine::Node* node = FindDescendant(root, name);
  if (!node) engine::LogWarning("ui", "layout '" + root.Name() + "' has no node '" + std::string(name) + "'");
  return node;
}

engine::ui::Button* FindActiveButton(const engine::Node& root, std::string_view name) {
  // An inactive node ends the search of its whole branch.
  if (!root.ActiveInHierarchy()) return nullptr;
  // A matching node without a button does not stop the search; its children are still tried.
  if (root.Name() == name)
    if (auto* button = root.GetComponent<engine::ui::Button>()) return button;
  for (const auto& child : root.Children())
    if (engine::ui::Button* button = FindActiveButton(*child, name)) return button;
  return nullptr;
}
