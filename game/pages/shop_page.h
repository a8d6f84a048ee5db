#pragma once
// The shop (UIPanelType::SHOP_PAGE): car skins and scene themes on two pages of one horizontal
// scroll view, "皮肤" and "环境". On the car page a car is bought at random for coins (the price
// rises by 50 with every car owned) and shown by a 4 s random-unlock animation; cars 9 and 11
// come by rewarded advert, and so do 250 coins. On the theme page themes 6 and 8 come by advert;
// the others are won on the won page or by a code and only show here, locked. Any owned card is
// chosen with a press, and the lot shows the choice at once: its cars wear the skin, its scenery
// is the theme. Entered from the seventh sign-in day, the shop gives one random car free.
//
// Layout (template "UI/ShopPage"): a CanvasGroup and this component on the root; below it nodes
// named after the fields, the direct children "Title" (a Text) and "Scroll View" (ScrollRect and
// ScrollViewTool), and "dotToggles". coinText's parent is the coin box; buyBtn's "Price" shows
// the price. The child index of a card under carsParent (themeParent) is its car (theme)
// number. A card's children: 0 selected mark, 1 owned mark, 2 the select button (the first
// button in the card), 3 the not-owned cover, which lies over the select button and on the
// advert cards is the advert button, and on car cards 4 the animation's highlight.
//
// Every unlock is saved before anything shows it; the price is paid in the same save that makes
// the car owned.

#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "game/ui/base_panel.h"

namespace engine {
class Node;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

class PlayData;
class ScrollViewTool;

class ShopPage : public BasePanel {
 public:
  /// Back to the home page.
  engine::ui::Button* homeBtn = nullptr;
  /// Buys a random car; its "Price" text shows the price.
  engine::ui::Button* buyBtn = nullptr;
  /// 250 coins for the "shop_gold_video" advert.
  engine::ui::Button* ADBtn = nullptr;
  /// The coin balance; its parent is the coin box, shown on the car page only.
  engine::ui::Text* coinText = nullptr;
  /// The 12 car cards and the 9 theme cards, in number order.
  engine::Node* carsParent = nullptr;
  engine::Node* themeParent = nullptr;
  /// Blocks the whole page while the random-unlock animation runs.
  engine::Node* mask = nullptr;
  /// The two-page scroll on "Scroll View".
  ScrollViewTool* scrollViewTool = nullptr;
  /// The car cards that coins can still win (neither owned nor advert cars), in number order;
  /// rebuilt by UpdateCars. The code panel draws its car from it too.
  std::vector<engine::Node*> carsList;
  /// The locked theme cards other than the advert themes; rebuilt by UpdateTheme.
  std::vector<engine::Node*> themeList;
  /// Opens the code panel above the shop.
  engine::ui::Button* codeBtn = nullptr;
  /// The position in the flickering cards the last flicker step lit; kept across purchases.
  int previousNum = 0;
  /// The position ConutionRandom drew last.
  int nowNum = 0;

  /// The cars given by advert, and the themes.
  static constexpr int kAdCars[] = {9, 11};
  static constexpr int kAdThemes[] = {6, 8};
  /// Coins the coin advert pays.
  static constexpr std::int32_t kAdCoins = 250;
  /// The sign-in day (SignPage::signNum) whose entry gives a free car: the seventh.
  static constexpr int kFreeCarSignDay = 6;

  /// Whether the player can pay the next car: coins at least the price. The home page's shop
  /// marker and the buy button both follow this one rule.
  static bool CanAfford(const PlayData& data);

  /// The base step, the widgets and every button, each with the click sound.
  void Awake() override;

  /// Statistics "new_car", the car page, the cards, price and coins; the free car of the
  /// seventh sign-in day; then the scale-in.
  void OnEnter() override;
  void OnPause() override;
  /// Coins and price again (the code panel may have paid coins).
  void OnResume() override;
  void OnExit() override;

  /// Rebuilds carsList and sets every car card's state.
  void UpdateCars();
  /// Rebuilds themeList and sets every theme card's state.
  void UpdateTheme();
  /// The price on the buy button; pressable when CanAfford and a car is left to win.
  void UpdateBuyBtn();
  /// The coin balance into coinText.
  void UpdateCoinText();
  /// Pays the price and wins a random car (saved), then the animation. Does nothing while the
  /// animation runs, without a car left or without the coins.
  void Buy();
  /// Wins a random car without paying (the seventh sign-in day); nothing when none is left.
  void RandomCarSkin();
  /// The random-unlock animation over carsList, ending on position num (the car won): 15
  /// flicker steps of 0.2 s, then 0.5 s on no card and 0.5 s on the car won.
  void OnAnimationPlay(int num);
  /// One flicker step: every card covered, one other than the last lit.
  void OnStepComplet();
  /// A position among the flickering cards other than the one lit last (0 with one card).
  int ConutionRandom();
  /// The animation's last second, ending on position num; then the cards, the lot, the mask.
  void LastAnimation(int num);
  /// Car 9 or 11 for the "shop_skin_video" advert, and its reward (owned, chosen, saved).
  void AdCar(int index);
  void AdCarSuccess(int index);
  /// Theme 6 or 8 for the "shop_skin_video" advert, and its reward (owned, chosen, saved).
  void AdTheme(int index);
  void AdThemeSuccess(int index);
  /// 250 coins for the "shop_gold_video" advert, and its reward (paid, saved, shown).
  void ADGetMoeny();
  void AdCoinSuccess();
  /// Chooses owned car m (saved) and shows it on the cards and the lot; a car not owned is
  /// refused.
  void SelectCar(int m);
  /// Chooses owned theme m (saved) and builds the lot's scenery with it; refused when not owned.
  void SelectTheme(int m);
  /// Every car of the level wears the chosen skin.
  void ShowSeletCar();
  /// The level's scenery built again with the chosen theme.
  void ShowSeletTheme();
  /// Card states (see the file comment).
  void SetCarSelect(engine::Node* card);
  void SetCarOn(engine::Node* card);
  void SetCarNot(engine::Node* card);
  void SetThemeSelect(engine::Node* card);
  void SetThemeOn(engine::Node* card);
  void SetThemeNot(engine::Node* card);
  /// Shows or hides buyBtn and ADBtn together (the car page's buttons).
  void ShowOrHideBtn(bool show);
  /// Shrinks the page away over 0.5 s, input blocked, then the home page alone on the stack.
  void SwitchToHomePanel();
  /// The page scales in from 0 over 0.5 s, input blocked meanwhile.
  void EnterAnimation();

  /// Whether the random-unlock animation is running.
  bool IsAnimating() const { return animating_; }

  /// Seconds of the flicker steps, and of each of the two last waits.
  static constexpr float kFlickerStep = 0.2f;
  static constexpr int kFlickerSteps = 15;
  static constexpr float kLastWait = 0.5f;

 private:
  /// Stops an animation a previous visit left unfinished and uncovers the page.
  void StopAnimation();
  /// The card with that number under parent, or null.
  static engine::Node* Card(engine::Node* parent, int number);

  /// The cards flickering, as carsList was when the animation began: an advert answered
  /// meanwhile may rebuild carsList, and the animation must still end on the car won.
  std::vector<engine::Ref<engine::Node>> flicker_;
  bool animating_ = false;
  bool leaving_ = false;
};
