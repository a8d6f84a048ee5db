#include "game/play/road_manager.h"

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "game/play/road.h"

RoadManager* RoadManager::Instance = nullptr;

void RoadManager::Awake() { Instance = this; }

void RoadManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void RoadManager::GetLength() {
  for (const Road* road : roads)
    if (!road) {
      engine::LogWarning("road", "GetLength with a road segment missing: length kept");
      return;
    }
  auto at = [this](int i) { return roads[i]->GetTransform().Position(); };
  float sum = 0.0f;
  for (int i = 1; i < 9; ++i) sum += glm::distance(at(i - 1), at(i));
  // The exit stretch counts four times in all.
  sum += 3.0f * glm::distance(at(7), at(8));
  length = sum;
  speed = length / 25.0f;
}
