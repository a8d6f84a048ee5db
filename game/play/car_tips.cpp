// The hint search's second stage, run on a blocked car: is one of the cars standing across its
// lane able to get out of the way?
#include <cmath>

#include "game/hint/tip_manager.h"
#include "game/play/car.h"

void Car::CheckTipCar() {
  for (const std::vector<engine::RaycastHit>* hits : {&hitsOne, &hitsTwo, &hitsThree, &hitsFour})
    if (Car* blocker = GetCarFromArray(*hits)) CheckOtherTipCar(blocker);
}

void Car::CheckOtherTipCar(Car* car) {
  if (!car) return;
  const engine::Vec3 mine = GetTransform().Position();
  const engine::Vec3 other = car->GetTransform().Position();
  const float h = static_cast<float>(car->carLenth / 2);
  float needDownOrLeft = 0.0f;
  float needUpOrRight = 0.0f;
  // Each need carries the blocker's end one cell past this car's axis. On the near side a Z
  // blocker travels half its length, an X blocker its whole length.
  if (car->carState == CarState::Z) {
    const float d = std::abs(other.z - mine.z);
    const bool below = other.z < mine.z;
    needDownOrLeft = below ? h - d + 1.0f : d + h + 1.0f;
    needUpOrRight = below ? d + h + 1.0f : h - d + 1.0f;
  } else {
    const float d = std::abs(other.x - mine.x);
    const float length = static_cast<float>(car->carLenth);
    const bool left = other.x < mine.x;
    needDownOrLeft = left ? length - d : d + h + 1.0f;
    needUpOrRight = left ? d + h + 1.0f : length - d;
  }
  TipManager& tips = TipManager::Get();
  if (car->moveDistanceDownOrLeft > needDownOrLeft) {
    tips.tipMoveCar = car;
    tips.isRightOrUp = false;
  } else if (car->moveDistanceUpOrRight > needUpOrRight) {
    tips.tipMoveCar = car;
    tips.isRightOrUp = true;
  }
}
