// Pressing, dragging and releasing a car; the move step; the distance rays; the revive.
#include "game/play/car.h"

void Car::OnMouseDown() {}
void Car::OnMouseDrag() {}
void Car::OnMouseUp() {}
void Car::Update() { UpdateRoadProgress(); }
void Car::SetNewMove(engine::Vec3, float) {}
void Car::GetDistance() {}
void Car::GetMoveDistanceUpOrRight() {}
void Car::GetMoveDistanceDownOrLeft() {}
Car* Car::GetCarFromArray(const std::vector<engine::RaycastHit>&) const { return nullptr; }
void Car::ReSetCar() {}
