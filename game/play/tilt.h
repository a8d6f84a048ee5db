#pragma once
// The short tilt that cars and props show when something runs into them.

#include "engine/core/math.h"
#include "engine/tween/tween_handle.h"

namespace engine {
class Node;
class TweenManager;
}  // namespace engine

/// Tilts node by the Euler angles (degrees, typically 5 to 10) about the world's axes, added to
/// the rotation it has when the tween starts, the shortest way over seconds. Worked in world
/// axes so the tilt reads the same on screen whatever the yaw of the node's parent; the node's
/// local rotation is what moves, so the tilt follows the parent if it turns meanwhile. The tween
/// dies with the node.
engine::TweenHandle TiltBy(engine::TweenManager& tweens, engine::Node& node, engine::Vec3 worldEulerDegrees,
                           float seconds);
