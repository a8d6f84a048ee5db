// The wait for the road and the road countdown.
#include "game/play/car.h"

void Car::CheckIfInRoad() {}
void Car::UpdateRoadProgress() {}
