/*
 * Owns the node tree and drives its components from waking to destruction. RefreshHooks compares a
 * component's flags with the hooks already run and calls what is due; until the first Start it
 * also queues that Start for RunStartsAndUpdates. Destroy only marks and queues, and FlushDestroys
 * later runs the hooks and frees the objects. The component lists hold raw pointers and each
 * component stores its positions in them, so a slot is nulled at once but the lists are closed up
 * only in the flush.
 */
#include "engine/scene/scene.h"

#include <algorithm>
#include <cassert>

#include "engine/core/log.h"

namespace engine {

Scene::Scene(Engine* engine, AssetDatabase* assets)
    : engine_(engine), assets_(assets), root_(std::make_unique<Node>(*this, "<root>")) {}

Scene::~Scene() {
  // Let every live component say goodbye, then drop the tree.
  for (Node* root : Roots()) CallDestroyHooks(*root);
  // Explicit, because components_ and the queues are declared after root_ and would otherwise be
  // gone before the tree dies.
  root_.reset();
}

Engine& Scene::GetEngine() const {
  assert(engine_ && "this scene runs without an engine");
  return *engine_;
}

Node* Scene::CreateNode(std::string name, Node* parent) {
  Node* at = parent ? parent : root_.get();
  auto node = std::make_unique<Node>(*this, std::move(name));
  node->parent_ = at;
  Node* raw = node.get();
  at->children_.push_back(std::move(node));
  return raw;
}

// A copy, so callers can create or destroy roots while they loop over it. The null check covers
// calls made while the destructor's reset is freeing the tree, when root_ is already null.
std::vector<Node*> Scene::Roots() const {
  std::vector<Node*> out;
  if (!root_) return out;
  for (const auto& child : root_->children_) out.push_back(child.get());
  return out;
}

namespace {
Node* FindActiveByName(const Node& at, std::string_view name) {
  for (const auto& child : at.Children()) {
    if (!child->ActiveSelf()) continue;
    if (child->Name() == name) return child.get();
    if (Node* found = FindActiveByName(*child, name)) return found;
  }
  return nullptr;
}

void CollectTagged(const Node& at, std::string_view tag, std::vector<Node*>& out, bool firstOnly) {
  for (const auto& child : at.Children()) {
    if (!child->ActiveSelf()) continue;
    if (child->CompareTag(tag)) {
      out.push_back(child.get());
      if (firstOnly) return;
    }
    CollectTagged(*child, tag, out, firstOnly);
    // For firstOnly, out must start empty: a non-empty out is what stops the outer levels once a
    // deeper one has a match.
    if (firstOnly && !out.empty()) return;
  }
}
}  // namespace

Node* Scene::Find(std::string_view nameOrPath) const {
  const size_t slash = nameOrPath.find('/');
  if (slash == std::string_view::npos) return FindActiveByName(*root_, nameOrPath);
  const std::string_view first = nameOrPath.substr(0, slash);
  for (const auto& root : root_->children_) {
    if (root->Name() != first) continue;
    Node* found = root->Find(nameOrPath.substr(slash + 1));
    // Node::Find also returns inactive nodes, so such a hit is dropped and the next root of the
    // same name is tried.
    if (found && found->ActiveInHierarchy()) return found;
  }
  return nullptr;
}

Node* Scene::FindWithTag(std::string_view tag) const {
  std::vector<Node*> out;
  CollectTagged(*root_, tag, out, true);
  return out.empty() ? nullptr : out.front();
}

std::vector<Node*> Scene::FindAllWithTag(std::string_view tag) const {
  std::vector<Node*> out;
  CollectTagged(*root_, tag, out, false);
  return out;
}

void Scene::OnComponentAttached(Component& component) {
  component.registryIndex_ = static_cast<int>(components_.size());
  components_.push_back(&component);
  component.updateIndex_ = static_cast<int>(updaters_.size());
  updaters_.push_back(&component);
  component.lateUpdateIndex_ = static_cast<int>(lateUpdaters_.size());
  lateUpdaters_.push_back(&component);
}

void Scene::RefreshHooks(Component& c) {
  if (c.destroyPending_) return;
  Node& node = *c.node_;
  if (!c.awake_ && node.ActiveInHierarchy()) {
    // Set before the call, so a nested refresh from inside Awake doesn't wake it twice.
    c.awake_ = true;
    c.Awake();
  }
  // Worked out after Awake, which may itself have disabled, deactivated or destroyed the
  // component.
  const bool live = c.enabled_ && c.awake_ && !c.destroyPending_ && node.ActiveInHierarchy();
  if (live && !c.liveHooks_) {
    c.liveHooks_ = true;
    c.OnEnable();
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      pendingStarts_.emplace_back(&c);
    }
  } else if (!live && c.liveHooks_) {
    c.liveHooks_ = false;
    c.OnDisable();
  }
}

// nowActive only decides whether lifeEpoch_ moves on; RefreshHooks reads the real flags, so a hook
// that flips activity during the walk is respected by the components still to come.
void Scene::PropagateActivation(Node& node, bool nowActive) {
  // Collect first: hooks may change the tree while we walk it.
  std::vector<Ref<Node>> nodes;
  std::vector<Node*> stack{&node};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    nodes.emplace_back(n);
    // Pushed in reverse so that siblings A, B pop as A, B: a parent comes first, then its children
    // in order. Inactive children are left out, as their subtrees stay inactive either way.
    for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it)
      if ((*it)->active_) stack.push_back(it->get());
  }
  for (const Ref<Node>& ref : nodes) {
    Node* n = ref.Get();
    if (!n) continue;
    std::vector<Ref<Component>> comps(n->components_.begin(), n->components_.end());
    for (const Ref<Component>& cref : comps) {
      Component* c = cref.Get();
      if (!c) continue;
      if (!nowActive) ++c->lifeEpoch_;
      RefreshHooks(*c);
    }
  }
}

void Scene::WakeTree(Node& node) {
  if (node.ActiveInHierarchy()) PropagateActivation(node, true);
}

void Scene::RunStartsAndUpdates() {
  std::vector<Ref<Component>> starts;
  // Starts queued from inside a Start land in the emptied member and wait for the next frame.
  starts.swap(pendingStarts_);
  for (const Ref<Component>& ref : starts) {
    Component* c = ref.Get();
    if (!c) continue;
    // Cleared even when Start is skipped, or RefreshHooks would never queue it again.
    c->startQueued_ = false;
    if (c->started_ || !c->IsActiveAndEnabled()) continue;  // queued again when it is enabled
    c->started_ = true;
    c->Start();
  }
  const size_t count = updaters_.size();  // components added now update from the next frame
  // By index, since an Update that attaches components can reallocate the vector.
  for (size_t i = 0; i < count; ++i) {
    Component* c = updaters_[i];
    if (!c || !c->started_ || !c->IsActiveAndEnabled()) continue;
    c->Update();  // a destroy waits for the end of the frame, so c is still here after it
    updatersStale_ |= c->noUpdate_;
  }
}

void Scene::RunLateUpdates() {
  const size_t count = lateUpdaters_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = lateUpdaters_[i];
    if (!c || !c->started_ || !c->IsActiveAndEnabled()) continue;
    c->LateUpdate();
    updatersStale_ |= c->noLateUpdate_;
  }
}

void Scene::MarkDestroy(Node& node) {
  node.destroyPending_ = true;
  for (const auto& c : node.components_) c->destroyPending_ = true;
  for (const auto& child : node.children_) MarkDestroy(*child);
}

void Scene::Destroy(Node* node) {
  if (!node || node->destroyPending_) return;
  // Marking the whole subtree makes a later Destroy of anything inside it return early, so only
  // the top node is queued.
  MarkDestroy(*node);
  destroyNodes_.emplace_back(node);
}

void Scene::Destroy(Component* component) {
  if (!component || component->destroyPending_) return;
  component->destroyPending_ = true;
  destroyComponents_.emplace_back(component);
}

void Scene::DestroyNonPersistentRoots() {
  for (Node* root : Roots())
    if (!root->persistent_) Destroy(root);
}

void Scene::CallDestroyHooks(Component& c) {
  ++c.lifeEpoch_;
  if (c.liveHooks_) {
    c.liveHooks_ = false;
    c.OnDisable();
  }
  if (c.awake_) c.OnDestroy();
  if (c.registryIndex_ >= 0) {
    components_[static_cast<size_t>(c.registryIndex_)] = nullptr;
    c.registryIndex_ = -1;
    holes_ = true;
  }
  if (c.updateIndex_ >= 0) updaters_[static_cast<size_t>(c.updateIndex_)] = nullptr;
  if (c.lateUpdateIndex_ >= 0) lateUpdaters_[static_cast<size_t>(c.lateUpdateIndex_)] = nullptr;
  c.updateIndex_ = c.lateUpdateIndex_ = -1;
  updatersStale_ = true;
}

void Scene::CallDestroyHooks(Node& node) {
  node.destroyPending_ = true;
  std::vector<Ref<Component>> comps(node.components_.begin(), node.components_.end());
  for (const Ref<Component>& ref : comps)
    if (Component* c = ref.Get()) {
      c->destroyPending_ = true;
      CallDestroyHooks(*c);
    }
  std::vector<Ref<Node>> children(node.children_.begin(), node.children_.end());
  for (const Ref<Node>& child : children)
    if (Node* n = child.Get()) CallDestroyHooks(*n);
}

void Scene::Remove(Node& node) {
  auto& siblings = node.parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [&node](const auto& c) { return c.get() == &node; });
  if (it != siblings.end()) siblings.erase(it);
}

void Scene::FlushDestroys() {
  // OnDestroy may destroy more; keep going until nothing is pending.
  while (!destroyNodes_.empty() || !destroyComponents_.empty()) {
    std::vector<Ref<Component>> comps;
    // Swapped out first, so destroys requested by the hooks below collect in the empty member for
    // the next round.
    comps.swap(destroyComponents_);
    for (const Ref<Component>& ref : comps) {
      Component* c = ref.Get();
      if (!c) continue;
      CallDestroyHooks(*c);
      auto& list = c->node_->components_;
      list.erase(std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }));
    }
    std::vector<Ref<Node>> nodes;
    nodes.swap(destroyNodes_);
    // These hooks run before the first queued node is freed, so an OnDestroy can still reach the
    // other nodes queued with it. In the second loop a node already freed with its ancestor is
    // skipped.
    for (const Ref<Node>& ref : nodes)
      if (Node* n = ref.Get()) CallDestroyHooks(*n);
    for (const Ref<Node>& ref : nodes)
      if (Node* n = ref.Get()) Remove(*n);
  }
  if (holes_) {
    std::erase(components_, nullptr);
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->registryIndex_ = static_cast<int>(i);
    holes_ = false;
  }
  if (updatersStale_) {
    // Closes up in place, keeping order; kept never passes the read position. For example [a,
    // null, b, d], with b flagged as having no update, becomes [a, d] with indices 0 and 1, and b
    // gets -1, which CallDestroyHooks takes as not listed.
    auto compact = [](std::vector<Component*>& list, bool Component::*none, int Component::*index) {
      size_t kept = 0;
      for (Component* c : list) {
        if (!c) continue;
        if (c->*none) {
          c->*index = -1;
          continue;
        }
        c->*index = static_cast<int>(kept);
        list[kept++] = c;
      }
      list.resize(kept);
    };
    compact(updaters_, &Component::noUpdate_, &Component::updateIndex_);
    compact(lateUpdaters_, &Component::noLateUpdate_, &Component::lateUpdateIndex_);
    updatersStale_ = false;
  }
}

}  // namespace engine
