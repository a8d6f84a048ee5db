/*
 * Ties text names to component types and to pointers to their members, so the registry can reach a
 * field without knowing the class. The names are strings separate from the C++ identifiers:
 * renaming a member in code leaves its registered name as it was.
 */
#include "game/play/play_components.h"

#include "engine/scene/component_registry.h"
#include "game/play/barrier.h"
#include "game/play/car.h"
#include "game/play/car_trigger.h"
#include "game/play/init_car_color.h"
#include "game/play/prop.h"
#include "game/play/road.h"
#include "game/play/road_manager.h"
#include "game/play/woman.h"

void RegisterPlayComponents() {
  // carState is an enum exchanged as an int, so it goes through a getter and a setter instead of a
  // member pointer. Writing 1 gives Z; any other number, such as 0 or 7, gives X, so a stray value
  // still ends as one of these two states.
  engine::Components()
      .Register<Car>("Car")
      .Property(
          "carState", [](const Car& c) { return static_cast<int>(c.carState); },
          [](Car& c, int v) { c.carState = v == 1 ? CarState::Z : CarState::X; })
      .Field("carLenth", &Car::carLenth)
      .Field("secondMove", &Car::secondMove)
      .Field("speed", &Car::speed)
      .Field("ifPlayAnimation", &Car::ifPlayAnimation);
  engine::Components().Register<CarTrigger>("CarTrigger");
  engine::Components().Register<InitCarColor>("InitCarColor").Field("carSkinNum", &InitCarColor::carSkinNum);
  engine::Components()
      .Register<Road>("Road")
      .Field("roadIndex", &Road::roadIndex)
      .Field("eulerAngles", &Road::eulerAngles)
      .Field("isOver", &Road::isOver);
  engine::Components().Register<RoadManager>("RoadManager").Field("speed", &RoadManager::speed);
  engine::Components().Register<Woman>("Woman").Field("posList", &Woman::posList);
  engine::Components().Register<Prop>("Prop").Field("canAnimation", &Prop::canAnimation);
  engine::Components().Register<Barrier>("Barrier").Field("x", &Barrier::x).Field("y", &Barrier::y);
}
