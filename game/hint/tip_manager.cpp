#include "game/hint/tip_manager.h"

#include "engine/platform/input.h"
#include "engine/runtime/engine.h"
#include "game/hint/ui_tip.h"
#include "game/level/load_scene.h"
#include "game/play/car.h"
#include "game/play/level_events.h"

TipManager* TipManager::Instance = nullptr;

void TipManager::Awake() {
  Instance = this;
  LevelEvents& events = LevelEvents::Get();
  const engine::Ref<TipManager> self(this);
  events.boardChanged.AddListener([self] {
    if (TipManager* tips = self.Get()) tips->isTipOver = false;
  });
  events.freeSideFound.AddListener([self](Car& car, bool upOrRight) {
    if (TipManager* tips = self.Get()) {
      tips->isRightOrUp = upOrRight;
      tips->tipCar = &car;
    }
  });
  const auto hintsOff = [self] {
    if (TipManager* tips = self.Get()) tips->SetIsTip(false);
  };
  events.levelBuilt.AddListener(hintsOff);
  events.levelSkipped.AddListener(hintsOff);
}

void TipManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void TipManager::SetIsTip(bool on) {
  istip = on;
  if (!on) return;
  // A hint bought again later in the level starts afresh: what was shown before may have moved.
  tipCar = {};
  tipMoveCar = {};
  isTipOver = false;
  HandleCarTip();
}

void TipManager::LateUpdate() {
#ifndef NDEBUG
  // A developer's shortcut: hints without watching an advert.
  if (GetEngine().GetInput().GetKeyDown(engine::Key::T)) SetIsTip(true);
#endif
  if (istip && !isTipOver) HandleCarTip();
}

void TipManager::HandleCarTip() {
  if (!istip) return;
  // A shown blocker stays while both it and the free car a release named are still in the lot.
  if (tipCar && !tipCar->isInRoad && tipMoveCar && !tipMoveCar->isInRoad) {
    isTipOver = true;
    return;
  }
  tipCar = {};
  tipMoveCar = {};
  isTipOver = true;

  const std::vector<engine::Ref<Car>>& cars = LoadScene::Get().cars;
  // Each car with a free side names itself; the last one in list order is shown.
  for (const engine::Ref<Car>& ref : cars)
    if (Car* car = ref.Get(); car && !car->isInRoad) car->GetDistance();
  UITip* pointer = uiTip.Get();
  if (tipCar) {
    if (pointer) pointer->Move(tipCar.Get(), isRightOrUp);
    return;
  }
  for (const engine::Ref<Car>& ref : cars)
    if (Car* car = ref.Get(); car && !car->isInRoad) CheckTipCar(*car);
  if (pointer) pointer->Move(tipMoveCar.Get(), isRightOrUp);
}
