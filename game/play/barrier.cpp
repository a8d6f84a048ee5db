#include "game/play/barrier.h"

#include <algorithm>

#include "engine/runtime/engine.h"
#include "engine/runtime/scene_loading.h"
#include "engine/scene/node.h"
#include "game/play/car.h"
#include "game/play/road_manager.h"

void Barrier::Update() {
  x = -90.0f;
  const engine::Vec3 here = GetTransform().Position();
  for (const engine::Ref<Car>& ref : RoadManager::Get().cars) {
    const Car* car = ref.Get();
    if (car && car->isInRoad && glm::distance(car->GetTransform().Position(), here) < 10.0f) x = 0.0f;
  }
  const float t = std::clamp(GetEngine().GetTime().deltaTime * 5.0f, 0.0f, 1.0f);
  y += (x - y) * t;
  GetTransform().SetEulerAngles(engine::Vec3(0.0f, 0.0f, y));
}

engine::Node* Barrier::StandAtExit(engine::Engine& engine, engine::Node& exitSegment) {
  engine::Node* barrier = engine::Instantiate(engine, "Scene/Barrier", &exitSegment);
  engine::Transform& t = barrier->GetTransform();
  // Undo the segment's scale so the barrier keeps its own size; the post stands just inside
  // the exit's outer edge, left of the lane, and the closed arm reaches across to the right.
  const engine::Vec3 scale = exitSegment.GetTransform().LossyScale();
  t.SetLocalScale(engine::Vec3(1.0f / scale.x, 1.0f / scale.y, 1.0f / scale.z));
  t.SetPosition(exitSegment.GetTransform().Position() + engine::Vec3(-1.4f, 0.0f, 1.4f));
  return barrier;
}
