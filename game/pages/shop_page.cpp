/*
 * Runs the shop: it draws the cards from the ownership record and changes that record through a
 * random draw, adverts or a press on an owned card. UpdateCars sorts the cards and collects in
 * carsList those a draw can win, so it has to run before UpdateBuyBtn, Buy or RandomCarSkin read
 * that list. A draw records its car first and only then plays a flicker over a copy of the list,
 * with animating_ holding off a second draw until LastAnimation has refreshed the cards. New
 * choices reach the running level through ShowSeletCar and ShowSeletTheme.
 */
#include "game/pages/shop_page.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/routine/routine.h"
#include "engine/routine/routine_manager.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_handle.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/bridge/ad_control.h"
#include "game/bridge/rewarded_advert.h"
#include "game/level/load_scene.h"
#include "game/manager/game_manager.h"
#include "game/pages/scroll_view_tool.h"
#include "game/play/car.h"
#include "game/ui/button_binding.h"
#include "game/ui/ui_manager.h"
#include "game/ui/widget_lookup.h"

namespace {

constexpr const char* kTag = "ui";

// Card children by index.
constexpr int kSelectMark = 0;
constexpr int kOwnedMark = 1;
constexpr int kCover = 3;
constexpr int kHighlight = 4;

PlayData& Record() { return GameManager::Get().data; }

// Accepts a null card, because flicker_ holds Refs whose node may have gone by the time a step
// runs.
void SetChild(engine::Node* card, int index, bool shown) {
  if (!card) return;
  if (engine::Node* child = card->GetChild(index)) child->SetActive(shown);
}

bool IsIn(const int (&list)[2], int value) {
  return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

// The card's select button: the first button in the card, the card itself included, children
// depth first in child order.
engine::ui::Button* FirstButton(engine::Node& card) { return card.GetComponentInChildren<engine::ui::Button>(true); }

engine::ui::Button* CoverButton(engine::Node& card) {
  engine::Node* cover = card.GetChild(kCover);
  return cover ? cover->GetComponentInChildren<engine::ui::Button>(true) : nullptr;
}

// Binds onClick to button with the click sound; a missing button is a layout fault.
void Bind(engine::ui::Button* button, const engine::Node& card, const char* what, std::function<void()> onClick) {
  if (!button) {
    engine::LogWarning(kTag, "ShopPage: card '" + card.Name() + "' has no " + what);
    return;
  }
  button->onClick.AddListener(std::move(onClick));
  AddClickSound(*button);
}

}  // namespace

// Having exactly the price is enough: 300 coins pay for a price of 300. Buy refuses on the
// opposite test, so the two have to change together.
bool ShopPage::CanAfford(const PlayData& data) { return data.Coin() >= GameManager::Get().GetShopMoney(); }

engine::Node* ShopPage::Card(engine::Node* parent, int number) { return parent ? parent->GetChild(number) : nullptr; }

void ShopPage::Awake() {
  BasePanel::Awake();
  const engine::Node& root = GetNode();
  codeBtn = BindButton(root, "codeBtn", [] { UIManager::Get().PushPanel(UIPanelType::CODE_PANEL); });
  buyBtn = BindButton(root, "buyBtn", [this] { Buy(); });
  homeBtn = BindButton(root, "homeBtn", [this] { SwitchToHomePanel(); });
  ADBtn = BindButton(root, "ADBtn", [this] { ADGetMoeny(); });
  coinText = FindWidget<engine::ui::Text>(root, "coinText");
  carsParent = FindLayoutNode(root, "carsParent");
  themeParent = FindLayoutNode(root, "themeParent");
  mask = FindLayoutNode(root, "mask");
  scrollViewTool = FindWidget<ScrollViewTool>(root, "Scroll View");
  if (scrollViewTool) {
    // Set here, before OnEnter first calls ReSetScroll, which lights the dots and reports the
    // page.
    scrollViewTool->dotToggles = FindLayoutNode(root, "dotToggles");
    const engine::Ref<ShopPage> self(this);
    scrollViewTool->onPageShown = [self](int page) {
      if (ShopPage* shop = self.Get()) shop->ShowScrollPage(page);
    };
  }

  // A card's place under its parent is its index in the record, so reordering the cards in the
  // layout would change which car each one stands for. The handlers capture m by value for the
  // same reason. Only advert cards get a handler on their cover.
  for (int m = 0; carsParent && m < carsParent->ChildCount(); ++m) {
    engine::Node& card = *carsParent->GetChild(m);
    Bind(FirstButton(card), card, "select button", [this, m] { SelectCar(m); });
    if (IsIn(kAdCars, m)) Bind(CoverButton(card), card, "advert button", [this, m] { AdCar(m); });
  }
  for (int m = 0; themeParent && m < themeParent->ChildCount(); ++m) {
    engine::Node& card = *themeParent->GetChild(m);
    Bind(FirstButton(card), card, "select button", [this, m] { SelectTheme(m); });
    if (IsIn(kAdThemes, m)) Bind(CoverButton(card), card, "advert button", [this, m] { AdTheme(m); });
  }
  AddClickSounds(GetNode());
}

// The order matters: StopAnimation clears animating_, without which UpdateCars would leave unowned
// cards untouched; UpdateCars then fills the list that the buy button and the free draw need.
// EnterAnimation comes after StopAnimation, which would otherwise kill its tween.
void ShopPage::OnEnter() {
  BasePanel::OnEnter();
  LogLifecycle("Enter");
  AdControl::Instance()->SendUMengMsg("new_car");
  leaving_ = false;
  StopAnimation();
  if (scrollViewTool) scrollViewTool->ReSetScroll();
  UpdateTheme();
  UpdateCars();
  UpdateBuyBtn();
  UpdateCoinText();
  if (freeCarOnEntry_) RandomCarSkin();
  EnterAnimation();
}

// Raises the flag just around the push, so that the OnEnter this push causes gives a free car.
// When the shop panel can't be had, the push is still tried, without a gift.
void ShopPage::PushWithFreeCar() {
  UIManager& ui = UIManager::Get();
  const engine::Ref<ShopPage> shop(dynamic_cast<ShopPage*>(ui.GetPanel(UIPanelType::SHOP_PAGE)));
  if (ShopPage* page = shop.Get()) page->freeCarOnEntry_ = true;
  ui.PushPanel(UIPanelType::SHOP_PAGE);
  // A push that was not served must not give a car at a later, ordinary entry.
  if (ShopPage* page = shop.Get()) page->freeCarOnEntry_ = false;
}

void ShopPage::OnPause() {
  BasePanel::OnPause();
  LogLifecycle("Pause");
}

// The coin balance may have changed under another panel, and the buy button depends on it.
void ShopPage::OnResume() {
  BasePanel::OnResume();
  LogLifecycle("Resume");
  UpdateCoinText();
  UpdateBuyBtn();
}

void ShopPage::OnExit() {
  BasePanel::OnExit();
  LogLifecycle("Exit");
}

void ShopPage::StopAnimation() {
  // Leaving mid-way (the back key) stops the routine with the page; whatever it left lit or
  // covered is put right by the card updates that follow.
  GetEngine().Tweens().KillAll(this);
  // The opening and closing scale tweens run on the node, not on this component, so they need
  // their own kill.
  GetEngine().Tweens().KillAll(&GetNode());
  engine::StopRoutines(*this);
  for (const engine::Ref<engine::Node>& card : flicker_) SetChild(card.Get(), kHighlight, false);
  flicker_.clear();
  animating_ = false;
  if (mask) mask->SetActive(false);
  // A killed scale tween can leave the page at any size between 0 and 1.
  GetNode().GetTransform().SetLocalScale(engine::Vec3(1.0f));
}

// Sorts each card into one state, the first match winning: in use, owned, advert only, or open to
// the draw. Ownership is tested before the advert list, so an advert car already earned shows as
// owned. Only the last group enters carsList, which keeps advert cars out of both the paid and the
// free draw.
void ShopPage::UpdateCars() {
  carsList.clear();
  const PlayData& data = Record();
  for (int m = 0; m < PlayData::kCarCount; ++m) {
    engine::Node* card = Card(carsParent, m);
    if (!card) continue;
    // The chosen car is tested first because it is normally owned as well and would otherwise get
    // the plain owned mark.
    if (m == data.NowCar()) {
      SetCarSelect(card);
    } else if (data.Cars()[static_cast<size_t>(m)]) {
      SetCarOn(card);
    } else if (IsIn(kAdCars, m)) {
      SetCarNot(card);
    } else {
      // Covered and unlit: a card an interrupted animation left lit goes dark again.
      if (!animating_) SetCarNot(card);
      carsList.push_back(card);
    }
  }
}

void ShopPage::UpdateTheme() {
  themeList.clear();
  const PlayData& data = Record();
  for (int m = 0; m < PlayData::kThemeCount; ++m) {
    engine::Node* card = Card(themeParent, m);
    if (!card) continue;
    if (m == data.NowHouse()) {
      SetThemeSelect(card);
    } else if (data.House()[static_cast<size_t>(m)]) {
      SetThemeOn(card);
    } else if (!IsIn(kAdThemes, m)) {
      // Advert themes are left out of this list, as advert cars are left out of carsList.
      themeList.push_back(card);
      SetThemeNot(card);
    }
    // An advert theme not owned keeps its cover, the advert button on it.
  }
}

void ShopPage::UpdateBuyBtn() {
  if (!buyBtn) return;
  const std::int32_t price = GameManager::Get().GetShopMoney();
  if (engine::Node* node = buyBtn->GetNode().Find("PriceRow/Price"))
    if (auto* text = node->GetComponent<engine::ui::Text>()) text->SetText(std::to_string(price));
  // An empty carsList means no car is left to draw, so the button stays off however many coins
  // there are.
  buyBtn->SetInteractable(CanAfford(Record()) && !carsList.empty());
}

void ShopPage::UpdateCoinText() {
  if (coinText) coinText->SetText(std::to_string(Record().Coin()));
}

// Pays for a random car from carsList. The car is owned and chosen before the animation starts, so
// stopping the animation loses nothing. The list still holds the new car until LastAnimation
// rebuilds it; until then animating_ keeps a second press from paying for the same car.
void ShopPage::Buy() {
  PlayData& data = Record();
  const std::int32_t price = GameManager::Get().GetShopMoney();
  // The button is disabled in these cases; a press that still gets here must not pay.
  if (animating_ || carsList.empty() || data.Coin() < price) return;
  const int index = GetEngine().GetPlatform().Rng().Range(0, static_cast<int>(carsList.size()));
  // The position in carsList is not the car's number: if the list held cards 1 and 3, index 1
  // would mean car 3. The sibling index gives the number, while OnAnimationPlay takes the list
  // position.
  const int car = carsList[static_cast<size_t>(index)]->SiblingIndex();
  // One write holds the payment and the car: a quit right after it cannot keep one without the
  // other.
  data.Cars()[static_cast<size_t>(car)] = true;
  data.AddCoin(-static_cast<std::int64_t>(price));
  engine::LogInfo(kTag, "coin " + std::to_string(data.Coin()));
  data.SetNowCar(car);
  UpdateBuyBtn();
  UpdateCoinText();
  OnAnimationPlay(index);
}

// The same draw as Buy without the price, used for the free car on entry. With no car left to win
// it does nothing.
void ShopPage::RandomCarSkin() {
  if (animating_ || carsList.empty()) return;
  PlayData& data = Record();
  const int index = GetEngine().GetPlatform().Rng().Range(0, static_cast<int>(carsList.size()));
  const int car = carsList[static_cast<size_t>(index)]->SiblingIndex();
  data.Cars()[static_cast<size_t>(car)] = true;
  data.SetNowCar(car);
  UpdateBuyBtn();
  UpdateCoinText();
  OnAnimationPlay(index);
}

// Plays the draw that ends on position num of carsList. Each loop of the tween triggers one
// OnStepComplet, and the end of the last loop hands over to LastAnimation.
void ShopPage::OnAnimationPlay(int num) {
  if (num < 0 || num >= static_cast<int>(carsList.size())) {
    engine::LogWarning(kTag, "ShopPage: no card " + std::to_string(num) + " to end the animation on");
    return;
  }
  // A copy, because an advert reward arriving during the flicker makes UpdateCars rebuild
  // carsList, and num would then point at another card.
  flicker_.assign(carsList.begin(), carsList.end());
  animating_ = true;
  if (mask) mask->SetActive(true);
  // The number itself drives nothing: the tween only paces the steps.
  GetEngine()
      .Tweens()
      .Int(this, 5, 10, kFlickerStep, [](int) {})
      .SetLoops(kFlickerSteps, engine::LoopType::Restart)
      .OnStepComplete([this] { OnStepComplet(); })
      .OnComplete([this, num] { LastAnimation(num); });
}

// Darkens all the cards of the draw before lighting one, so at most one is lit at a time.
void ShopPage::OnStepComplet() {
  for (const engine::Ref<engine::Node>& card : flicker_) SetCarNot(card.Get());
  const int lit = ConutionRandom();
  if (lit < static_cast<int>(flicker_.size())) SetChild(flicker_[static_cast<size_t>(lit)].Get(), kHighlight, true);
}

// Picks a position in flicker_ other than the last one, so the light visibly moves at every step.
// With three cards and previousNum 1, a roll of 1 is thrown away and a roll of 2 is returned; with
// two cards the light simply alternates.
int ShopPage::ConutionRandom() {
  const int count = static_cast<int>(flicker_.size());
  // With a single card each roll would be 0 and the loop could not end once previousNum is 0. An
  // empty list also gives 0, which OnStepComplet's bounds check turns away.
  if (count <= 1) return 0;
  engine::Random& rng = GetEngine().GetPlatform().Rng();
  for (;;) {
    nowNum = rng.Range(0, count);
    if (nowNum != previousNum) {
      previousNum = nowNum;
      return nowNum;
    }
  }
}

// Holds the last random light for kLastWait, moves it to the won card, and holds that for
// kLastWait again before settling. It runs as a routine of this component, which is how
// StopAnimation can cut it short.
void ShopPage::LastAnimation(int num) {
  engine::StartRoutine(*this, engine::Routine()
                                  .WaitSeconds(kLastWait)
                                  .Then([this, num] {
                                    for (const engine::Ref<engine::Node>& card : flicker_) SetCarNot(card.Get());
                                    engine::LogInfo(kTag, std::to_string(num));
                                    if (num < static_cast<int>(flicker_.size()))
                                      SetChild(flicker_[static_cast<size_t>(num)].Get(), kHighlight, true);
                                  })
                                  .WaitSeconds(kLastWait)
                                  .Then([this] {
                                    flicker_.clear();
                                    // Cleared before UpdateCars, which otherwise skips the cards
                                    // still open to the draw. UpdateCars also drops the won car
                                    // from carsList, so UpdateBuyBtn has to follow it.
                                    animating_ = false;
                                    UpdateCars();
                                    UpdateBuyBtn();
                                    ShowSeletCar();
                                    if (mask) mask->SetActive(false);
                                  }));
}

void ShopPage::AdCar(int index) { ShowRewardedThen("shop_skin_video", this, &ShopPage::AdCarSuccess, index); }

// Gives the car at once, without the flicker. The index is checked because it is used directly on
// the ownership array.
void ShopPage::AdCarSuccess(int index) {
  if (index < 0 || index >= PlayData::kCarCount) return;
  PlayData& data = Record();
  data.Cars()[static_cast<size_t>(index)] = true;
  data.SetNowCar(index);
  UpdateCars();
  ShowSeletCar();
  UpdateBuyBtn();
}

void ShopPage::AdTheme(int index) { ShowRewardedThen("shop_skin_video", this, &ShopPage::AdThemeSuccess, index); }

// The theme counterpart of AdCarSuccess. The buy button needs no update here, since neither the
// coins nor carsList change.
void ShopPage::AdThemeSuccess(int index) {
  if (index < 0 || index >= PlayData::kThemeCount) return;
  PlayData& data = Record();
  data.House()[static_cast<size_t>(index)] = true;
  data.SetNowHouse(index);
  UpdateTheme();
  ShowSeletTheme();
}

void ShopPage::ADGetMoeny() { ShowRewardedThen("shop_gold_video", this, &ShopPage::AdCoinSuccess); }

void ShopPage::AdCoinSuccess() {
  PlayData& data = Record();
  data.AddCoin(kAdCoins);
  UpdateCoinText();
  // The added coins may have reached the price.
  UpdateBuyBtn();
}

// Awake binds this to every card, covered ones and any beyond kCarCount included, so both the
// range and the ownership are checked here. The range test comes first to protect the array
// access.
void ShopPage::SelectCar(int m) {
  PlayData& data = Record();
  if (m < 0 || m >= PlayData::kCarCount || !data.Cars()[static_cast<size_t>(m)]) {
    engine::LogWarning(kTag, "ShopPage: car " + std::to_string(m) + " is not owned and cannot be chosen");
    return;
  }
  data.SetNowCar(m);
  UpdateCars();
  ShowSeletCar();
}

void ShopPage::SelectTheme(int m) {
  PlayData& data = Record();
  if (m < 0 || m >= PlayData::kThemeCount || !data.House()[static_cast<size_t>(m)]) {
    engine::LogWarning(kTag, "ShopPage: theme " + std::to_string(m) + " is not owned and cannot be chosen");
    return;
  }
  data.SetNowHouse(m);
  UpdateTheme();
  ShowSeletTheme();
}

// Refreshes the cars already in the level, so a new skin shows without rebuilding it. Refs to cars
// that have gone are skipped.
void ShopPage::ShowSeletCar() {
  for (const engine::Ref<Car>& car : LoadScene::Get().cars)
    if (car) car->UpdateCar();
}

// Swaps the scenery of the running level: the old theme's children are marked for destruction,
// then LoadTheme builds the recorded theme, so SetNowHouse has to come before this call. The
// holder itself stays.
void ShopPage::ShowSeletTheme() {
  LoadScene& level = LoadScene::Get();
  // The holder LoadTheme builds into, found as LoadScene finds it: by name.
  engine::Node* theme = nullptr;
  // The loop stops at the first child of that name.
  for (int i = 0; i < level.GetNode().ChildCount() && !theme; ++i)
    if (level.GetNode().GetChild(i)->Name() == "Theme") theme = level.GetNode().GetChild(i);
  if (!theme) {
    engine::LogWarning(kTag, "ShopPage: the level root has no 'Theme'");
    return;
  }
  // Destroy is deferred, so the children keep their places while this loop walks them.
  for (int k = 0; k < theme->ChildCount(); ++k) GetNode().GetScene().Destroy(theme->GetChild(k));
  level.LoadTheme();
}

// The three car setters write the card's whole look, because a card can come from any other state;
// a highlight left on would outlast the draw.
void ShopPage::SetCarSelect(engine::Node* card) {
  SetChild(card, kSelectMark, true);
  SetChild(card, kOwnedMark, false);
  SetChild(card, kCover, false);
  SetChild(card, kHighlight, false);
}

void ShopPage::SetCarOn(engine::Node* card) {
  SetChild(card, kSelectMark, false);
  SetChild(card, kOwnedMark, true);
  SetChild(card, kCover, false);
  SetChild(card, kHighlight, false);
}

// Used both for cards not owned and for darkening between flicker steps, so the won card stays
// covered until the closing UpdateCars, although it is already owned.
void ShopPage::SetCarNot(engine::Node* card) {
  SetChild(card, kCover, true);
  SetChild(card, kHighlight, false);
}

void ShopPage::SetThemeSelect(engine::Node* card) {
  SetChild(card, kSelectMark, true);
  SetChild(card, kOwnedMark, false);
  SetChild(card, kCover, false);
}

void ShopPage::SetThemeOn(engine::Node* card) {
  SetChild(card, kSelectMark, false);
  SetChild(card, kOwnedMark, true);
  SetChild(card, kCover, false);
}

void ShopPage::SetThemeNot(engine::Node* card) { SetChild(card, kCover, true); }

void ShopPage::ShowOrHideBtn(bool show) {
  if (buyBtn) buyBtn->GetNode().SetActive(show);
  if (ADBtn) ADBtn->GetNode().SetActive(show);
}

// Coins buy only cars here, so the theme page hides the buy button, the coin advert button and the
// coin display. The text's parent is switched to take its whole box along. ReSetScroll reaches
// this on entry, which brings them back after a visit that ended on the themes.
void ShopPage::ShowScrollPage(int page) {
  ShowOrHideBtn(page == 0);
  if (coinText)
    if (engine::Node* box = coinText->GetNode().Parent()) box->SetActive(page == 0);
  if (engine::Node* title = GetNode().Find("Title"))
    if (auto* text = title->GetComponent<engine::ui::Text>()) text->SetKey(page == 0 ? "shop.skins" : "shop.themes");
}

// Input stays off while the page grows from nothing to full size over half a second.
void ShopPage::EnterAnimation() {
  SetPanelInteractable(false);
  engine::Node* page = &GetNode();
  page->GetTransform().SetLocalScale(engine::Vec3(0.0f));
  GetEngine().Tweens().Scale(page, 1.0f, 0.5f).OnComplete([this] { SetPanelInteractable(true); });
}

// Shrinks the page, then goes home. leaving_ makes further presses during the half second
// harmless, and OnEnter clears it for the next visit.
void ShopPage::SwitchToHomePanel() {
  if (leaving_) return;
  leaving_ = true;
  SetPanelInteractable(false);
  engine::Node* page = &GetNode();
  GetEngine().Tweens().Scale(page, 0.0f, 0.5f).OnComplete([this, page] {
    // Full size is restored before the panel closes, so the page isn't left at scale 0.
    page->GetTransform().SetLocalScale(engine::Vec3(1.0f));
    UIManager& ui = UIManager::Get();
    // A page pushed over the shop while it closed (the chest or won page of a level that ended
    // meanwhile) stays on top, and leads home itself: only the shop goes.
    if (ui.TopPanel() != this && ui.ClosePanel(*this)) return;
    // Reached when the shop is on top, or when ClosePanel reports that it did not close it.
    ui.PopAllPanel();
    ui.PushPanel(UIPanelType::HOME_PAGE);
  });
}
