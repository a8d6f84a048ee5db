/*
 * Keeps a node's place in the tree and its active state. A node is owned by its parent's child
 * vector while parent_ is a plain back pointer, so a move has to transfer the owning pointer and
 * rewrite parent_ together. When a change flips the active-in-hierarchy state, the scene is told
 * to run component hooks, unless its lifecycle is held.
 */
#include "engine/scene/node.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/scene.h"

namespace engine {

Node::Node(Scene& scene, std::string name) : scene_(scene), name_(std::move(name)) { ++scene_.nodeCount_; }

Node::~Node() {
  // Children first, then components, so no component outlives the nodes it may point into.
  children_.clear();
  components_.clear();
  --scene_.nodeCount_;
}

Node* Node::Parent() const {
  return parent_ && parent_->parent_ ? parent_ : nullptr;  // the hidden scene root has no parent
}

bool Node::ActiveInHierarchy() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->active_) return false;
  return true;
}

void Node::SetActive(bool active) {
  if (active_ == active) return;
  // An inactive ancestor masks the own flag, so the state is compared on both sides of the write:
  // under an inactive parent both reads give false and no hook runs.
  const bool was = ActiveInHierarchy();
  active_ = active;
  const bool now = ActiveInHierarchy();
  if (was != now && !scene_.LifecycleHeld()) scene_.PropagateActivation(*this, now);
}

Node* Node::GetChild(int i) const {
  if (i < 0 || i >= ChildCount()) {
    LogWarning("scene", "GetChild(" + std::to_string(i) + ") out of range on '" + name_ + "'");
    return nullptr;
  }
  return children_[static_cast<size_t>(i)].get();
}

int Node::SiblingIndex() const {
  if (!parent_) return 0;
  const auto& siblings = parent_->children_;
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return static_cast<int>(i);
  return 0;
}

void Node::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  const int from = SiblingIndex();
  // Out-of-range requests land on the nearest end: with 4 children, 9 becomes 3 and -1 becomes 0.
  const int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
  if (from == to) return;
  auto self = std::move(siblings[static_cast<size_t>(from)]);
  siblings.erase(siblings.begin() + from);
  // The target index counts positions after the erase: moving A in [A, B, C] to 2 leaves [B, C],
  // and the insert gives [B, C, A].
  siblings.insert(siblings.begin() + to, std::move(self));
}

void Node::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
}

bool Node::IsChildOf(const Node& ancestor) const {
  for (const Node* n = this; n; n = n->parent_)
    if (n == &ancestor) return true;
  return false;
}

void Node::SetParent(Node* parent, bool keepWorld) {
  Node* target = parent ? parent : scene_.root_.get();
  if (target == parent_) return;
  // IsChildOf also accepts the node itself, so both a self-parent and a descendant are refused;
  // either would make a cycle.
  if (target->IsChildOf(*this)) {
    LogError("scene", "SetParent would make '" + name_ + "' its own ancestor");
    return;
  }
  const Vec3 worldPos = transform_.Position();
  const Quat worldRot = transform_.Rotation();
  const Vec3 worldScale = transform_.LossyScale();
  const bool was = ActiveInHierarchy();

  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
  // This local holds ownership between the two lists; otherwise the erase would delete the node in
  // the middle of its own method.
  std::unique_ptr<Node> self = std::move(*it);
  siblings.erase(it);
  parent_ = target;
  target->children_.push_back(std::move(self));
  transform_.Invalidate();

  if (keepWorld) {
    transform_.SetPosition(worldPos);
    transform_.SetRotation(worldRot);
    const Vec3 parentScale = Parent() ? Parent()->GetTransform().LossyScale() : Vec3(1.0f);
    transform_.SetLocalScale(worldScale / parentScale);
  }
  const bool now = ActiveInHierarchy();
  if (was != now && !scene_.LifecycleHeld()) scene_.PropagateActivation(*this, now);
}

// Only the first child matching each part is followed, with no backtracking. An empty path gives
// null.
Node* Node::Find(std::string_view path) const {
  const Node* at = this;
  while (!path.empty() && at) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Node* next = nullptr;
    for (const auto& child : at->children_)
      if (child->name_ == part) {
        next = child.get();
        break;
      }
    at = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Node*>(at == this ? nullptr : at);
}

Component* Node::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->node_ = this;
  components_.push_back(std::move(component));
  scene_.OnComponentAttached(*c);
  if (!scene_.LifecycleHeld()) scene_.RefreshHooks(*c);
  return c;
}

}  // namespace engine
