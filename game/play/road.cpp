#include "game/play/road.h"

#include <string>

#include "engine/core/log.h"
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

void Road::OnDestroy() {
  if (!RoadManager::Instance) return;
  for (Road*& slot : RoadManager::Instance->roads)
    if (slot == this) slot = nullptr;
}
