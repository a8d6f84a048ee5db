#include "game/level/level_flow.h"

#include <string>

#include "engine/assets/asset_database.h"
#include "engine/assets/image.h"
#include "engine/core/log.h"
#include "engine/render/particle_burst.h"
#include "engine/routine/routine_manager.h"
#include "engine/runtime/camera.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "game/audio/audio_manager.h"
#include "game/bridge/ad_control.h"
#include "game/level/load_scene.h"
#include "game/manager/game_manager.h"
#include "game/play/car.h"
#include "game/play/woman.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_root.h"

void LevelFlow::Awake() {
  Instance = this;
  LevelEvents::Instance = &events;
  // The board belongs to this component, so its listeners of its own need no guard.
  events.carPassed.AddListener([this](Car&) { CarPassed(); });
  events.pedestrianHit.AddListener([](Car&) { UIManager::Get().PushPanel(UIPanelType::LOSE_PAGE); });
}

void LevelFlow::Start() {
  engine::StartRoutine(*this, engine::Routine().WaitFrame().Then([this] {
    LoadLevel();
    UIRoot::Get().OnInit();
  }));
}

void LevelFlow::OnDestroy() {
  if (LevelEvents::Instance == &events) LevelEvents::Instance = nullptr;
  if (Instance == this) Instance = nullptr;
}

int LevelFlow::LevelImageIndex(int level) {
  if (level < 1) {
    engine::LogWarning("game", "level " + std::to_string(level) + " is below 1; building level 1");
    level = 1;
  }
  // Levels 1..105 show images 1..105 in order; level 106 starts the round again at image 1.
  return (level - 1) % kLevelImageCount + 1;
}

void LevelFlow::LoadLevel() {
  const int level = GameManager::Get().data.Level();
  const std::string path = "Level/" + std::to_string(LevelImageIndex(level));
  const std::shared_ptr<const engine::Image> image =
      fixedLevelImage ? fixedLevelImage : GetEngine().Assets().LoadImage(path);
  if (!image || !image->IsValid()) {
    engine::LogError("game", "level " + std::to_string(level) + " needs the level image '" + path +
                                 "', which cannot be loaded: nothing is built");
    return;
  }
  LoadScene::Get().LoadLevel(image);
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
  const LoadScene& lot = LoadScene::Get();
  // A level image given from outside is not the level of that number: no minimum, no best.
  GameManager::Get().RecordWin({.image = fixedLevelImage ? 0 : LevelImageIndex(data.Level()),
                                .moves = lot.moves,
                                .cars = static_cast<std::int32_t>(lot.cars.size()),
                                .steady = lot.isSteady});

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
  LoadLevel();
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
  engine::StartRoutine(*this, engine::Routine().WaitFrame().Then([this] { LoadLevel(); }));
  return true;
}
