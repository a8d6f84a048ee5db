#include "game/play/car.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/render/animation_clip_player.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/scene_loading.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/manager/game_manager.h"
#include "game/play/road_manager.h"

engine::Ref<Car> Car::nowSelectCar;

CarState Car::StateFromYaw(float yawDegrees) {
  // Yaws read back from a rotation carry float noise (90 may come back as 89.99998, 0 as
  // 359.99997), so "modulo 180 is not 0" is judged to a hundredth of a degree.
  const float rest = std::fmod(std::fabs(yawDegrees), 180.0f);
  const bool onAxis = rest < 0.01f || rest > 180.0f - 0.01f;
  return onAxis ? CarState::X : CarState::Z;
}

void Car::Awake() {
  animationSelf = GetNode().GetComponentInChildren<engine::AnimationClipPlayer>(true);
  carState = StateFromYaw(GetTransform().EulerAngles().y);
}

void Car::UpdateCar() {
  engine::Node* holder = GetNode().GetChild(0);
  if (!holder) {
    engine::LogWarning("car", "car '" + GetNode().Name() + "' has no body holder (child 0)");
    return;
  }
  // Destroy is deferred: skip a model already on its way out, so a second call in the same
  // frame still replaces the model it finds.
  for (int i = 0; i < holder->ChildCount(); ++i) {
    engine::Node* model = holder->GetChild(i);
    if (model->IsDestroyPending()) continue;
    GetNode().GetScene().Destroy(model);
    break;
  }
  const int skin = GameManager::Get().data.NowCar();
  const std::string path = "Car/" + std::to_string(skin + 1) + "/" + std::to_string(carLenth) + "x2";
  engine::Node* model = engine::Instantiate(GetEngine(), path, holder);
  model->GetTransform().SetLocalPosition(engine::Vec3(0.0f));
  oldPos = GetTransform().Position();
}
