/*
 * Turns a car's contact into a short wobble: the trigger passes on the offset from car to prop,
 * and BeHit reduces it to a single axis and gives child 0 a tilt that plays forward and back.
 */
#include "game/play/prop.h"

#include <cmath>

#include "engine/physics/collider.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/tween/tween_manager.h"
#include "game/play/tilt.h"

using engine::Vec3;

void Prop::OnTriggerEnter(engine::Collider& other) {
  if (!other.GetNode().CompareTag("Car")) return;
  BeHit(GetTransform().Position() - other.GetNode().GetTransform().Position());
}

void Prop::BeHit(Vec3 direction) {
  if (!canAnimation) return;
  // Yaws read back from a rotation carry float noise: 0 may come back as 359.99997.
  const float yaw = std::fmod(GetTransform().EulerAngles().y, 360.0f);
  const bool unturned = yaw < 0.01f || yaw > 360.0f - 0.01f;
  Vec3 v;
  if (std::fabs(direction.z) > std::fabs(direction.x))
    v = Vec3(direction.z, 0.0f, 0.0f);
  else if (unturned)
    v = Vec3(direction.x, 0.0f, 0.0f);
  else
    v = Vec3(0.0f, 0.0f, -direction.x);
  const float length = glm::length(v);
  // A zero vector has no direction and would divide by zero below.
  if (length == 0.0f || GetNode().ChildCount() == 0) return;
  // Only one component of v is non-zero, so dividing by the length keeps just its sign: direction
  // (1, 0, -3) gives v = (-3, 0, 0) and a tilt of (-5, 0, 0) degrees.
  TiltBy(GetEngine().Tweens(), *GetNode().GetChild(0), v / length * 5.0f, 0.2f).SetLoops(2, engine::LoopType::Yoyo);
}
