#pragma once
// The in-level page (UIPanelType::HOME_PAGE): the level title, the restart, hint and skip
// buttons, the buttons into the sign-in, shop and house pages, the expression faces that pop up
// over a car, and the hint pointer. It is the first panel pushed at start-up and the one the game
// returns to after every level; the lot takes the player's presses only while it is the top panel
// (letsLotPlay). It shows the faces the lot's events call for (LevelEvents): an unhappy one over a
// car run into or kept waiting for the road, a happy one over a car reaching the exit.
//
// Layout (template "UI/HomePage"): a CanvasGroup and this component on the root; below it nodes
// named after the fields: the six buttons, "titleLevelNum" (a Text), "imgTrans" (the faces:
// Images, inactive while free), "tip" (the hint pointer). The shop button's first child is the
// marker shown when the player can afford the shop.
//
// Before its first frame it runs the daily check (CheckData): on the first start of a calendar
// day it restarts the three daily tasks and opens the sign-in page when a day can be claimed.

#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/ui/base_panel.h"

class Car;

namespace engine {
class Node;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

class HomePage : public BasePanel {
 public:
  /// The buttons, found by name in the layout at creation.
  engine::ui::Button* reStartBtn = nullptr;
  engine::ui::Button* signBtn = nullptr;
  engine::ui::Button* shopBtn = nullptr;
  engine::ui::Button* houseBtn = nullptr;
  engine::ui::Button* adTipBtn = nullptr;
  engine::ui::Button* skipBtn = nullptr;
  /// The container of the expression pictures.
  engine::Node* imgTrans = nullptr;
  /// The level title.
  engine::ui::Text* titleLevelNum = nullptr;
  /// The hint pointer's node, carrying its UITip.
  engine::Node* tip = nullptr;
  /// The house scene's camera and light: the child "SheXiangJi" of the node "HouseScene", found
  /// before the first frame; null while the scene has no house view.
  engine::Ref<engine::Node> cameraAndLight;

  /// The base step, the widgets, the six button handlers, the click sound on every button, then
  /// the faces' listeners.
  void Awake() override;
  /// Finds cameraAndLight, then the daily check.
  void Start() override;

  void OnEnter() override;
  void OnPause() override;
  void OnResume() override;
  void OnExit() override;

  /// Restart: requests the "restart_game" interstitial and has the level flow build the level
  /// again at once (without waiting for the advert). Nothing once the level is won.
  void ReStartLevel();
  /// Hint by rewarded advert ("point_video"), then the statistics event "point".
  void ADTipBtn();
  /// Skip by rewarded advert ("skip_video"), then the statistics event "skip".
  void ADSkipBtn();
  /// Into the sign-in, shop and house pages; each does nothing while a car still drives to the
  /// exit or after the last car has passed.
  void SwitchToSignPage();
  void SwitchToShopPage();
  void SwitchToHousePage();

  /// Pops a face over a car: a good one (Img/Good/1..5) when win, a bad one (Img/Bad/1..8)
  /// otherwise, on the first free picture under imgTrans; ignored when none is free. direction
  /// is not used.
  void ShowExpressionImg(bool win, Car* car, engine::Vec3 direction);
  /// The title: "关卡 " followed by the level number.
  void UpdateUI();
  /// Shows the shop button's marker when the coins reach the shop price, hides it otherwise.
  void CheckShopBtn();
  /// Whether every car skin and every scene theme is owned.
  bool IsHaveAllProp() const;
  /// The daily reset and sign-in push described in the file comment.
  void CheckData();

  /// Today's day key: month, "/", day of the month, without leading zeros ("3/7").
  static std::string DayKey(int month, int day);

 private:
  /// The faces of the lot's events, added once at creation.
  void ListenToTheLot();
  void HintSuccess();
  void SkipSuccess();
  /// Every car on the road has passed and some car of the level has not.
  bool CanSwitchPage() const;
  /// houseBtn shown from level 5 on.
  void UpdateHouseBtn();
  void HideTip();
  engine::Node* ShopMarker() const;
};
