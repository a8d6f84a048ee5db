#pragma once
// The won page (UIPanelType::WIN_PAGE), shown above the home page after a level is won, by the
// win sequence or after the chest or skin reward page. The level and key have gone up already.
// The page pays the level's coins and the daily tasks, fills the skin-progress bar by a quarter
// and, when it is full, offers the next scene theme for a rewarded advert; then the player goes
// on to the next level, or takes ten times the level's coins for another advert.
//
// Layout (template "UI/WinPage"): a CanvasGroup and this component on the root; below it nodes
// named after the fields ("closeBtn", "skin", "Task", "skinProgress", ...) and "LogoGet", shown
// during the entry animation. Below "skin": "BG", "skin" (the next theme), "BlackMask" with
// "Mask/fullSkin" (the full theme) and "IsLock" (the unlocked stamp), and "coinBox". Children 0..2
// of "Task" are the rows of the three daily tasks, each with "Coin/Text", "Gou", "TaskText" and
// "Pogress"; "Task" has a "Coin/Text" of its own. adButton's first child is its coin text.
//
// An entry: coins and tasks paid at once, a 1 s fade in, the bar filled over 2 s; a full bar
// then waits for the theme offer to be taken or declined; the skin area slides aside and shows
// the tasks, the next-level and advert buttons; a 0.5 s fade out returns to the home page.
// Each reward is granted at most once per entry, and a win is paid once: an entry with no owed
// win pays nothing and fills no bar. With every theme owned the bar and its offer are left out;
// while the offer stands the bar reads full.
//
// Under the coins, the moves row: "movesText" (the win's moves against the level's fewest),
// "bestText" (the player's best for the level) and "newBest" (the badge of a better best).

#include <cstdint>

#include "engine/scene/component.h"
#include "game/ui/base_panel.h"

namespace engine {
class Node;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class WinPage : public BasePanel {
 public:
  /// On to the next level.
  engine::ui::Button* closeBtn = nullptr;
  /// The skin-progress area: "BG", "skin", "BlackMask", "coinBox".
  engine::Node* skin = nullptr;
  /// The daily-task area: rows 0..2 and its own "Coin/Text".
  engine::Node* Task = nullptr;
  /// The skin-progress bar (fill 0..1) and its percentage.
  engine::ui::Image* skinProgress = nullptr;
  engine::ui::Text* skinProgressText = nullptr;
  /// Ten times the level's coins for the "gold_video" advert; child 0 is its text.
  engine::ui::Button* adButton = nullptr;
  /// Covers the page while the skin area slides aside.
  engine::Node* mask = nullptr;
  /// Take the full theme for the "map_video" advert, or decline it.
  engine::ui::Button* getSkinBtn = nullptr;
  engine::ui::Button* giveUpBtn = nullptr;
  /// The coins of this win, 14..25.
  std::int32_t levelCoin = 0;
  /// Shown instead of the skin area when every theme is owned.
  engine::Node* coinBox = nullptr;
  /// Shows levelCoin.
  engine::ui::Text* coinText = nullptr;
  /// The moves of the win against the level's fewest ("7 / 5"; "7" when the fewest is not known).
  engine::ui::Text* movesText = nullptr;
  /// The player's best for the level ("最佳 6"); hidden when none is kept.
  engine::ui::Text* bestText = nullptr;
  /// The badge shown when this win beat the best.
  engine::Node* newBest = nullptr;

  /// The base step and the widgets.
  void Awake() override;
  /// Wires the four buttons, each with the click sound, once for the page's life.
  void Start() override;

  /// The advert, the payout, the task rows, then the entry animation (see the file comment).
  void OnEnter() override;
  void OnResume() override;
  /// Hides the host's message advert and puts the layout back for the next entry.
  void OnExit() override;
  /// The back key takes the page's way on: while the theme offer stands it declines it (as
  /// giveUpBtn), once the next-level button shows it goes on (as closeBtn); before either shows
  /// (the entry animation) the press waits with the page.
  bool OnBack() override;

  /// Finds the first theme not owned (skinIndex, 1-based) and shows its veiled picture.
  void LoadSkinSprite();
  /// Advances the daily tasks by this level, draws levelCoin and pays it (saved). Only a win
  /// still owed is paid (PlayData::PendingWinLevel): an entry with none, or a second entry for
  /// the same win, pays nothing (levelCoin 0).
  void UnpdateTask();
  /// Fills the task rows; pays each finished task once (saved).
  void ShowTask();
  /// Fills the moves row from GameManager::wonMoves.
  void ShowMoves();
  /// The slide (also the give-up handler): hides the offer, shows the next-level and advert
  /// buttons, moves the skin area aside and then shows the tasks.
  void PageAnimation();
  /// The theme for the "map_video" advert.
  void GetSkinADBtn();
  /// Nine times levelCoin more for the "gold_video" advert, then the next level.
  void AdBtn();
  /// Builds the (already advanced) level, fades out and returns to the home page.
  void SwitchToHomePanel();
  /// Whether every scene theme is owned.
  bool IsHaveAllTheme() const;
  /// Three more chest keys (saved). Nothing in the game calls it.
  void AddKeySucess();

  /// The local x the skin area slides to, and its anchored position on entry.
  static constexpr float kSlideX = -228.0f;
  static constexpr float kSkinX = 0.0f;
  static constexpr float kSkinY = -354.0f;

 private:
  void EntryAnimation();
  void FullBarCheck();
  void ShowProgress(float fill);
  void SkinGrant(int entry);
  void CoinGrant(int entry);

  /// Shown during the entry animation.
  engine::Node* logoGet = nullptr;
  /// The bar was full at this entry: the theme offer is open until taken or declined.
  bool isFull = false;
  /// The 1-based number of the first theme not owned, as last computed.
  int skinIndex = 0;
  /// Counts entries, so an advert's answer is tied to the entry that asked for it.
  int entry_ = 0;
  /// This entry paid an owed win (the bar grows and the coin advert is offered only then).
  bool paidWin_ = false;
  bool coinClaimed_ = false;
  bool offerOpen_ = false;
  bool leaving_ = false;
};
