#pragma once
#include "engine/scene/component.h"
namespace engine {
/// Base of colliders; the physics helper fills this in.
class Collider : public Component {};
}  // namespace engine
