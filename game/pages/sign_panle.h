#pragma once
// The reward panel of one of the sign-in days one to six (UIPanelType::SIGN_PANEL), pushed by the
// calendar (SignPage) above itself after it set day. It shows the day's title,
// picture and coins; the player takes the coins, or ten times as many for the rewarded advert
// "home_video", or closes the panel and keeps the day for later.
//
// The day's coins and picture are the scene's sign-in rewards: UIManager::signCoin and
// UIManager::signSprites, by day index.
//
// A claim is taken at most once: the day is marked taken in the same save that adds its coins,
// and a press or an advert answer that finds the day already taken, the calendar reset, or the
// panel left since the advert was asked for, grants nothing.
//
// Layout (template "UI/SignPanel"): a CanvasGroup and this component on the root; below it nodes
// named after the fields.

#include <cstdint>
#include <optional>

#include "game/ui/base_panel.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

class SignPanle : public BasePanel {
 public:
  /// Closes the panel without a reward; the day stays claimable.
  engine::ui::Button* signPageBtn = nullptr;
  /// The day's picture, at its native size.
  engine::ui::Image* coinImg = nullptr;
  /// The day's coins, in decimal.
  engine::ui::Text* coinNum = nullptr;
  /// "第" + day + "天".
  engine::ui::Text* dayText = nullptr;
  /// Claims ten times the coins after the "home_video" advert.
  engine::ui::Button* adGetBtn = nullptr;
  /// Claims the plain amount.
  engine::ui::Button* getBtn = nullptr;

  /// The day index (0..5) to show, set by the calendar before it pushes the panel.
  int day = 0;

  /// The advert claim's multiplier.
  static constexpr std::int32_t kAdvertFactor = 10;

  /// The base step, the widgets, and the three buttons wired with the click sound.
  void Awake() override;

  /// Shows the day in day.
  void OnEnter() override;
  void OnPause() override;
  void OnResume() override;
  void OnExit() override;

  /// The plain claim: the day taken and its coins added, saved together; back to the calendar.
  void GetBtn();
  /// The advert claim, asked of the host; the reward comes with GetBtnSuccess.
  void AdGetBtn();
  /// The advert's completion: the day taken and ten times its coins added, saved together.
  void GetBtnSuccess();
  /// Back to the calendar (UIManager::BackToLastPanel).
  void SwitchToSignPage();

  /// The coins of day index n from the scene's rewards; nullopt (logged) when the scene has none.
  static std::optional<std::int32_t> DayCoin(int n);

 private:
  void Claim(int entry, std::int32_t factor);

  /// The day index this entry shows (day, as it was at entry).
  int day_ = 0;
  /// Counts entries, so an advert's answer is tied to the entry that asked for it.
  int entry_ = 0;
  bool claimed_ = false;
};
