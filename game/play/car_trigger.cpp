#include "game/play/car_trigger.h"

#include <string>

#include "engine/physics/collider.h"
#include "engine/render/particle_burst.h"
#include "engine/routine/routine_manager.h"
#include "engine/runtime/camera.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/tween/tween_manager.h"
#include "game/app/game_manager.h"
#include "game/audio/audio_manager.h"
#include "game/bridge/ad_control.h"
#include "game/hint/tip_manager.h"
#include "game/level/load_scene.h"
#include "game/pages/home_page.h"
#include "game/play/car.h"
#include "game/play/road.h"
#include "game/ui/ui_manager.h"

Car* CarTrigger::OwnCar() const {
  engine::Node* parent = GetNode().Parent();
  return parent ? parent->GetComponent<Car>() : nullptr;
}

void CarTrigger::OnTriggerEnter(engine::Collider& other) {
  Car* car = OwnCar();
  if (!car || !other.GetNode().CompareTag("Road") || !car->moveInRoad) return;
  const Road* road = other.GetNode().GetComponent<Road>();
  if (!road) return;
  if (road->isOver) engine::StartRoutine(*this, CarWin(other));
  GetEngine().Tweens().Rotate(&car->GetNode(), road->eulerAngles, 0.3f);
}

engine::Routine CarTrigger::CarWin(engine::Collider& other) {
  const engine::Ref<engine::Node> exit(&other.GetNode());
  return engine::Routine()
      .Then([] {
        TipManager::Get().isTipOver = false;
        AudioManager::Get().PlaySourceEffect(SoundType::CarOver);
      })
      .WaitSeconds(0.5f)
      .Then([this, exit] {
        Car* car = OwnCar();
        if (!car) return;
        if (engine::Node* segment = exit.Get())
          if (auto* burst = segment->GetComponentInChildren<engine::ParticleBurst>()) burst->Play();
        if (auto* home = dynamic_cast<HomePage*>(UIManager::Get().GetPanel(UIPanelType::HOME_PAGE)))
          home->ShowExpressionImg(true, car, engine::Vec3(0.0f));
        // Entering the exit twice must not count the car twice, nor win the level twice.
        if (car->isPass) return;
        car->isPass = true;
        if (LoadScene::Get().IsLevelWon()) WinLevel();
      });
}

void CarTrigger::WinLevel() {
  PlayData& data = GameManager::Get().data;
  AdControl::Instance()->SendUMengMsg("Level_out", std::to_string(data.Level()));
  AudioManager::Get().PlaySourceEffect(SoundType::Confetti);
  if (engine::Camera* camera = GetEngine().MainCamera())
    for (auto* burst : camera->GetNode().GetComponentsInChildren<engine::ParticleBurst>()) burst->Play();

  // The owed payout, the key and the next level in one save: a restart after the win resumes
  // at the next level and pays the win there, once. The page it opens may pay on entry (the
  // skin page's coins when every skin is owned, the chest room's round of keys): the same save.
  GameManager::SaveBatch save(GameManager::Get());
  GameManager::Get().RecordWin();

  if (data.Level() % 5 == 0)
    UIManager::Get().PushPanel(UIPanelType::SKIN_PAGE);
  else if (data.Key() >= 3)
    UIManager::Get().PushPanel(UIPanelType::TREASURE_PAGE);
  else
    engine::StartRoutine(*this, ShowWinPage());
}

engine::Routine CarTrigger::ShowWinPage() {
  return engine::Routine().WaitSeconds(2.0f).Then([] {
    AudioManager::Get().PlaySourceEffect(SoundType::Win);
    UIManager::Get().PushPanel(UIPanelType::WIN_PAGE);
  });
}
