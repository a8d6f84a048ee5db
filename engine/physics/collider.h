#pragma once
// Colliders: volumes on nodes that meet each other in the physics world (trigger events) and
// that ray casts hit (pointer presses on world objects).

#include <cstdint>

#include "engine/core/math.h"
#include "engine/physics/oriented_box.h"
#include "engine/scene/component.h"

namespace engine {

class PhysicsWorld;

/// Base of the colliders. While active and enabled a collider is registered with its engine's
/// PhysicsWorld; disabling it, deactivating its node or destroying it takes it out again.
/// A subclass that overrides OnEnable or OnDisable must call these versions too.
class Collider : public Component {
 public:
  /// Leaves the physics world if the hooks never got the chance.
  ~Collider() override;

  /// A trigger reports contacts; a pair of two solid colliders never raises events.
  bool isTrigger = false;

  /// Registers with the engine's physics world.
  void OnEnable() override;
  /// Leaves the physics world; its pairs end without an exit event (see PhysicsWorld::Step).
  void OnDisable() override;

  /// The collider's volume in world space as its node stands now.
  virtual OrientedBox WorldBox() const = 0;
  /// Whether the collider is registered with a physics world (it is active and enabled).
  bool IsRegistered() const { return world_ != nullptr; }

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  int slot_ = -1;    // index in the world's registry
  uint32_t id_ = 0;  // registration number; a re-registered collider gets a new one
};

/// A box in the node's local space, turned, scaled and moved with the node.
class BoxCollider : public Collider {
 public:
  Vec3 center{0.0f};  ///< local centre, node units
  Vec3 size{1.0f};    ///< local size along x, y, z, node units (a car: 2 x 1 x 3)

  OrientedBox WorldBox() const override;
};

}  // namespace engine
