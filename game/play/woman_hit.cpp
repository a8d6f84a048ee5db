// The pedestrian's hit, which loses the level, and her part of the revive.
#include <cmath>
#include <limits>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/animation_clip_player.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/tween/tween_manager.h"
#include "game/audio/audio_manager.h"
#include "game/play/car.h"
#include "game/play/level_events.h"
#include "game/play/woman.h"

using engine::Vec3;

void Woman::OnTriggerEnter(engine::Collider& other) {
  engine::Node& node = other.GetNode();
  if (!node.CompareTag("Car")) return;
  Car* car = node.GetComponent<Car>();
  // One loss per attempt: a second car, or the same one again, must not open the lost page twice.
  if (!car || isLost) return;
  isLost = true;

  tweenOne.Kill();
  tweenTwo.Kill();
  tweenThree.Kill();
  moveTime = 0.0f;
  AudioManager& sound = AudioManager::Get();
  sound.PlaySourceEffect(SoundType::Fail);
  car->ifPlayAnimation = false;

  const Vec3 p = GetTransform().Position() - car->GetTransform().Position();
  if (p.x != 0.0f || p.z != 0.0f) {
    // She faces +z unturned; yaw 90 turns +z towards +x.
    const float yaw = std::atan2(-p.x, -p.z) * 57.29577951f;
    GetTransform().SetEulerAngles(Vec3(0.0f, yaw, 0.0f));
  }
  if (auto* clip = GetNode().GetComponent<engine::AnimationClipPlayer>()) clip->Play();

  const float s = car->carState == CarState::Z ? p.z : -p.x;
  car->canMove = false;
  if (engine::Node* body = car->GetNode().ChildCount() > 0 ? car->GetNode().GetChild(0) : nullptr) {
    const float side = s > 0.0f ? 30.0f : s < 0.0f ? -30.0f : 0.0f;
    engine::TweenManager& tweens = GetEngine().Tweens();
    thrownCar = car;
    throwMove = tweens.LocalMove(body, Vec3(side, 25.0f, 0.0f), 3.0f);
    throwTurn = tweens.LocalRotate(body, Vec3(0.0f, 0.0f, 900.0f), 3.0f, engine::RotateMode::Beyond360);
  }
  sound.PlaySourceEffect(SoundType::Woman);
  LevelEvents::Get().pedestrianHit.Invoke(*car);
}

bool Woman::IsCovered(int i) const {
  const engine::Ray down{posList[static_cast<size_t>(i)] + Vec3(0.0f, 3.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f)};
  for (const engine::RaycastHit& hit : GetEngine().Physics().RaycastAll(down))
    if (hit.collider->GetNode().CompareTag("Car")) return true;
  return false;
}

void Woman::ReSetWoman() {
  isLost = false;
  // A revive before the throw has landed: the car's body would go on flying after ReSetCar
  // put it back.
  if (throwMove.IsActive() || throwTurn.IsActive()) {
    throwMove.Kill();
    throwTurn.Kill();
    if (Car* car = thrownCar.Get(); car && car->GetNode().ChildCount() > 0) {
      engine::Transform& body = car->GetNode().GetChild(0)->GetTransform();
      body.SetLocalPosition(Vec3(0.0f));
      body.SetLocalEulerAngles(Vec3(0.0f));
    }
  }
  thrownCar = nullptr;
  if (posList.empty()) return;

  const int count = static_cast<int>(posList.size());
  const Vec3 at = GetTransform().Position();
  int here = 0;
  float nearest = std::numeric_limits<float>::infinity();
  for (int i = 0; i < count; ++i) {
    const float d = glm::distance(posList[static_cast<size_t>(i)], at);
    if (d < nearest) {
      nearest = d;
      here = i;
    }
  }
  const bool targetCovered = nowIndex >= 0 && nowIndex < count && IsCovered(nowIndex);
  if (!targetCovered && !IsCovered(here)) return;

  // The cars are back where they stood before the loss, and one stands where she is or where
  // she goes: move her to the nearest free point of her path, or leave her if there is none.
  for (int d = 0; d < count; ++d) {
    for (const int i : {here - d, here + d}) {
      if (i < 0 || i >= count || IsCovered(i)) continue;
      tweenOne.Kill();
      tweenTwo.Kill();
      tweenThree.Kill();
      GetTransform().SetPosition(posList[static_cast<size_t>(i)]);
      if (GetNode().ChildCount() > 0) GetNode().GetChild(0)->GetTransform().SetLocalPosition(Vec3(0.0f));
      nowIndex = i;
      lastIndex = i;
      moveTime = 0.0f;
      return;
    }
  }
}
