#include "engine/physics/collider.h"

#include "engine/physics/physics_world.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine {

Collider::~Collider() {
  // Normally OnDisable has run already; this covers a collider freed without its hooks.
  if (world_) world_->Unregister(*this);
}

void Collider::OnEnable() {
  // A scene built without an engine (tools, tree-only tests) has no world to join.
  if (!world_ && GetNode().GetScene().HasEngine()) GetEngine().Physics().Register(*this);
}

void Collider::OnDisable() {
  if (world_) world_->Unregister(*this);
}

void Collider::Reshaped() {
  if (world_) world_->Touch(*this);
}

OrientedBox BoxCollider::WorldBox() const { return MakeOrientedBox(GetTransform().LocalToWorld(), center, size); }

}  // namespace engine
