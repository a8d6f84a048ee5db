#include "game/level/level_flow.h"

#include <string>

#include "engine/render/particle_burst.h"
#include "engine/routine/routine_manager.h"
#include "engine/runtime/camera.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "game/app/game_manager.h"
#include "game/audio/audio_manager.h"
#include "game/bridge/ad_control.h"
#include "game/level/load_scene.h"
#include "game/play/car.h"
#include "game/play/woman.h"
#include "game/ui/ui_manager.h"

void LevelFlow::Awake() {
  Instance = this;
  LevelEvents::Instance = &events;
  // The board belongs to this component, so its listeners of its own need no guard.
  events.carPassed.AddListener([this](Car&) { CarPassed(); });
  events.pedestrianHit.AddListener([](Car&) { UIManager::Get().PushPanel(UIPanelType::LOSE_PAGE); });
}

void LevelFlow::OnDestroy() {
  if (LevelEvents::Instance == &events) LevelEvents::Instance = nullptr;
  if (Instance == this) Instance = nullptr;
}

bool LevelFlow::IsLevelWon() const { return LoadScene::Get().IsLevelWon(); }

void LevelFlow::CarPassed() {
  if (IsLevelWon()) Won();
}

void LevelFlow::Won() {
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

engine::Routine LevelFlow::ShowWinPage() {
  return engine::Routine().WaitSeconds(2.0f).Then([] {
    AudioManager::Get().PlaySourceEffect(SoundType::Win);
    UIManager::Get().PushPanel(UIPanelType::WIN_PAGE);
  });
}

void LevelFlow::Rebuild() {
  LoadScene::Get().ClaenLevel();
  GameManager::Get().LoadLevel();
}

void LevelFlow::Revive() {
  LoadScene& level = LoadScene::Get();
  for (const engine::Ref<Car>& car : level.cars)
    if (Car* c = car.Get()) c->ReSetCar();
  // A car put back on her path would catch the pedestrian again at once.
  for (Woman* woman : level.GetNode().GetComponentsInChildren<Woman>(true)) woman->ReSetWoman();
}

bool LevelFlow::Skip() {
  // The advert may end after the last car has left: a won level goes on by itself.
  if (IsLevelWon()) return false;
  LoadScene::Get().ClaenLevel();
  GameManager::Get().data.AddLevel(1);
  events.levelSkipped.Invoke();
  // On the flow, not the page: the advert may end while the house page has taken the home page
  // off, and a routine of an inactive page never runs, which would leave the lot empty.
  engine::StartRoutine(*this, engine::Routine().WaitFrame().Then([] { GameManager::Get().LoadLevel(); }));
  return true;
}
