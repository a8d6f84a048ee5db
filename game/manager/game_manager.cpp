#include "game/manager/game_manager.h"

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/routine/routine_manager.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/scene_loading.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/bridge/ad_control.h"
#include "game/data/language.h"
#include "game/data/save_records.h"

GameManager* GameManager::Instance = nullptr;
::HouseManager GameManager::HouseManager;

namespace {
constexpr const char* kTag = "game";
}

void GameManager::Awake() {
  Instance = this;
  // The record saves itself through us: every property write lands in both files.
  data.SetSaveHook([this] { SaveData(); });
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
}

void GameManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  data.SetSaveHook(nullptr);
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

void GameManager::RecordWin(const WonLevel& won) {
  wonMoves.minimum = levelMoves.Minimum(won.image);
  const std::int32_t before = data.NoteMoves(won.image, won.moves, wonMoves.minimum);
  wonMoves.moves = won.moves;
  wonMoves.best = data.BestMovesOf(won.image);
  wonMoves.isNewBest = before > 0 && won.moves > 0 && won.moves < before;
  data.RecordWin(won.cars, won.steady);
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
