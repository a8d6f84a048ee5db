#pragma once
// The scene: the tree of nodes, the registry of live components, and the lifecycle phases the
// frame loop calls in order (starts and updates, late updates, deferred destroys).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/enabled_list.h"
#include "engine/core/object.h"
#include "engine/scene/node.h"

namespace engine {

class AssetDatabase;
class Engine;
class MissingAsset;

class Scene {
 public:
  /// engine may be null for a scene used on its own (tools, tests of the tree alone); assets is
  /// where templates are loaded from and problems with them reported (the engine's), or null.
  explicit Scene(Engine* engine = nullptr, AssetDatabase* assets = nullptr);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& GetEngine() const;
  bool HasEngine() const { return engine_ != nullptr; }
  /// The asset database templates of this scene come from; null for a scene on its own.
  AssetDatabase* Assets() const { return assets_; }

  /// The enabled missing-asset markers of this scene, in the order they were enabled (the
  /// renderer draws them without looking through the tree).
  EnabledList<MissingAsset>& MissingAssets() { return missingAssets_; }

  /// A new empty node, active, under parent (null: a scene root) at the end of its children.
  Node* CreateNode(std::string name, Node* parent = nullptr);
  /// The scene roots in sibling order.
  std::vector<Node*> Roots() const;
  /// An active node by name, or by a path from a root ("Canvas/Panel"); depth first, roots in order.
  Node* Find(std::string_view nameOrPath) const;
  /// The first active node with the tag, and all of them, depth first.
  Node* FindWithTag(std::string_view tag) const;
  std::vector<Node*> FindAllWithTag(std::string_view tag) const;

  /// Marks a node (and its subtree) or one component for removal at the end of the frame.
  /// Until then it stays where it is and look-ups still find it; its hooks stop running.
  void Destroy(Node* node);
  void Destroy(Component* component);
  /// Destroys every root that is not persistent (a scene load).
  void DestroyNonPersistentRoots();

  /// Frame phases, in the order the frame loop calls them.
  void RunStartsAndUpdates();
  void RunLateUpdates();
  void FlushDestroys();

  /// Calls Awake / OnEnable / OnDisable on a subtree whose active-in-hierarchy state changed.
  void PropagateActivation(Node& node, bool nowActive);
  /// Component bookkeeping used by Node.
  void OnComponentAttached(Component& component);
  void RefreshHooks(Component& component);

  /// While held, new components and activation changes wait; Instantiate builds a whole tree with
  /// its fields set before any Awake, then wakes it with WakeTree.
  void HoldLifecycle() { ++holds_; }
  void ReleaseLifecycle() { --holds_; }
  bool LifecycleHeld() const { return holds_ > 0; }
  /// Wakes and enables a freshly built subtree when it is active in the hierarchy.
  void WakeTree(Node& node);

  /// Number of live nodes and components (those waiting for the end-of-frame destroy included);
  /// benchmarks and tests read them.
  int NodeCount() const { return nodeCount_ - 1; }  // the hidden root is not counted
  int ComponentCount() const { return static_cast<int>(components_.size()); }

 private:
  friend class Node;
  void MarkDestroy(Node& node);
  void Remove(Node& node);
  void CallDestroyHooks(Node& node);
  void CallDestroyHooks(Component& component);

  Engine* engine_ = nullptr;
  AssetDatabase* assets_ = nullptr;
  // Before root_: the markers in the tree leave it while they die.
  EnabledList<MissingAsset> missingAssets_;
  // Nodes alive, the hidden root included; each node counts itself in and out. Declared before
  // root_, which is the first to count.
  int nodeCount_ = 0;
  std::unique_ptr<Node> root_;
  std::vector<Component*> components_;  // creation order; null holes are compacted after destroys
  // The components whose Update (LateUpdate) may do something, in creation order: those found to
  // have the empty one leave, like the destroyed, when the frame's destroys are flushed.
  std::vector<Component*> updaters_;
  std::vector<Component*> lateUpdaters_;
  bool updatersStale_ = false;
  std::vector<Ref<Component>> pendingStarts_;
  std::vector<Ref<Node>> destroyNodes_;
  std::vector<Ref<Component>> destroyComponents_;
  bool holes_ = false;
  int holds_ = 0;
};

}  // namespace engine
