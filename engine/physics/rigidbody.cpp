#include "engine/physics/rigidbody.h"

#include "engine/physics/physics_world.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine {

// Which pairs raise events depends on the flag; still colliders are not looked at again by
// themselves, so the world is told.
void Rigidbody::OnEnable() {
  if (GetNode().GetScene().HasEngine()) GetEngine().Physics().RigidbodyChanged(GetNode());
}

void Rigidbody::OnDisable() {
  if (GetNode().GetScene().HasEngine()) GetEngine().Physics().RigidbodyChanged(GetNode());
}

}  // namespace engine
