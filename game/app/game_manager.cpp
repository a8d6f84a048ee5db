#include "game/app/game_manager.h"

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/routine/routine_manager.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/scene_loading.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "game/bridge/ad_control.h"
#include "game/data/language.h"
#include "game/data/save_records.h"
#include "game/level/load_scene.h"
#include "game/ui/button_binding.h"
#include "game/ui/ui_root.h"

GameManager* GameManager::Instance = nullptr;
std::shared_ptr<const engine::Image> GameManager::fixedLevelImage;
::HouseManager GameManager::HouseManager;

namespace {
constexpr const char* kTag = "game";
}

void GameManager::Awake() {
  Instance = this;
  HouseManager = ::HouseManager::Load(GetEngine().Assets(), "Config/House");
  levelMoves = LevelMoves::Load(GetEngine().Assets());
  LoadData();
  ApplyLanguage(GetEngine(), data.Language());
  PayPendingWin();
  mainCamera = GetEngine().MainCamera();
  // Multi-touch needs no switch here: every platform of ours tracks one pointer only (the first
  // touch), so a second finger never reaches the game.
  AdControl::Instance()->ShowSplash();
  AdControl::Instance()->ShowBanner();
}

void GameManager::Start() {
  // A camera listed after this node in the scene file registers after our Awake.
  if (!mainCamera) mainCamera = GetEngine().MainCamera();
  if (!mainCamera) engine::LogWarning(kTag, "the main scene has no enabled camera");
  engine::StartRoutine(*this, engine::Routine().WaitFrame().Then([this] {
    LoadLevel();
    UIRoot::Get().OnInit();
  }));
}

void GameManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

int GameManager::LevelImageIndex(int level) {
  if (level < 1) {
    engine::LogWarning(kTag, "level " + std::to_string(level) + " is below 1; building level 1");
    level = 1;
  }
  // Levels 1..105 show images 1..105 in order; level 106 starts the round again at image 1.
  return (level - 1) % kLevelImageCount + 1;
}

void GameManager::LoadLevel() {
  const int level = data.Level();
  const std::string path = "Level/" + std::to_string(LevelImageIndex(level));
  const std::shared_ptr<const engine::Image> image =
      fixedLevelImage ? fixedLevelImage : GetEngine().Assets().LoadImage(path);
  if (!image || !image->IsValid()) {
    engine::LogError(kTag, "level " + std::to_string(level) + " needs the level image '" + path +
                               "', which cannot be loaded: nothing is built");
    return;
  }
  LoadScene::Get().LoadLevel(image);
}

SaveStore& GameManager::Store() {
  if (!store_) store_ = std::make_unique<SaveStore>(GetEngine().GetPlatform().DataDirectory());
  return *store_;
}

GameManager::SaveBatch::SaveBatch(GameManager& game) : game_(&game) { ++game.batches_; }

GameManager::SaveBatch::~SaveBatch() {
  GameManager* game = game_.Get();
  if (!game || --game->batches_ > 0 || !game->batchedSave_) return;
  game->batchedSave_ = false;
  game->SaveData();
}

void GameManager::SaveData() {
  if (batches_ > 0) {
    batchedSave_ = true;
    return;
  }
  const bool written = SaveRecords::Write(Store(), data, houseData);
  if (written) {
    saveFailing_ = false;
  } else {
    engine::LogError(kTag,
                     "progress could not be saved; the files keep the last good save, play goes on and the next "
                     "save tries again");
    // Once for a run of failures: the player is told, not nagged at every coin.
    if (!saveFailing_) ShowSaveNotice();
    saveFailing_ = true;
  }
  GetEngine().GetPlatform().SyncDataDirectory();
  if (onSaved) onSaved(written);
}

void GameManager::ShowSaveNotice() {
  if (!saveNotice.Get()) {
    engine::Node* canvas = GetNode().GetScene().Find("Canvas");
    if (!canvas) {
      engine::LogWarning(kTag, "no node named 'Canvas': the save notice is not shown");
      return;
    }
    saveNotice = engine::Instantiate(GetEngine(), kSaveNoticeTemplate, canvas);
    if (!saveNotice.Get()) return;
  }
  engine::Node* notice = saveNotice.Get();
  // Last among the canvas's children: over every panel.
  notice->SetAsLastSibling();
  notice->SetActive(true);
  // A notice shown again meanwhile keeps its own full time.
  const int show = ++saveNoticeShows_;
  const engine::Ref<engine::Node> shown = saveNotice;
  engine::StartRoutine(*this, engine::Routine().WaitSeconds(kSaveNoticeSeconds).Then([this, shown, show] {
    if (engine::Node* node = shown.Get(); node && show == saveNoticeShows_) node->SetActive(false);
  }));
}

void GameManager::RecordWin() {
  const LoadScene& level = LoadScene::Get();
  // A level image given from outside is not the level of that number: no minimum, no best.
  const int image = fixedLevelImage ? 0 : LevelImageIndex(data.Level());
  wonMoves.minimum = levelMoves.Minimum(image);
  const std::int32_t before = data.NoteMoves(image, level.moves, wonMoves.minimum);
  wonMoves.moves = level.moves;
  wonMoves.best = data.BestMovesOf(image);
  wonMoves.isNewBest = before > 0 && level.moves > 0 && level.moves < before;
  data.RecordWin(static_cast<std::int32_t>(level.cars.size()), level.isSteady);
}

void GameManager::PayPendingWin() {
  if (data.PendingWinLevel() <= 0) return;
  data.PayPendingWin(GetEngine().GetPlatform().Rng().Range(PlayData::kLevelCoinMin, PlayData::kLevelCoinMax + 1));
}

void GameManager::LoadData() {
  const RecordsLoad load = SaveRecords::LoadOrCreate(Store(), data, houseData);
  // Whatever the load wrote (new records, a backup copied back, files kept aside) must reach
  // the browser's store as a save does.
  if (load.firstStart || load.startedAfresh || load.mismatched || !load.car.keptAside.empty() ||
      !load.house.keptAside.empty() || load.car.status == LoadStatus::FromBackup ||
      load.house.status == LoadStatus::FromBackup)
    GetEngine().GetPlatform().SyncDataDirectory();
}

std::int32_t GameManager::GetShopMoney() const {
  std::int32_t price = 500;
  for (int k = 1; k < PlayData::kCarCount; ++k)
    if (data.Cars()[k]) price += 50;
  return price;
}

void GameManager::ButtonAddSound(engine::Node& thisT) {
  for (engine::ui::Button* button : thisT.GetComponentsInChildren<engine::ui::Button>(false)) AddClickSound(*button);
}

void GameManager::ButtonAddSound(engine::Node* thisT) {
  if (!thisT) {
    engine::LogWarning(kTag, "ButtonAddSound without a node");
    return;
  }
  ButtonAddSound(*thisT);
}
