#pragma once
// Colliders: volumes on nodes that meet each other in the physics world (trigger events) and
// that ray casts hit (pointer presses on world objects).

#include <cstdint>

#include "engine/core/math.h"
#include "engine/physics/broadphase.h"
#include "engine/physics/oriented_box.h"
#include "engine/scene/component.h"

namespace engine {

class PhysicsWorld;

/// Base of the colliders. While active and enabled a collider is registered with its engine's
/// PhysicsWorld; disabling it, deactivating its node or destroying it takes it out again.
/// A subclass that overrides OnEnable or OnDisable must call these versions too.
///
/// The physics step reads a collider's volume and trigger flag when it joins the world and
/// again after its node (or an ancestor) moves; a collider that stays where it is costs the step
/// nothing. A change to those fields of a registered collider whose node does not move counts
/// from the step after a call to Reshaped().
class Collider : public Component {
 public:
  /// Leaves the physics world if the hooks never got the chance.
  ~Collider() override;

  /// A trigger reports contacts; a pair of two solid colliders never raises events.
  bool isTrigger = false;

  /// Tells the physics world that isTrigger or the volume's fields changed, so the next step
  /// reads them again (moving the node does that by itself).
  void Reshaped();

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

  // The world's record of the collider as the last step that read it saw it.
  OrientedBox box_;
  Vec3 boundsMin_{0.0f}, boundsMax_{0.0f};  // world bounds of box_
  bool trigger_ = false;                    // isTrigger as then
  GridCells cells_;                         // cells of the resting grid it covers
  bool resting_ = false;                    // in the world's resting grid
  int changedSlot_ = -1;                    // place in the world's list to read again, or -1
  long readStep_ = -1;                      // the step that last read it
  long rigidStep_ = -1;                     // the step rigid_ was looked up for
  bool rigid_ = false;                      // a Rigidbody on the node or an ancestor
};

/// A box in the node's local space, turned, scaled and moved with the node.
class BoxCollider : public Collider {
 public:
  Vec3 center{0.0f};  ///< local centre, node units
  Vec3 size{1.0f};    ///< local size along x, y, z, node units (a car: 2 x 1 x 3)

  OrientedBox WorldBox() const override;
};

}  // namespace engine
