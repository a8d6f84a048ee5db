#pragma once
// One of the nine segments of the road round the lot. Its node carries a trigger box collider
// tagged "Road". Segments follow the driving direction clockwise: 0, 2, 4, 6 are corners, 1 the
// top side, 3 the right, 5 the bottom, 7 the left, and 8 the exit square at the top-left corner.
//
// A car whose collider enters a segment leaves the puzzle: it stops, is queued with the road
// manager, and honks if the manager cannot release it at once.

#include <cstdint>

#include "engine/core/math.h"
#include "engine/scene/component.h"

class Road : public engine::Component {
 public:
  /// Position of the segment in driving order, 0..8.
  std::int32_t roadIndex = 0;
  /// Rotation angles (degrees) a driving car turns to when it enters this segment.
  engine::Vec3 eulerAngles{0.0f};
  /// True for the exit segment (index 8): entering it counts the car out.
  bool isOver = false;

  /// Stores the segment in RoadManager::Instance->roads[roadIndex].
  void Init();
  /// A car entering the segment: its slide stops, it is on the road and queued, and its waiting
  /// check runs on this segment. Colliders without a Car (a car's child colliders) are ignored.
  void OnTriggerEnter(engine::Collider& other) override;
  void OnDestroy() override;
};
