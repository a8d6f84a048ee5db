#pragma once
// The sign-in calendar (UIPanelType::SIGN_PAGE): seven day cells. Every calendar day the game is
// started on adds one to the days played (PlayData::DaysList, kept by the home page's daily
// check); day k can be claimed once as soon as k is at most that count. Days one to six open the
// reward panel (SignPanle, UIPanelType::SIGN_PANEL) with the day's coins; day seven closes the
// cycle: it empties the calendar and opens the shop, which gives a random car. The page also
// carries the settings drawer (sound and vibration switches), a way into the house game and a
// way back to the home page.
//
// Layout (template "UI/SignPage"): a CanvasGroup and this component on the root; below it nodes
// named after the fields. "signBtns" holds the seven cells in day order; each cell's children
// are 0 the claimed mark, 1 the claim button, 2 the waiting mark, and may go on with "Reward"
// (an Image) and "Amount" (a Text), filled from the scene's sign-in rewards. The two switches'
// child 0 is their "on" mark.

#include <array>

#include "engine/core/object.h"
#include "game/ui/base_panel.h"

namespace engine {
class Node;
namespace ui {
class Button;
}
}  // namespace engine

class SignPage : public BasePanel {
 public:
  /// Back to the home page.
  engine::ui::Button* homePageBtn = nullptr;
  /// The parent of the seven day cells, in day order.
  engine::Node* signBtns = nullptr;
  /// Opens and closes the settings drawer.
  engine::ui::Button* settingBtn = nullptr;
  /// The sound and vibration switches; child 0 of each is its "on" mark.
  engine::ui::Button* soundBtn = nullptr;
  engine::ui::Button* shockBtn = nullptr;
  /// The language switch: shows the other language and turns the game to it (saved).
  engine::ui::Button* langBtn = nullptr;
  /// The house view's camera and light: the child "SheXiangJi" of the node "HouseScene", found at
  /// creation; null while the scene has no house view.
  engine::Ref<engine::Node> cameraAndLight;
  /// Into the house game.
  engine::ui::Button* houseBtn = nullptr;

  /// The day states of a cell (the child shown).
  enum SignState { kClaimed = 0, kClaimable = 1, kWaiting = 2 };

  /// The drawer's anchored y: the switches rest at kDrawerClosedY (behind settingBtn); open,
  /// the sound switch slides to kSoundOpenY and the vibration switch to kShockOpenY; a switch
  /// above kDrawerThreshold counts as closed. Each slide takes kDrawerSeconds.
  static constexpr float kDrawerClosedY = 698.0f;
  static constexpr float kSoundOpenY = 586.0f;
  static constexpr float kShockOpenY = 486.0f;
  static constexpr float kLanguageOpenY = 386.0f;
  static constexpr float kDrawerThreshold = 600.0f;
  static constexpr float kDrawerSeconds = 0.5f;
  /// The slide in and out of the page, seconds.
  static constexpr float kSlideSeconds = 0.5f;
  /// The car skins the seventh day's draw (and the skin page's) never gives: they come by advert
  /// in the shop.
  static constexpr std::array<int, 2> kAdvertCars{9, 11};

  /// The base step, the widgets, cameraAndLight, and every button wired with the click sound.
  void Awake() override;

  /// Shows the page, sets the cells, slides the page in from the right.
  void OnEnter() override;
  void OnPause() override;
  /// Back from the reward panel: the cells again, so a claimed day shows at once.
  void OnResume() override;
  void OnExit() override;

  /// Sets the seven cells' states from PlayData::Days and the count of DaysList.
  void InitSignBtn();
  /// The state a day index has now: claimed, claimable (not claimed and below the count) or
  /// waiting.
  static SignState DayState(int num);
  /// A claim button was pressed on day index num (0..6); ignored unless that day is claimable.
  void OnSignBtnClik(int num);
  /// Whether every car skin is owned.
  static bool IsHaveAllCar();
  /// Whether every car the seventh day's draw can give is owned (all but the advert cars).
  static bool IsHaveAllPrizeCar();

  /// Opens the settings drawer, or closes it when open or opening; the "on" marks follow the
  /// switches.
  void ShowSetting();
  /// Turns sound, or vibration, on or off (saved); the sound manager follows at once.
  void SoundBtn();
  void ShockBtn();
  /// Turns the game to the other language at once, every page and label, and saves the choice.
  void LanguageBtn();

  /// Into the house game: every panel off, the house page alone on the stack, the house view on.
  void SwitchToHousePage();
  /// Slides the page out to the right, then back to the panel below.
  void SwitchToHomePage();

 private:
  /// Shows child n of cell and hides the others.
  static void ChangeSign(engine::Node& cell, int n);
  void UpdateSwitchMarks();
  void FillRewards();
  void SlideTo(float x, bool thenBack);
  /// One screen width, in canvas units: where the page slides in from and out to.
  float OffscreenX() const;

  bool leaving_ = false;
};
