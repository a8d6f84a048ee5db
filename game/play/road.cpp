/*
 * Registers segments in the RoadManager's table and hands cars over from the lot to the road. An
 * entering car is stopped and queued before its waiting check starts, so one released within the
 * check's 0.05 s delay does not honk. Init needs a RoadManager whose Awake has already run.
 */
#include "game/play/road.h"

#include <string>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/routine/routine_manager.h"
#include "engine/scene/node.h"
#include "game/play/car.h"
#include "game/play/level_events.h"
#include "game/play/road_manager.h"

void Road::Init() {
  if (!RoadManager::Instance) {
    engine::LogWarning("road", "no RoadManager to register road segment " + std::to_string(roadIndex));
    return;
  }
  if (roadIndex < 0 || roadIndex >= static_cast<int>(RoadManager::Instance->roads.size())) {
    engine::LogWarning("road", "road index " + std::to_string(roadIndex) + " is outside 0..8");
    return;
  }
  RoadManager::Instance->roads[roadIndex] = this;
}

void Road::OnTriggerEnter(engine::Collider& other) {
  Car* car = other.GetNode().GetComponent<Car>();
  if (!car) return;
  car->canMove = false;
  car->isInRoad = true;
  RoadManager::Get().AddCar(car, roadIndex);
  engine::StartRoutine(*this, car->CheckIfInRoad());
  LevelEvents::Get().boardChanged.Invoke();
}

void Road::OnDestroy() {
  if (!RoadManager::Instance) return;
  // Matches by pointer, not by roadIndex, so a slot that another segment has since taken over is
  // left alone.
  for (Road*& slot : RoadManager::Instance->roads)
    if (slot == this) slot = nullptr;
}
