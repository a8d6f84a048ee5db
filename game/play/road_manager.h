#pragma once
// The registry of the road round the lot: the nine segments by index, the cars that entered the
// road in this level, and the ring's length measure.

#include <array>
#include <cassert>
#include <vector>

#include "engine/core/object.h"
#include "engine/scene/component.h"

class Car;
class Road;

class RoadManager : public engine::Component {
 public:
  /// The one road manager of the main scene, set in Awake.
  static RoadManager* Instance;
  /// The RoadManager of the main scene, which always holds one: asserts it is there.
  static RoadManager& Get() {
    assert(Instance && "the main scene has no RoadManager");
    return *Instance;
  }

  /// roads[i] is the segment whose roadIndex is i; null until registered.
  std::array<Road*, 9> roads{};
  /// Every car that entered the road in this level, in order of entry.
  std::vector<engine::Ref<Car>> cars;
  /// Length measure of the ring (world units), set by GetLength.
  float length = 0.0f;
  /// Road time scale: length / 25 once GetLength has run.
  float speed = 4.5f;
  /// The roadProgress of every driving car, rebuilt every frame by the release step.
  std::vector<float> timeList;

  void Awake() override;
  void OnDestroy() override;

  /// length = the distances between segments i - 1 and i for i = 1..8, plus 3 times the one
  /// between segments 7 and 8; speed = length / 25. Logged and skipped while a segment is missing.
  void GetLength();
};
