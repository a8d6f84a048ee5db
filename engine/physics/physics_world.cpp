#include "engine/physics/physics_world.h"
namespace engine {
void PhysicsWorld::Step() {}
std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray&, float, unsigned) { return std::nullopt; }
}  // namespace engine
