/*
 * Measures the ring, plans each entering car's way out and releases waiting cars so that their
 * arrivals at the exit stay apart. GetLength must run after all nine segments are registered and
 * before the first AddCar, which divides by length. AddCar leaves a path and its duration on the
 * car; Update compares that duration with the driving cars' remaining times and passes the first
 * fit to SetCar, which hands the node to the tweens.
 */
#include "game/play/road_manager.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_manager.h"
#include "game/audio/audio_manager.h"
#include "game/play/car.h"
#include "game/play/car_trigger.h"
#include "game/play/level_events.h"
#include "game/play/road.h"

RoadManager* RoadManager::Instance = nullptr;

namespace {
// The last stretch out through the exit, world units.
constexpr float kExitRun = 30.0f;
}  // namespace

void RoadManager::Awake() { Instance = this; }

void RoadManager::OnDestroy() {
  // A manager destroyed after another has taken over must not clear the newer one's pointer.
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
  // Eight gaps of 10 units give length 110 and speed 4.4. In distance / length * speed the length
  // cancels out, leaving distance / 25 seconds, so the measure itself only affects the release
  // spacing.
  speed = length / 25.0f;
}

engine::Vec3 RoadManager::GetRoadPos(const Car& car, int roadNum) const {
  const engine::Vec3 road = roads[roadNum]->GetTransform().Position();
  const engine::Vec3 at = car.GetTransform().Position();
  // Within 0..8 this holds for 3 and 7 alone. Those sides run along z, so the car keeps its z and
  // moves across in x.
  if ((roadNum + 1) % 4 == 0) return {road.x, 0.0f, at.z};
  return {at.x, 0.0f, road.z};
}

void RoadManager::AddCar(Car* car, int roadNum) {
  if (roadNum < 0 || roadNum >= static_cast<int>(roads.size())) {
    engine::LogWarning("road", "a car entered road index " + std::to_string(roadNum) + ", outside 0..8");
    return;
  }
  // Only segments from roadNum onwards are needed, as the path never goes back. The check comes
  // before the car is queued, so no entry is added without a path.
  for (int k = roadNum; k < static_cast<int>(roads.size()); ++k)
    if (!roads[k]) {
      engine::LogWarning("road", "road segment " + std::to_string(k) + " is not registered: car not queued");
      return;
    }
  // A second entry before release overwrites the car's path and time with those from its newer
  // position. Once released, both entries are skipped by the moveInRoad test in Update.
  cars.emplace_back(car);
  std::vector<engine::Vec3> path{car->GetTransform().Position(), GetRoadPos(*car, roadNum)};
  for (int k = roadNum + 1; k < static_cast<int>(roads.size()); ++k) {
    const engine::Vec3 p = roads[k]->GetTransform().Position();
    // Corners and the exit are pulled towards the lot's centre (the origin): the car cuts them.
    const float pull = k % 2 == 0 ? 0.95f : 1.0f;
    path.emplace_back(p.x * pull, 0.5f, p.z * pull);
  }
  float distance = 0.0f;
  for (size_t i = 1; i < path.size(); ++i) distance += glm::distance(path[i - 1], path[i]);
  // A 50-unit path takes 2 s. Car::UpdateRoadProgress counts this down only while the car drives,
  // so a waiting car keeps its full travel time.
  car->roadProgress = distance / length * speed;
  car->roadPosList = std::move(path);
}

void RoadManager::Update() {
  timeList.clear();
  // These are seconds left to the exit. A passed car's value is held at -10, so it blocks nobody
  // while the spacing is under 10.
  for (const engine::Ref<Car>& ref : cars)
    if (const Car* car = ref.Get(); car && car->moveInRoad) timeList.push_back(car->roadProgress);
  // At speed 4.4 the spacing is 0.55 s: a waiting car with 2.0 s to go is held back by a driving
  // one at 1.6 s, but not by one at 1.4 s.
  const float spacing = speed * 0.125f;
  for (const engine::Ref<Car>& ref : cars) {
    Car* car = ref.Get();
    if (!car || car->moveInRoad) continue;
    bool fits = true;
    for (const float t : timeList)
      if (std::fabs(car->roadProgress - t) < spacing) fits = false;
    if (!fits) continue;
    SetCar(car->roadPosList, car->roadProgress, car);
    // timeList lacks the car just released, so continuing could let out a second car with the same
    // arrival time.
    return;
  }
}

void RoadManager::SetCar(const std::vector<engine::Vec3>& posList, float time, Car* car) {
  AudioManager::Get().PlaySourceEffect(SoundType::CarEnginel);
  car->moveInRoad = true;
  engine::Node& node = car->GetNode();
  // Without its root box the car no longer sets off Road::OnTriggerEnter and cannot be queued
  // again; the kinematic body leaves the motion to the tweens.
  if (auto* collider = node.GetComponent<engine::BoxCollider>()) node.GetScene().Destroy(collider);
  if (auto* body = node.GetComponent<engine::Rigidbody>()) body->isKinematic = true;

  engine::TweenManager& tweens = GetEngine().Tweens();
  // After GetLength this is 30 / 25 = 1.2 s, the same pace as the path, so the car does not change
  // speed at the exit.
  const float outTime = kExitRun / length * speed;
  const engine::Ref<engine::Node> self(&node);
  tweens.Path(&node, posList, time).SetEase(engine::Ease::Linear).OnComplete([self, outTime, &tweens] {
    engine::Node* n = self.Get();
    if (!n) return;
    tweens.LocalMove(n, engine::Vec3(0.0f, 0.0f, kExitRun), outTime)
        .SetRelative()
        .SetEase(engine::Ease::Linear)
        .OnComplete([self] {
          // Out of sight, every passed car ends on the same spot; left touchable, k of them
          // would make about k * k trigger pairs a physics step for the rest of the level.
          if (engine::Node* out = self.Get())
            for (engine::Collider* collider : out->GetComponentsInChildren<engine::Collider>(true))
              collider->SetEnabled(false);
        });
  });

  if (auto* trigger = node.GetComponentInChildren<CarTrigger>(true)) trigger->SetEnabled(true);
  if (engine::Node* body = node.GetChild(0))
    if (auto* collider = body->GetComponent<engine::BoxCollider>()) collider->SetEnabled(true);
  LevelEvents::Get().boardChanged.Invoke();
}
