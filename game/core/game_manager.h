#pragma once
// The root component of the main scene. It owns the two save records for the life of the
// process, loads and saves them, loads the house catalogue, asks the host for the splash advert
// and the banner, and starts the first level. Every other part reaches it through Instance.
//
// At creation (Awake): publish Instance, load the house catalogue "Config/House", LoadData(),
// take the scene's main camera, then AdControl's ShowSplash() and ShowBanner().
// Before the first frame (Start) a routine waits one frame, builds the level (LoadLevel()) and
// lets the UI root push the home page.

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "game/core/house_data.h"
#include "game/core/play_data.h"
#include "game/core/save_store.h"
#include "game/house/house_manager.h"

namespace engine {
class Camera;
class Image;
class Node;
}  // namespace engine

class GameManager : public engine::Component {
 public:
  /// Level images "Level/1" .. "Level/105"; later levels repeat them.
  static constexpr int kLevelImageCount = 105;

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
  /// A level image given from outside (the headless driver's --level-image): while set, every
  /// LoadLevel builds it instead of "Level/<n>".
  static std::shared_ptr<const engine::Image> fixedLevelImage;
  /// Body colours a recolourable car skin draws one from at random; set in the scene file.
  std::vector<engine::Rgba> carColors;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// Builds the current level: loads "Level/<LevelImageIndex(data.Level())>" and hands it to
  /// LoadScene::Instance->LoadLevel. A missing image is logged and nothing is built.
  void LoadLevel();
  /// Writes data to "Car.bin", then houseData to "House.bin", durably, then syncs the data
  /// directory (the browser persists it). Every PlayData property setter calls this.
  void SaveData();
  /// Reads both records, or makes and writes new ones when "Car.bin" does not exist. A damaged
  /// file falls back to its backup; what cannot be used is kept aside and started afresh.
  void LoadData();
  /// The coin price of the next car skin in the shop: 500, plus 50 per owned skin 1..11
  /// (500 .. 1050).
  std::int32_t GetShopMoney() const;
  /// Gives every button on thisT and its descendants that is active now the click sound
  /// (SoundType::OnButtonClick), once: a button that has it already is left as it is, so a page
  /// that calls this at every entry still sounds once per press.
  void ButtonAddSound(engine::Node& thisT);
  void ButtonAddSound(engine::Node* thisT);

  /// The win sequence's one call, made before it raises the key count and the level: stores the
  /// payout of the level just won (its number, its car count, whether no car touched) as owed
  /// until the won page makes it. A start that finds it still owed pays it (PayPendingWin).
  void SetPendingWin();
  /// Pays a payout the won page never made (the game was left between the win and the page):
  /// the level's coins (14..25), the daily tasks and the skin-progress bar, once. Run in Awake,
  /// before the home page's daily check, so the win counts for the day it happened.
  void PayPendingWin();

  /// The image number of a level: levels 1..105 show images 1..105, then the images repeat in
  /// the same order (105 -> 105, 106 -> 1, 210 -> 105, 211 -> 1). Levels below 1 count as 1.
  static int LevelImageIndex(int level);
  /// The files behind the records (created on first use from the platform's data directory).
  SaveStore& Store();

 private:
  std::unique_ptr<SaveStore> store_;
};
