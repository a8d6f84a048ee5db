// Contacts with cars and props: the knock-back and the reactions.
#include "game/play/car.h"

void Car::OnTriggerStay(engine::Collider&) {}
void Car::BeHit(engine::Vec3) {}
void Car::HitOther(engine::Vec3) {}
