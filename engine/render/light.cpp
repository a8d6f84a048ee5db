/*
 * Keeps an enabled light in its engine's draw list until it is disabled, and derives the light's
 * direction from the node's transform on each call.
 */
#include "engine/render/light.h"

#include "engine/runtime/draw_lists.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

namespace engine {

void Light::OnEnable() {
  if (GetNode().GetScene().HasEngine()) GetEngine().Drawn().lights.Add(this, listed_);
}

void Light::OnDisable() { listed_.Leave(); }

Vec3 Light::Direction() const { return glm::normalize(GetTransform().Forward()); }

}  // namespace engine
