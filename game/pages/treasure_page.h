#pragma once
// The chest room (UIPanelType::TREASURE_PAGE), pushed by the win sequence instead of the won page
// once the player holds three keys. Nine closed chests; each key opens one and shows its prize:
// coins, or, for the special prize, a car skin or a scene theme not owned yet. When the round's
// three keys are spent the "key_video" advert gives three more; with all nine open the
// "key_double_video" advert pays the coins won here once more. Leaving goes on to the won page,
// which pays the level.
//
// Layout (template "UI/TreasurePage"): a CanvasGroup and this component on the root; "chests",
// whose nine children are the chests (a button each; child 0 is the open view with 0 coin icon,
// 1 amount text, 2 prize picture); "open", the key display, whose children 0..2 carry a Toggle
// per key; the buttons "getKeyButton", "doubleBtn", "exitBtn"; the text "getCoinText".
//
// Keys: a visit opens chests in rounds of three keys. Keys held beyond the round's three stay
// the player's (each chest spends one stored key) and refill the round once its three are spent,
// so keys are offered by advert only to a player who holds none. Every prize is saved the moment
// it is drawn, in the same save as the key it took (and the advert's keys that opened it). A chest
// opens once, an advert answer grants once (and none once the page is off the stack), and the won
// page is pushed once per visit.

#include <cstdint>
#include <vector>

#include "engine/tween/tween_handle.h"
#include "game/ui/base_panel.h"

namespace engine {
class Node;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

class TreasurePage : public BasePanel {
 public:
  /// Parent of the nine chests.
  engine::Node* chests = nullptr;
  /// The key display: children 0..2 carry one Toggle per key of the round.
  engine::Node* open = nullptr;
  /// Three more keys for the "key_video" advert.
  engine::Node* getKeyButton = nullptr;
  /// The coins won here once more for the "key_double_video" advert; shown with all nine open.
  engine::ui::Button* doubleBtn = nullptr;
  /// On to the won page; shown 3 s after the round's keys run out.
  engine::ui::Button* exitBtn = nullptr;

  /// The prizes of one visit, one per chest; kSpecialPrize is the skin or theme.
  static constexpr std::int32_t kPrizePool[] = {50, 50, 50, 50, 50, 100, 100, 200, 250};
  static constexpr std::int32_t kSpecialPrize = 250;
  /// Keys per round, and seconds from the last key to the exit button.
  static constexpr int kRoundKeys = 3;
  static constexpr float kExitDelay = 3.0f;
  /// Skins and themes that chests never give (the shop and the won page give them).
  static constexpr int kSkinsNotGiven[] = {9, 11};
  static constexpr int kThemesNotGiven[] = {6, 8};

  /// The base step, the widgets, and the buttons with the click sound, once for the page's life.
  void Awake() override;
  /// A fresh visit: Init().
  void OnEnter() override;
  void OnExit() override;
  /// The back key leaves as exitBtn does, once it shows; while keys of the round are left (or
  /// the last key's delay runs) the press waits with the page.
  bool OnBack() override;

  /// Nine closed chests, the full prize pool, a round of three keys (keys held above three are
  /// kept, and refill the round once its three are spent), the get-keys, exit and double
  /// buttons hidden.
  void Init();
  /// Opens chest id with a key of the round; with none left, asks for the key advert first and
  /// opens it when the advert completes. An open chest is left as it is.
  void BoxOnClick(int id);
  /// The "key_video" advert: AddKeySuccess() when it completes. Not asked for while the round
  /// has keys or no chest is left: it would play for nothing.
  void ADaddKey();
  /// Three more keys for the round (saved), the exit delay cancelled, getKeyButton hidden.
  /// Ignored while keys of the round are left, so a repeated answer grants once.
  void AddKeySuccess();
  /// The "key_double_video" advert: AdDoubleCoinSuccess() when it completes.
  void ADDouble();
  /// The coins won from chests paid again (saved), once per visit; then on to the won page.
  void AdDoubleCoinSuccess();
  /// Takes this page off the stack and pushes the won page; once per visit.
  void BackToWinPage();

  /// Keys left in this round, 0..3, as the key display shows them.
  int RoundKeys() const { return roundKeys_; }
  /// Coins won from chests on this visit (what the double pays again).
  std::int32_t GetCoin() const { return getCoin; }

 private:
  void ShowKeys();
  void ShowCoin();
  /// Spends a key of the round on chest id and grants its prize, in one save; a round out of
  /// keys takes up to three of the keys held beyond it. Nothing for an open chest, a page
  /// being left, or a round without keys: whether it opened.
  bool OpenChest(int id);
  /// AddKeySuccess's keys, unsaved (the caller saves): whether they were given.
  bool GiveRoundKeys();
  /// The adverts' answers, each tied to the visit that asked: the round's keys and then chest
  /// id opened with one of them (in one save), AddKeySuccess, AdDoubleCoinSuccess.
  void KeysThenChest(int visit, int id);
  void AddKeyFor(int visit);
  void AdDoubleFor(int visit);
  /// Draws a prize, shows it in the chest's open view (when there is one) and grants it in the
  /// record, unsaved: the chest's one save follows.
  void GrantPrize(engine::Node* view);
  engine::Node* ChestView(int id) const;
  engine::ui::Button* ChestButton(int id) const;

  /// Coins won from chests on this visit.
  std::int32_t getCoin = 0;
  /// The prizes not drawn yet.
  std::vector<std::int32_t> coinNum;
  /// The pending delay before the exit button shows.
  engine::TweenHandle tween;
  /// Shows getCoin.
  engine::ui::Text* getCoinText = nullptr;
  int roundKeys_ = 0;
  std::vector<bool> opened_;
  bool doubled_ = false;
  bool leaving_ = false;
  /// Counts visits, so an advert answer is tied to the visit that asked for it.
  int visit_ = 0;
};
