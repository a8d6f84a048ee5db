#pragma once
// The skin reward page (UIPanelType::SKIN_PAGE), pushed by the win sequence after every fifth
// level instead of the won page (and by the sign-in calendar). On entry it draws one car skin
// the player does not own and shows it; the "new_car_video" advert makes it the player's and puts
// it into use, and the page closes by itself 1.5 s later. With no skin left to give it pays 150
// coins on entry instead. The way out shows 1.5 s after entry; leaving goes on to the won page,
// which pays the level, when a win is owed; shown by the calendar (no win behind it), leaving
// returns to the page below.
//
// Layout (template "UI/SkinPage"): a CanvasGroup and this component on the root; "Box" (the
// offer) holding the image "skin", the mark "isUnlock" and the button "adBtn"; "CoinBox" and
// "LogoCoin" (the coin consolation); the button "exitBtn".
//
// One offer, one grant: a repeated advert answer, or one after the page has moved on, gives
// nothing more, and the won page is pushed once per visit.

#include <cstdint>

#include "game/ui/base_panel.h"

namespace engine {
class Node;
namespace ui {
class Button;
class Image;
}  // namespace ui
}  // namespace engine

class SkinPage : public BasePanel {
 public:
  /// Take the offered skin by advert.
  engine::ui::Button* adBtn = nullptr;
  /// The picture of the offered skin ("CarImage/<n>").
  engine::ui::Image* skin = nullptr;
  /// On to the won page.
  engine::ui::Button* exitBtn = nullptr;
  /// Shown once the skin is won.
  engine::Node* isUnlock = nullptr;

  /// Coins paid when every skin this page can give is owned.
  static constexpr std::int32_t kConsolationCoins = 150;
  /// Seconds before the way out shows, and before the page closes after a won skin.
  static constexpr float kShowDelay = 1.5f;
  /// Skins never offered here (the shop gives them).
  static constexpr int kSkinsNotGiven[] = {9, 11};

  /// The base step and the widgets.
  void Awake() override;
  /// Wires both buttons, each with the click sound, once for the page's life.
  void Start() override;

  /// Shows the offer, draws the skin (or pays the coins), hides the way out until its delay.
  void OnEnter() override;
  /// Hides the unlocked mark.
  void OnExit() override;
  /// The back key leaves as exitBtn does, once it shows; before that (and while a won skin
  /// closes the page by itself) the press waits with the page.
  bool OnBack() override;

  /// Draws the skin to offer among those not owned (1..11 but 9 and 11), or pays the coins when
  /// there is none; then starts the delay of the way out.
  void RandomSkin();
  /// The "new_car_video" advert: ADSuccess() when it completes.
  void ADBtn();
  /// The offered skin owned and put into use (saved), the mark shown, the page closes 1.5 s later.
  /// Grants once per visit, and only while a skin is on offer.
  void ADSuccess();
  /// Takes this page off the stack and pushes the won page; once per visit. With no win owed
  /// (the seventh sign-in day's page) it goes back to the page below instead.
  void BackToWin();

  /// The skin on offer, or -1 when the page paid coins instead.
  std::int32_t Offered() const { return now; }

 private:
  /// The advert's answer, tied to the visit that asked: ADSuccess.
  void ADSuccessFor(int visit);
  /// The index of the offered skin; -1 with nothing on offer.
  std::int32_t now = -1;
  engine::Node* box_ = nullptr;
  engine::Node* coinBox_ = nullptr;
  engine::Node* logoCoin_ = nullptr;
  bool claimed_ = false;
  bool leaving_ = false;
  /// Counts visits, so an advert answer is tied to the visit that asked for it.
  int visit_ = 0;
};
