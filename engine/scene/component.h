#pragma once
// Components: the behaviour attached to nodes, called by the engine through a fixed lifecycle.
//
// Awake        when the component comes to life in an active hierarchy (at once for an active
//              node; at first activation otherwise)
// OnEnable     each time it becomes active and enabled; OnDisable each time it stops being so
// Start        once, before its first Update, in the update phase of the frame after it woke
// Update, LateUpdate   every frame while active and enabled
// OnDestroy    when it is removed at the end of the frame in which it (or its node) was destroyed

#include "engine/core/object.h"

namespace engine {

class Node;
class Transform;
class Engine;
class Collider;

/// Base of every behaviour. Derive, override the hooks you need, attach with Node::AddComponent.
class Component : public Object {
 public:
  ~Component() override = default;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  /// Update and LateUpdate as given here do nothing and tell the scene so: it stops calling
  /// them for this component, and a frame walks only the components that do something. An
  /// override must not call these.
  virtual void Update() { noUpdate_ = true; }
  virtual void LateUpdate() { noLateUpdate_ = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  /// Trigger contacts, delivered after each fixed physics step (see physics/).
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  /// Pointer presses on this node's collider, through the active camera.
  virtual void OnMouseDown() {}
  virtual void OnMouseDrag() {}
  virtual void OnMouseUp() {}

  Node& GetNode() const { return *node_; }
  Transform& GetTransform() const;
  /// The engine this component runs in.
  Engine& GetEngine() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled, awake and on a node active in the hierarchy: the hooks run.
  bool IsActiveAndEnabled() const { return liveHooks_ && !destroyPending_; }
  bool IsDestroyPending() const { return destroyPending_; }
  /// Counts deactivations and destruction; routines compare it to know their owner went away.
  unsigned LifeEpoch() const { return lifeEpoch_; }

 private:
  friend class Node;
  friend class Scene;
  Node* node_ = nullptr;
  bool enabled_ = true;
  bool awake_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool liveHooks_ = false;  // OnEnable delivered and OnDisable not yet
  bool destroyPending_ = false;
  unsigned lifeEpoch_ = 0;
  int registryIndex_ = -1;
  // The scene's lists of components to update and late-update: places, and whether the hook
  // turned out to be the empty one above.
  int updateIndex_ = -1;
  int lateUpdateIndex_ = -1;
  bool noUpdate_ = false;
  bool noLateUpdate_ = false;
};

}  // namespace engine
