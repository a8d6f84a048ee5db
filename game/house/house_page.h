#pragma once
// The house page (UIPanelType::HOUSE_PAGE), over the house scene: coins won in levels buy house
// levels and buildings, which raise the house experience; every built house pays its level's
// profit again every 240 minutes (HouseClock). It shows the coin box, the experience bar, one tip
// over each of the four houses (collect, countdown, or "建造" for a house not built) and the
// down panel, which slides up with the build slots of the house tapped in the scene.
//
// Layout (template "UI/HousePage"): a CanvasGroup and this component on the root; nodes named
// after the fields below. The coin box is coinText's parent (where flying coins land), the
// experience bar's parent is where flying stars land. "star" and "coin" are inactive templates.
//
// tipTrans child i, house i: an Image (its background) and a Button; children 0 the cooling ring
// (a filled Image, with the coin picture as its child 0), 1 the profit label (a Text), 2 the
// ready marker, 3 the message bubble (a CanvasGroup, with a Text below it: "建造" over a plot not
// built), 4 the countdown (a Text). A built house's tip shows either its coins (ring full, coin,
// profit, ready marker) or, while it cools, the ring filling with the time left in it.
//
// prefabsTrans holds the seven build slots; their children by index:
//   slot 0, the house:      0 finished mark, 1 picture, 2 experience label, 3 profit label,
//                           4 progress (0 fill, 1 count text, 2 level text), 5 buy button;
//   slot 1, the second      0 finished mark, 1 picture, 2 experience label, 3 unused,
//   building:               4 progress (0 fill, 1 count text, 2 requirement: 0 fill, 1 text),
//                           5 buy button;
//   slots 2..6, the extras: 0 unlocked mark, 1 picture, 2 experience badge, 3 progress (0 fill,
//                           a Text below it), 4 advert button, 5 lock badge (a Text below it).
// Labels are the Text on the child or, failing that, the first Text below it.

#include <array>
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/data/house_manager.h"
#include "game/ui/base_panel.h"

namespace engine {
class Node;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine
class HData;

class HousePage : public BasePanel {
 public:
  /// Template of one flying star and of one flying coin (inactive children of the page).
  engine::Node* star = nullptr;
  engine::Node* coin = nullptr;
  /// Back to the home page.
  engine::ui::Button* backBtn = nullptr;
  /// The coin balance; its parent is the coin box.
  engine::ui::Text* coinText = nullptr;
  /// The house-experience level, and "experience/next threshold".
  engine::ui::Text* levelText = nullptr;
  engine::ui::Text* experienceText = nullptr;
  /// The experience bar (fill 0..1); its parent is where stars land.
  engine::ui::Image* experienceImg = nullptr;
  /// The down panel, and its seven build slots.
  engine::Node* downTrans = nullptr;
  engine::Node* prefabsTrans = nullptr;
  /// The four house tips, child i for house i.
  engine::Node* tipTrans = nullptr;
  /// Number of the house whose slots the down panel shows.
  int nowHouse = 0;

  /// Anchored y of the down panel while down and while up, canvas units; the slide takes
  /// kDownSeconds.
  static constexpr float kDownY = -200.0f;
  static constexpr float kUpY = 300.0f;
  static constexpr float kDownSeconds = 1.0f;
  /// How long the flying coins and stars take to land, seconds.
  static constexpr float kFlySeconds = 1.0f;
  /// Flying coins and stars per effect.
  static constexpr int kFlyCount = 20;
  /// The build slots a layout holds.
  static constexpr int kSlotCount = 7;
  /// Rewarded advert id of the extras.
  static constexpr const char* kAdvertId = "fz_video";

  /// The base step, the widgets, the back button and the four tips wired, the click sound.
  void Awake() override;
  void OnEnter() override;
  void OnPause() override;
  void OnResume() override;
  void OnExit() override;
  /// The back key does what backBtn does: back to the lot, never a press towards quitting.
  bool OnBack() override;
  /// Keeps the tips over their houses.
  void LateUpdate() override;

  /// Opens the down panel for house num (0..3) and fills its slots; other numbers are ignored.
  void UpdateDown(int num);
  /// The house scene's tap on house num: the house page of the panel stack opens its down panel
  /// (logged and ignored when there is none).
  static void ShowDown(int num);
  /// Slides the down panel up (true) or down and sets the house camera's narrowing flag.
  void ChangeHouseDown(bool isOn);
  /// Fill slot 0 (the house), slot 1 (the second building) and slot n >= 2 (an extra).
  void UpdateHouse();
  void UpdateTwo();
  void UpdateOther(int n);
  /// The three purchases: the next house level and the next second building (coins), extra n
  /// (an advert). Each is ignored when its conditions no longer hold.
  void BuyHouse();
  void BuyTwo();
  void BuyADOther(int n);
  /// The follow-up of every purchase: stars, the bar, the coin box, the scene's models.
  void OnBuyBtnClik();
  /// A press on house tip n: collects when ready, else brings the time left up to date.
  void OnCoinBtnClick(int n);
  /// Sets the four tips from the house records (restamping any stamp that cannot be reckoned);
  /// runs again by itself whenever a countdown shown changes.
  void InitTip();
  /// Places the tips over their houses through the house camera.
  void UpdateTip();
  /// The experience level, bar and text from PlayData's house experience.
  void UpdatExperienceImg();
  /// The coin balance.
  void UpdateCoinText();
  /// Stars from tip n to the experience bar, coins from tip n to the coin box.
  void StarFlyEffects(int n);
  void CoinFlyEffects(int n);
  /// Back to the home page, with the house scene hidden.
  void BackToHomePage();

  /// The house-experience level: the index of the first threshold above experience; the last
  /// index past every threshold (the level keeps its top value); 0 without thresholds.
  static int ExperienceLevel(const std::vector<int>& thresholds, int experience);
  /// The current house-experience level.
  int Level() const { return level; }

 private:
  engine::Node* Slot(int n) const;
  // Sizes the slots' row to the slots shown; toStart scrolls it back to the first.
  void FitSlots(bool toStart);
  engine::Node* Tip(int n) const;
  // The tip's position in the page's own space (its anchored position).
  engine::Vec2 TipPosition(int n) const;
  // A page-space point: the centre of node's rect.
  engine::Vec2 PagePoint(const engine::Node& node) const;
  // One copy of a template tree under the page, moved from one page point to another, then gone.
  void Fly(const nlohmann::json& tree, engine::Vec2 from, engine::Vec2 to);
  // Applies a watched extra's advert to house houseNum, slot n (saved), wherever the page is now.
  void UnlockOther(int houseNum, int n);

  const House* house = nullptr;
  HData* hData = nullptr;
  int level = 0;
  // When a countdown shown next changes (seconds on the clock), -1 while none is shown.
  int64_t nextTipChange = -1;
};
