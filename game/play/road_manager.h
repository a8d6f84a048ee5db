#pragma once
// The registry of the road round the lot and its traffic: the nine segments by index, the cars
// that entered the road in this level, and the ring's length measure.
//
// A car that enters a segment is queued with its path to the exit and the time that path takes
// at 25 units per second. Every frame the manager releases at most one waiting car, the first
// whose arrival at the exit is at least speed * 0.125 s apart from every driving car's, so cars
// never reach the exit together. A released car follows its path, then drives 30 units straight
// out; its exit trigger turns it at each segment and counts it out (car_trigger.h).

#include <array>
#include <cassert>
#include <vector>

#include "engine/core/math.h"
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
  /// Every car that entered the road in this level, in order of entry; a car that entered two
  /// segments before its release is listed twice.
  std::vector<engine::Ref<Car>> cars;
  /// Length measure of the ring (world units), set by GetLength.
  float length = 0.0f;
  /// Road time scale: length / 25 once GetLength has run.
  float speed = 4.5f;
  /// The roadProgress of every driving car, rebuilt every frame by the release step.
  std::vector<float> timeList;

  void Awake() override;
  void OnDestroy() override;
  /// The release step: at most one waiting car onto the road per frame.
  void Update() override;

  /// length = the distances between segments i - 1 and i for i = 1..8, plus 3 times the one
  /// between segments 7 and 8; speed = length / 25. Logged and skipped while a segment is missing.
  void GetLength();

  /// Queues a car that entered segment roadNum: its path is its position, the join point, then
  /// the point of every later segment (corners and exit pulled 5 % towards the lot's centre);
  /// its roadProgress is the seconds that path takes at 25 units per second.
  void AddCar(Car* car, int roadNum);
  /// Where a car joins segment roadNum, straight across from where it stands: (segment x, 0,
  /// car z) on the left and right sides (3 and 7), (car x, 0, segment z) elsewhere.
  engine::Vec3 GetRoadPos(const Car& car, int roadNum) const;
  /// Releases a car: the engine sound, off the lot's contacts, along posList in time seconds at
  /// constant speed, then 30 units straight out; its exit trigger and body collider switch on.
  void SetCar(const std::vector<engine::Vec3>& posList, float time, Car* car);
};
