#pragma once
// The root component of the main scene. It owns the two save records for the life of the
// process, loads and saves them, loads the house catalogue and the fewest moves per level, and
// asks the host for the splash advert and the banner. Every other part reaches it through
// Instance. It stands on the records and the host alone: the level flow builds the level and
// hands it what a win needs (RecordWin).
//
// At creation (Awake): publish Instance, load the house catalogue "Config/House", LoadData(),
// pay a win left unpaid, take the scene's main camera, then AdControl's ShowSplash() and
// ShowBanner().

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "game/data/house_data.h"
#include "game/data/house_manager.h"
#include "game/data/level_moves.h"
#include "game/data/play_data.h"
#include "game/data/save_store.h"

namespace engine {
class Camera;
class Node;
}  // namespace engine

class GameManager : public engine::Component {
 public:
  /// The one game manager of the main scene, set in Awake.
  static GameManager* Instance;
  /// The GameManager of the main scene, which always holds one: asserts it is there.
  static GameManager& Get() {
    assert(Instance && "the main scene has no GameManager");
    return *Instance;
  }
  /// The house catalogue, loaded from "Config/House" in Awake; read-only.
  static ::HouseManager HouseManager;

  /// The player record ("Car.bin").
  PlayData data;
  /// The house record ("House.bin").
  HouseData houseData;
  /// The scene's main camera, taken in Awake; the house scene switches it on and off.
  engine::Camera* mainCamera = nullptr;
  /// Body colours of the recolourable car skins, set in the scene file: the level builder gives
  /// each car of a lot one at random, never the one of a car it touches (Car::colorIndex).
  std::vector<engine::Rgba> carColors;
  /// The fewest moves of every level image ("Config/LevelMoves"), read in Awake.
  LevelMoves levelMoves;
  /// The moves of the level won last, as the won page shows them; set by RecordWin.
  struct WonMoves {
    /// Flicks that moved a car.
    std::int32_t moves = 0;
    /// The level's fewest; 0 when not known (an image given from outside, or one the table lacks).
    std::int32_t minimum = 0;
    /// The player's fewest for this level, this win included; 0 when none is kept.
    std::int32_t best = 0;
    /// This win took fewer moves than the best kept before it (a first win is not counted).
    bool isNewBest = false;
  };
  WonMoves wonMoves;

  void Awake() override;
  /// Takes the main camera when it registered after Awake.
  void Start() override;
  void OnDestroy() override;

  /// Writes data to "Car.bin", then houseData to "House.bin", durably and as one save, then
  /// syncs the data directory (the browser persists it). It is the save hook of data: every
  /// PlayData property setter calls this. A save that fails (disk full, read-only, a size limit)
  /// leaves the files with the last complete save; play goes on from the records in memory, the
  /// first failure of a run of them shows the save notice, and every later save tries again.
  void SaveData();
  /// While one lives, SaveData only notes that a save is wanted; the last one to end makes that
  /// save, once (none when nothing asked for one). For a step whose parts save on their own
  /// (a win and the page it opens): a kill between their writes would keep half of it.
  class SaveBatch {
   public:
    explicit SaveBatch(GameManager& game);
    ~SaveBatch();
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;

   private:
    engine::Ref<GameManager> game_;
  };
  /// Sees every save SaveData makes, after its write (written: whether it succeeded). The headless
  /// driver lists the saves of each step and can kill the process right after one. Static, so a
  /// watcher installed before the main scene loads sees its first saves too.
  static inline std::function<void(bool written)> onSaved;
  /// The last save failed (see SaveData).
  bool SaveFailing() const { return saveFailing_; }
  /// The save notice's template (a pill with one Text, saved inactive), cloned under "Canvas"
  /// the first time it is needed, and the seconds it stays up.
  static constexpr const char* kSaveNoticeTemplate = "UI/SaveNotice";
  static constexpr float kSaveNoticeSeconds = 3.0f;
  /// The notice's clone; null until a save has failed.
  engine::Ref<engine::Node> saveNotice;
  /// Reads both records, or makes and writes new ones when "Car.bin" does not exist. A damaged
  /// file falls back to its backup; what cannot be used is kept aside and started afresh.
  void LoadData();
  /// The coin price of the next car skin in the shop: 500, plus 50 per owned skin 1..11
  /// (500 .. 1050).
  std::int32_t GetShopMoney() const;
  /// What the level flow knows of the level just won.
  struct WonLevel {
    /// Its level image (1..), or 0 for an image given from outside: no minimum, no best.
    int image = 0;
    /// Flicks that moved a car.
    std::int32_t moves = 0;
    /// The cars of its lot.
    std::int32_t cars = 0;
    /// No car touched another car or a prop.
    bool steady = false;
  };
  /// The win sequence's one call: the payout of the level just won (its number, its car count,
  /// whether no car touched) owed until the won page makes it, a key more and the next level, in
  /// one save (PlayData::RecordWin). A start that finds the payout still owed pays it
  /// (PayPendingWin). The level's moves go into the player's best for its image in the same
  /// save (wonMoves).
  void RecordWin(const WonLevel& won);
  /// Pays a payout the won page never made (the game was left between the win and the page):
  /// the level's coins (14..25), the daily tasks and the skin-progress bar, once. Run in Awake,
  /// before the home page's daily check, so the win counts for the day it happened.
  void PayPendingWin();

  /// The files behind the records (created on first use from the platform's data directory).
  SaveStore& Store();

 private:
  void ShowSaveNotice();

  std::unique_ptr<SaveStore> store_;
  int batches_ = 0;
  bool batchedSave_ = false;
  bool saveFailing_ = false;
  int saveNoticeShows_ = 0;
};
