#pragma once
// A node of the scene tree: name, tag, active flag, transform, ordered children and components.
// Child order is part of the game's contract: pages address their widgets by child index.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"

namespace engine {

class Scene;

/// The built-in layer that ray casts skip by default.
inline constexpr int kIgnoreRaycastLayer = 2;

/// Told when the world placement of a node it listens to may have changed (the physics world
/// listens to the nodes that carry its colliders, so still ones cost it nothing).
class MoveListener {
 public:
  /// Called when node's world values go stale: its own local values, or an ancestor's, or its
  /// parent changed. Called once until the node's world values are next worked out, however many
  /// changes come in between. Must not change the tree.
  virtual void OnNodeMoved(Node& node) = 0;

 protected:
  ~MoveListener() = default;
};

class Node : public Object {
 public:
  Node(Scene& scene, std::string name);
  ~Node() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  /// Collision layer, 0..31; kIgnoreRaycastLayer keeps the node out of default ray casts.
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  /// The node's own flag, and the flag combined with every ancestor's.
  bool ActiveSelf() const { return active_; }
  bool ActiveInHierarchy() const;
  /// Changes the own flag; components below wake, enable or disable as the hierarchy changes.
  void SetActive(bool active);

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }
  Scene& GetScene() const { return scene_; }

  /// The parent node, or null for a scene root.
  Node* Parent() const;
  int ChildCount() const { return static_cast<int>(children_.size()); }
  /// The child at index i, or null (logged) when out of range.
  Node* GetChild(int i) const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  /// Moves the node under another parent (null: a scene root). With keepWorld the world placement
  /// is kept; otherwise the local values are kept.
  void SetParent(Node* parent, bool keepWorld = false);
  /// A descendant by a path of child names ("A/B/C"), inactive ones included, or null.
  Node* Find(std::string_view path) const;
  bool IsChildOf(const Node& ancestor) const;

  /// Adds a component; on an active node it wakes and enables at once.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    return static_cast<T*>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  Component* Attach(std::unique_ptr<Component> component);
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  /// This node first, then descendants depth first; inactive nodes only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
      if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Node* n = this; n; n = n->parent_)
      if (auto* t = n->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }

  bool IsDestroyPending() const { return destroyPending_; }
  /// Keeps a root node alive across scene loads.
  void SetPersistent(bool persistent) { persistent_ = persistent; }
  bool Persistent() const { return persistent_; }

  /// The one listener told when this node moves (MoveListener), or null.
  void SetMoveListener(MoveListener* listener) { moveListener_ = listener; }
  MoveListener* GetMoveListener() const { return moveListener_; }

 private:
  friend class Scene;
  friend class Transform;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const auto& child : children_) child->CollectInChildren(out, includeInactive);
  }

  Scene& scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_ = true;
  bool destroyPending_ = false;
  bool persistent_ = false;
  Node* parent_ = nullptr;
  MoveListener* moveListener_ = nullptr;
  Transform transform_{*this};
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
