// Contacts with cars and props: the knock-back and the reactions.
#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/render/animation_clip_player.h"
#include "engine/render/particle_burst.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/tween/tween_manager.h"
#include "game/audio/audio_manager.h"
#include "game/play/car.h"
#include "game/play/level_events.h"
#include "game/play/tilt.h"

using engine::Vec3;

namespace {

/// The engine's vector equality: closer than 0.00001.
bool SamePoint(Vec3 a, Vec3 b) {
  const Vec3 d = a - b;
  return glm::dot(d, d) < 1e-10f;
}

/// Whole cells of a slide of length `along` that end clear of what the slide met. A car's box
/// leaves 0.15 of its cells free at each end and scenery 0 to 0.05 of its cell, so a slide meets
/// a blocker at least 0.15 past its last free whole cell and is seen within a frame's slide (a
/// quarter cell) more: the tenth taken off keeps rounding at the least depth from losing a cell.
/// From deeper in, the retreat, re-aimed every step of the contact, comes to a whole cell that
/// still meets the blocker and is sent on to the one before.
float FreeCells(float along) { return std::max(0.0f, std::floor(std::abs(along) - 0.1f)); }

/// Where a contact sends the car back to: the last free cell of its slide since it last rested at
/// rest, so it lies on the lot's cells as at the start (none when it has not moved).
Vec3 RestAfterContact(Vec3 rest, Vec3 position) {
  const Vec3 m = position - rest;
  if (m.x != 0.0f) return rest + Vec3(std::copysign(FreeCells(m.x), m.x), 0.0f, 0.0f);
  if (m.z != 0.0f) return rest + Vec3(0.0f, 0.0f, std::copysign(FreeCells(m.z), m.z));
  return position;
}

}  // namespace

void Car::OnTriggerStay(engine::Collider& other) {
  if (isInRoad) return;
  engine::Node& otherNode = other.GetNode();
  if (!otherNode.CompareTag("Car") && !otherNode.CompareTag("Prop")) return;

  LevelEvents::Get().carTouched.Invoke(*this);
  canMove = false;
  const Vec3 position = GetTransform().Position();
  const Vec3 r = position - otherNode.GetTransform().Position();
  // Every step of the overlap re-aims the retreat from where the car is now; it backs off out of
  // the contact and on to the last free cell, where the cell rules the levels are made in stop it.
  SetNewMove(RestAfterContact(oldPos, position), 7.5f);
  // The car that was run into gets the contact too; it has not moved, so it shows nothing.
  if (SamePoint(oldPos, position)) return;

  if (Car* struck = otherNode.GetComponent<Car>()) struck->BeHit(r);
  HitOther(r);
}

void Car::BeHit(Vec3 direction) {
  const float length = glm::length(direction);
  const Vec3 n = length > 0.0f ? direction / length * 2.0f : Vec3(0.0f);
  const Vec3 a(-n.z, 0.0f, n.x);
  if (hitTwee.IsPlaying()) return;

  LevelEvents::Get().carHit.Invoke(*this);
  engine::Node* body = GetNode().GetChild(0);
  if (!body) return;
  // Tilted about the world's axes, so a car leans away from the one that hit it whichever way
  // it is parked.
  hitTwee = TiltBy(GetEngine().Tweens(), *body, a * 5.0f, 0.2f).SetLoops(2, engine::LoopType::Yoyo);
}

void Car::HitOther(Vec3 direction) {
  if (!ifPlayAnimation || (animationSelf && animationSelf->IsPlaying())) return;
  LevelEvents::Get().boardChanged.Invoke();
  AudioManager::Get().PlaySourceEffect(SoundType::CarHit);

  // Child 2 sits at the car's local -x end (world +z for a Z car), child 1 at local +x.
  const bool towardsLocalMinusX = carState == CarState::X ? direction.x > 0.0f : direction.z < 0.0f;
  if (engine::Node* end = GetNode().GetChild(towardsLocalMinusX ? 2 : 1))
    if (auto* puff = end->GetComponent<engine::ParticleBurst>()) puff->Play();
  if (animationSelf) animationSelf->Play("YSelf");
}
