// Contacts with cars and props: the knock-back and the reactions.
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

/// How far a contact pushes the car back, against its motion since it last rested.
Vec3 KnockBack(Vec3 motion) {
  if (motion.x != 0.0f) return Vec3(motion.x > 0.0f ? 0.1f : -0.1f, 0.0f, 0.0f);
  if (motion.z > 0.0f) return Vec3(0.0f, 0.0f, 0.1f);
  if (motion.z < 0.0f) return Vec3(0.0f, 0.0f, -0.1f);
  return Vec3(0.0f);
}

}  // namespace

void Car::OnTriggerStay(engine::Collider& other) {
  if (isInRoad) return;
  engine::Node& otherNode = other.GetNode();
  if (!otherNode.CompareTag("Car") && !otherNode.CompareTag("Prop")) return;

  LevelEvents::Get().carTouched.Invoke(*this);
  canMove = false;
  const Vec3 position = GetTransform().Position();
  const Vec3 m = position - oldPos;
  const Vec3 r = position - otherNode.GetTransform().Position();
  // Every step of the overlap re-aims the retreat from where the car is now, so it backs off
  // until the contact ends.
  SetNewMove(position - KnockBack(m), 7.5f);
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
