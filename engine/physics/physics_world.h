#pragma once
// The physics world: the registry of active colliders, the fixed step that turns box overlaps
// into trigger events, and ray casts.
//
// A step, run by the engine every 0.02 s of frame time before pointer dispatch:
//   1. every registered, active and enabled collider counts as a world-space oriented box;
//   2. pairs with at least one trigger whose bounds overlap are proposed by the broadphase;
//   3. a pair counts when one of its nodes, or an ancestor, has a Rigidbody, when neither node is
//      the other or its ancestor, and when the boxes overlap (separating axes, oriented_box.h;
//      boxes that only touch, to within kTouchTolerance, do not);
//   4. enter / stay / exit events are collected, then delivered. Nothing a callback does changes
//      the step being delivered: colliders added, removed or moved by a callback count from the
//      next step on.
// No dynamics: bodies move only by their transforms.
//
// The cost follows what moves, not what exists. A collider is read (its box worked out) when it
// joins, when its node or an ancestor moves (the world listens to those nodes, MoveListener),
// when a Rigidbody above it comes or goes, and after Collider::Reshaped. Every other collider
// rests in a grid kept from step to step. A step reads the changed colliders, pairs them with
// each other through the broadphase grid (broadphase.h) and with the resting grid, and keeps the
// contacts of two resting colliders as they were, checking only that both still count. Exactly
// the pairs a full test of every collider would find come out, in the same order.

#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ray.h"
#include "engine/physics/broadphase.h"
#include "engine/physics/oriented_box.h"
#include "engine/scene/node.h"

namespace engine {

class Engine;
class Collider;

/// One ray-cast hit.
struct RaycastHit {
  Collider* collider = nullptr;  ///< the collider hit; its node is collider->GetNode()
  Vec3 point{0.0f};              ///< world point where the ray enters the collider
  float distance = 0.0f;         ///< from the ray origin, world units
  Vec3 normal{0.0f};             ///< unit world normal of the face the ray enters through
};

/// Layer mask of default ray casts: every layer but kIgnoreRaycastLayer.
inline constexpr unsigned kDefaultRaycastMask = ~(1u << kIgnoreRaycastLayer);
/// Layer mask with every layer, kIgnoreRaycastLayer included.
inline constexpr unsigned kAllLayersMask = ~0u;
/// A ray-cast length without limit.
inline constexpr float kUnlimitedDistance = std::numeric_limits<float>::infinity();

class PhysicsWorld final : public MoveListener {
 public:
  /// The engine owns one world; colliders find it through Engine::Physics().
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// One fixed step: overlaps, then enter / stay / exit delivered to the components on each
  /// collider's own node, each side receiving the other collider. Every step while a pair
  /// overlaps brings a stay, the first included (after its enter). Events go out in the order the
  /// pairs first touched; pairs that touch first in the same step go in registration order.
  /// An event reaches a component only while both colliders are still active and enabled.
  ///
  /// A collider that is disabled, deactivated or destroyed drops its pairs WITHOUT an exit event:
  /// the game destroys cars and pedestrians inside triggers and counts on not hearing of them
  /// again. Enabling it later starts afresh with an enter.
  void Step();

  /// Every collider the ray enters within maxDistance (world units) on the layers of mask, in
  /// registration order (the order colliders became active), NOT sorted by distance. Triggers are
  /// hit; a collider whose volume holds the ray's origin is left out, and so is a node on a layer
  /// outside 0..31. Each cast tests every
  /// registered collider: casts come a few per frame (pointer presses), so walking the grid of
  /// the last step would buy little and could miss colliders moved since.
  std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kUnlimitedDistance,
                                     unsigned mask = kDefaultRaycastMask) const;
  /// The nearest hit of RaycastAll; on equal distances the one registered first.
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kUnlimitedDistance,
                                    unsigned mask = kDefaultRaycastMask) const;

  /// Colliders registered now (active and enabled).
  int ColliderCount() const { return static_cast<int>(registry_.size()) - holes_; }
  /// Colliders the last step read again (joined, moved or reshaped); the rest rested.
  int MovingCount() const { return static_cast<int>(moving_.size()); }
  /// Pairs overlapping as of the last step.
  int ContactCount() const { return static_cast<int>(contacts_.size()); }
  /// Fixed steps run so far; tests count steps with it, not frames.
  long StepCount() const { return stepCount_; }
  /// The broadphase, for its cell size (default 4 world units; the resting grid follows it).
  BroadphaseGrid& Broadphase() { return broadphase_; }

  /// A node carrying colliders of this world moved: they are read again next step.
  void OnNodeMoved(Node& node) override;
  /// A Rigidbody on node came or went: the colliders at and below it are read again next step.
  void RigidbodyChanged(Node& node);

 private:
  friend class Collider;
  enum class EventKind : uint8_t { Enter, Stay, Exit };
  struct Contact {
    Ref<Collider> a, b;  // a registered before b
    uint32_t idA = 0, idB = 0;
    long touched = 0;  // last step that found the pair overlapping
  };
  struct Event {
    EventKind kind = EventKind::Stay;
    Ref<Collider> a, b;
    uint32_t idA = 0, idB = 0;
  };

  void Register(Collider& collider);
  void Unregister(Collider& collider);
  void Touch(Collider& collider);
  void Compact();
  void Gather();
  void PairWithResting(Collider& moving);
  void Consider(Collider& a, Collider& b);
  void AddResting(Collider& collider);
  void RemoveResting(Collider& collider);
  void ClearResting();
  bool Counts(Collider& a, Collider& b);
  bool HasRigidbody(Collider& collider);
  bool Live(const Ref<Collider>& collider, uint32_t id) const;
  void Deliver(const Event& event);
  void Send(EventKind kind, const Ref<Collider>& self, uint32_t selfId, const Ref<Collider>& other, uint32_t otherId);
  template <class Fn>
  void ForEachHit(const Ray& ray, float maxDistance, unsigned mask, Fn&& fn) const;

  std::vector<Collider*> registry_;  // registration order; null holes until the next step
  int holes_ = 0;
  uint32_t nextId_ = 0;
  long stepCount_ = 0;
  bool locked_ = false;
  BroadphaseGrid broadphase_;
  std::vector<Collider*> changed_;  // to read next step; null holes where one left the world
  std::vector<Collider*> moving_;   // read this step, in the order of proxies_
  std::vector<BroadphaseProxy> proxies_;
  std::vector<std::pair<int, int>> candidates_;
  // The resting colliders: grid cells (x, z packed) of the broadphase's cell size, and those
  // too large for the grid.
  std::unordered_map<uint64_t, std::vector<Collider*>> restingCells_;
  std::vector<Collider*> restingLarge_;
  float restingCellSize_ = 0.0f;
  std::vector<Contact> contacts_;  // in the order the pairs first touched
  std::unordered_map<uint64_t, size_t> contactIndex_;
  std::vector<Contact> fresh_;
  std::vector<Event> events_;
};

}  // namespace engine
