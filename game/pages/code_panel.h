#pragma once
// The redemption-code panel (UIPanelType::CODE_PANEL), pushed on top of the shop by its code
// button. What a code gives follows the shop page shown underneath: on the car page the car code
// wins a random car among those the shop sells for coins, on the theme page the theme code
// unlocks the first locked theme that is not an advert theme. Each code works once per player
// (PlayData's IfCodeCar / IfCodeHouse); with nothing left to give it pays 500 coins instead. The
// codes are settings (Config/Settings) and match ignoring letter case. A refused code flashes the
// notice with its reason: not a code, used already, or a code for the other page.
//
// Every grant is saved before the reward page shows it, and the used-flag in the same save as
// the reward, so a kill at any point neither loses the reward nor leaves the code usable twice.
//
// Layout (template "UI/CodePanel"): a CanvasGroup and this component on the root, whose children
// 0 and 1 are "convertPage" and "rewardPage". convertPage: child 1 the input field (its text
// node "inputFieldText"), child 2 the notice (a Text), child 3 "confirmBtn", and "backBtn".
// rewardPage: child 1 the picture frame holding "skinImg", child 2 the coin prize, "GetBtn".

#include <cstdint>
#include <string>

#include "engine/core/object.h"
#include "engine/tween/tween_handle.h"
#include "game/data/settings.h"
#include "game/ui/base_panel.h"

namespace engine {
class Node;
namespace ui {
class Button;
class Image;
class InputField;
class Text;
}  // namespace ui
}  // namespace engine

class ShopPage;

class CodePanel : public BasePanel {
 public:
  /// Coins given by a code when nothing is left for it to unlock.
  static constexpr std::int32_t kCoinPrize = 500;

  /// Why a typed code gave nothing; each has its own notice.
  enum class Refusal {
    Wrong,      ///< empty, malformed, too long, or no code at all
    Used,       ///< the right code for this page, already redeemed
    OtherPage,  ///< a code for the shop page not shown (still usable there)
  };

  /// The entry page: input field, notice, confirm and back buttons.
  engine::Node* convertPage = nullptr;
  /// The reward page: what was won, or the coin prize, and "GetBtn".
  engine::Node* rewardPage = nullptr;
  /// The text shown in the input field; its parent is the field.
  engine::ui::Text* inputFieldText = nullptr;
  /// The picture of the item won, on the reward page.
  engine::ui::Image* skinImg = nullptr;
  /// Closes the panel.
  engine::ui::Button* backBtn = nullptr;

  /// The base step, the widgets and the settings (read once, for the panel's life).
  void Awake() override;
  /// Finds the shop and wires the three buttons, each with the click sound, once.
  void Start() override;

  /// Active and interactable, then Init.
  void OnEnter() override;
  void OnPause() override;
  void OnResume() override;
  void OnExit() override;

  /// Resets the panel for a new entry: both texts empty, the notice hidden, the entry page shown.
  void Init();
  /// Checks the typed code against the page shown in the shop and grants its reward, or flashes
  /// the refusal.
  void OnGetBtnClick();

  /// The codes this panel accepts.
  const Settings& CodeSettings() const { return settings_; }
  /// The reason of the last refusal (Wrong before any).
  Refusal LastRefusal() const { return lastRefusal_; }
  /// The string-table key of the notice shown for a refusal ("code.used").
  static const char* RefusalKey(Refusal why);

  /// Seconds the notice stays fully visible after a refusal, then the seconds it takes to fade.
  static constexpr float kNoticeHold = 1.0f;
  static constexpr float kNoticeFade = 1.0f;

 private:
  void GrantCar();
  void GrantTheme();
  void ShowReward(bool coinPrize);
  void Refuse(Refusal why);
  void SetNoticeAlpha(float alpha);
  std::string TypedCode() const;
  bool OnCarPage() const;

  /// The refusal flash in progress (hold, then fade), if any.
  engine::TweenHandle tween;
  /// The shop under the panel, found before the first frame.
  engine::Ref<ShopPage> shopPage;
  engine::ui::InputField* inputField_ = nullptr;
  engine::ui::Text* notice_ = nullptr;
  Settings settings_;
  Refusal lastRefusal_ = Refusal::Wrong;
};
