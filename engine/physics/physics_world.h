#pragma once
#include <optional>
#include "engine/core/ray.h"
namespace engine {
class Engine;
class Collider;
struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{0.0f};
  float distance = 0.0f;
};
/// Layer mask of default ray casts: every layer but kIgnoreRaycastLayer.
inline constexpr unsigned kDefaultRaycastMask = ~(1u << 2);
class PhysicsWorld {
 public:
  explicit PhysicsWorld(Engine& engine) : engine_(engine) {}
  /// One fixed step: overlaps, then enter / stay / exit dispatched to the colliders' nodes.
  void Step();
  /// The nearest hit along the ray within maxDistance.
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = 1e30f, unsigned mask = kDefaultRaycastMask);
 private:
  Engine& engine_;
};
}  // namespace engine
