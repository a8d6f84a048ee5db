// The hint search's second stage, run on a blocked car: is one of the cars standing across its
// lane able to get out of the way?
#include <cmath>

#include "game/hint/tip_manager.h"
#include "game/play/car.h"

void TipManager::CheckTipCar(const Car& car) {
  for (const std::vector<engine::RaycastHit>* hits : {&car.hitsOne, &car.hitsTwo, &car.hitsThree, &car.hitsFour})
    if (Car* blocker = car.GetCarFromArray(*hits)) CheckOtherTipCar(car, blocker);
}

void TipManager::CheckOtherTipCar(const Car& car, Car* blocker) {
  if (!blocker) return;
  const engine::Vec3 mine = car.GetTransform().Position();
  const engine::Vec3 other = blocker->GetTransform().Position();
  const float h = static_cast<float>(blocker->carLenth / 2);
  float needDownOrLeft = 0.0f;
  float needUpOrRight = 0.0f;
  // Each need carries the blocker's end one cell past this car's axis. On the near side a Z
  // blocker travels half its length, an X blocker its whole length.
  if (blocker->carState == CarState::Z) {
    const float d = std::abs(other.z - mine.z);
    const bool below = other.z < mine.z;
    needDownOrLeft = below ? h - d + 1.0f : d + h + 1.0f;
    needUpOrRight = below ? d + h + 1.0f : h - d + 1.0f;
  } else {
    const float d = std::abs(other.x - mine.x);
    const float length = static_cast<float>(blocker->carLenth);
    const bool left = other.x < mine.x;
    needDownOrLeft = left ? length - d : d + h + 1.0f;
    needUpOrRight = left ? d + h + 1.0f : length - d;
  }
  if (blocker->moveDistanceDownOrLeft > needDownOrLeft) {
    tipMoveCar = blocker;
    isRightOrUp = false;
  } else if (blocker->moveDistanceUpOrRight > needUpOrRight) {
    tipMoveCar = blocker;
    isRightOrUp = true;
  }
}
