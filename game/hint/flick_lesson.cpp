#include "game/hint/flick_lesson.h"

#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "game/hint/tip_manager.h"
#include "game/hint/ui_tip.h"
#include "game/level/load_scene.h"
#include "game/manager/game_manager.h"
#include "game/play/car.h"
#include "game/ui/ui_manager.h"

void FlickLesson::Awake() { pointer = GetNode().GetComponentInChildren<UITip>(true); }

void FlickLesson::OnDisable() {
  if (UITip* tip = pointer.Get()) tip->GetNode().SetActive(false);
}

bool FlickLesson::Shown() const {
  const UITip* tip = pointer.Get();
  return tip && tip->GetNode().ActiveInHierarchy();
}

Car* FlickLesson::FreeCar(bool& isRightOrUp) {
  // Each car's distance computation names itself the hint's car when a side is free; the
  // hint's own choice is put back afterwards, so the lesson never changes what a hint shows.
  TipManager& tips = TipManager::Get();
  const engine::Ref<Car> keptCar = tips.tipCar;
  const bool keptWay = tips.isRightOrUp;
  tips.tipCar = {};
  for (const engine::Ref<Car>& ref : LoadScene::Get().cars)
    if (Car* car = ref.Get(); car && !car->isInRoad) car->GetDistance();
  Car* found = tips.tipCar.Get();
  isRightOrUp = tips.isRightOrUp;
  tips.tipCar = keptCar;
  tips.isRightOrUp = keptWay;
  return found;
}

bool FlickLesson::Wanted() {
  const LoadScene& lot = LoadScene::Get();
  Car* first = lot.cars.empty() ? nullptr : lot.cars.front().Get();
  if (first != attempt.Get()) {
    attempt = first;
    flicked = false;
  }
  if (!first) return false;
  if (!flicked) {
    bool moved = lot.moves > 0;
    for (const engine::Ref<Car>& ref : lot.cars)
      if (const Car* car = ref.Get(); car && (car->canMove || car->isInRoad)) moved = true;
    flicked = moved;
  }
  return !flicked && UIManager::Get().LotTakesInput() && GameManager::Get().data.Level() == level &&
         !TipManager::Get().IsTip();
}

void FlickLesson::LateUpdate() {
  UITip* tip = pointer.Get();
  if (!tip) return;
  engine::Node& node = tip->GetNode();
  if (!Wanted()) {
    if (node.ActiveSelf()) node.SetActive(false);
    return;
  }
  // Once shown, the pointer keeps to its car by itself.
  if (node.ActiveSelf()) return;
  bool way = false;
  if (Car* car = FreeCar(way)) tip->Move(car, way);
}
