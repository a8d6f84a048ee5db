// The hint search's second stage, run on a blocked car.
#include "game/play/car.h"

void Car::CheckTipCar() {}
void Car::CheckOtherTipCar(Car*) {}
