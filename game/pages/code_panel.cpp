/*
 * Redeems a typed code against the page the shop underneath is showing, giving a car, a theme or
 * coins. Awake finds the widgets and reads the codes, Start finds the shop and binds the buttons,
 * and Init clears the panel on every entry. A confirm press runs through OnGetBtnClick into one of
 * the two grants or into Refuse. A grant changes the shared player record before the reward page
 * appears. Init, ShowReward and Refuse share one notice and its tween, and each stops a running
 * fade before it sets the alpha.
 */
#include "game/pages/code_panel.h"

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/manager/game_manager.h"
#include "game/pages/scroll_view_tool.h"
#include "game/pages/shop_page.h"
#include "game/ui/button_binding.h"
#include "game/ui/ui_manager.h"
#include "game/ui/widget_lookup.h"

namespace {

constexpr const char* kTag = "ui";

// Passes null through, so a page the layout lacks gives a null child instead of a crash.
engine::Node* ChildOf(engine::Node* node, int index) { return node ? node->GetChild(index) : nullptr; }

bool IsAdTheme(int theme) {
  for (const int ad : ShopPage::kAdThemes)
    if (ad == theme) return true;
  return false;
}

}  // namespace

const char* CodePanel::RefusalKey(Refusal why) {
  switch (why) {
    case Refusal::Used:
      return "code.used";
    case Refusal::OtherPage:
      return "code.otherPage";
    case Refusal::Wrong:
      // Leaves the switch for the return below, so a value outside the enum also gets the
      // "code.invalid" notice.
      break;
  }
  return "code.invalid";
}

void CodePanel::Awake() {
  BasePanel::Awake();
  const engine::Node& root = GetNode();
  convertPage = FindLayoutNode(root, "convertPage");
  rewardPage = FindLayoutNode(root, "rewardPage");
  inputFieldText = FindWidget<engine::ui::Text>(root, "inputFieldText");
  skinImg = FindWidget<engine::ui::Image>(root, "skinImg");
  backBtn = FindWidget<engine::ui::Button>(root, "backBtn");
  // The field is reached from its text: it must sit on the direct parent of "inputFieldText".
  if (inputFieldText && inputFieldText->GetNode().Parent())
    inputField_ = inputFieldText->GetNode().Parent()->GetComponent<engine::ui::InputField>();
  if (!inputField_) engine::LogWarning(kTag, "CodePanel: 'inputFieldText' is not the text of an input field");
  // The field holds typing to the longest code, whatever the layout says.
  if (inputField_) inputField_->characterLimit = static_cast<int>(Settings::kMaxCodeLength);
  // Found by position, not by name: reordering the children of "convertPage" loses the notice.
  if (engine::Node* notice = ChildOf(convertPage, 2)) notice_ = notice->GetComponent<engine::ui::Text>();
  if (!notice_) engine::LogWarning(kTag, "CodePanel: child 2 of 'convertPage' is not a Text (the notice)");
  settings_ = Settings::Load(GetEngine().Assets());
}

void CodePanel::Start() {
  shopPage = engine::Ref<ShopPage>(dynamic_cast<ShopPage*>(UIManager::Get().GetPanel(UIPanelType::SHOP_PAGE)));
  if (!shopPage) engine::LogWarning(kTag, "CodePanel: there is no shop page; every code is refused");
  BindButton(GetNode(), "confirmBtn", [this] { OnGetBtnClick(); });
  BindButton(GetNode(), "backBtn", [] { UIManager::Get().BackToLastPanel(); });
  // The reward is already in the record when this button shows, so it only has to close the panel.
  BindButton(GetNode(), "GetBtn", [] { UIManager::Get().BackToLastPanel(); });
}

void CodePanel::OnEnter() {
  BasePanel::OnEnter();
  LogLifecycle("Enter");
  Init();
}

void CodePanel::OnPause() {
  BasePanel::OnPause();
  LogLifecycle("Pause");
}

void CodePanel::OnResume() {
  BasePanel::OnResume();
  LogLifecycle("Resume");
}

void CodePanel::OnExit() {
  BasePanel::OnExit();
  LogLifecycle("Exit");
}

void CodePanel::Init() {
  if (inputFieldText) inputFieldText->SetText("");
  if (inputField_) inputField_->SetText("");
  // A fade still running would go on writing the alpha after the reset.
  tween.Kill();
  SetNoticeAlpha(0.0f);
  SetShown(convertPage, true);
  SetShown(rewardPage, false);
  SetShown(ChildOf(rewardPage, 1), true);
  SetShown(ChildOf(rewardPage, 2), false);
}

std::string CodePanel::TypedCode() const {
  if (inputField_) return inputField_->GetText();
  return inputFieldText ? inputFieldText->text : std::string();
}

// The car page is the scroll target of exactly 0. With no shop or no scroll tool this returns
// false, and the code is judged as on the theme page.
bool CodePanel::OnCarPage() const {
  const ShopPage* shop = shopPage.Get();
  return shop && shop->scrollViewTool && shop->scrollViewTool->targetPos == 0.0f;
}

void CodePanel::OnGetBtnClick() {
  if (!shopPage) return Refuse(Refusal::Wrong);
  const PlayData& data = GameManager::Get().data;
  const std::string code = TypedCode();
  // Both codes are compared up front so that a refusal can name its reason. The theme code typed
  // on the car page gives carCode false and themeCode true, hence OtherPage, and its used-flag
  // stays untouched.
  const bool carCode = Settings::CodeMatches(code, settings_.carCode);
  const bool themeCode = Settings::CodeMatches(code, settings_.themeCode);
  if (OnCarPage()) {
    if (carCode && !data.IfCodeCar()) return GrantCar();
    return Refuse(carCode ? Refusal::Used : themeCode ? Refusal::OtherPage : Refusal::Wrong);
  }
  if (themeCode && !data.IfCodeHouse()) return GrantTheme();
  return Refuse(themeCode ? Refusal::Used : carCode ? Refusal::OtherPage : Refusal::Wrong);
}

void CodePanel::GrantCar() {
  PlayData& data = GameManager::Get().data;
  ShopPage& shop = *shopPage.Get();
  // The shop's cars for coins (neither owned nor advert cars), as its cards were last set.
  const std::vector<engine::Node*>& cars = shop.carsList;
  engine::LogInfo(kTag, std::to_string(cars.size()));
  if (cars.empty()) {
    // The coins and the used-flag go into one save.
    data.AddCoinsUnsaved(kCoinPrize);
    data.SetIfCodeCar(true);
    ShowReward(true);
    return;
  }
  // The upper bound is exclusive: three cards give 0, 1 or 2.
  const int index = GetEngine().GetPlatform().Rng().Range(0, static_cast<int>(cars.size()));
  const engine::Node* card = cars[static_cast<size_t>(index)];
  // The car's number is the card's place among its siblings, not its place in the list, which
  // holds only some of the cars.
  const int car = card ? card->SiblingIndex() : -1;
  // Checked before anything is written, so a refusal here leaves the code unused.
  if (car < 0 || car >= PlayData::kCarCount) {
    engine::LogWarning(kTag, "CodePanel: the shop's card list holds no car card; nothing is given");
    return Refuse(Refusal::Wrong);
  }
  // The car and the used-flag go into one save: a kill after it keeps both, before it neither.
  data.Cars()[static_cast<size_t>(car)] = true;
  data.SetIfCodeCar(true);
  // This setter saves again by itself; a kill before it keeps the new car but the earlier
  // selection.
  data.SetNowCar(car);
  if (skinImg) skinImg->SetSprite("CarImage/" + std::to_string(car));
  ShowReward(false);
  shop.UpdateBuyBtn();
  shop.UpdateCoinText();
  shop.UpdateCars();
  shop.ShowSeletCar();
}

void CodePanel::GrantTheme() {
  PlayData& data = GameManager::Get().data;
  ShopPage& shop = *shopPage.Get();
  int theme = -1;
  // Stops at the first match: with theme 0 owned and theme 1 locked and not an advert theme, theme
  // becomes 1. It stays -1 when nothing is left, which leads to the coins.
  for (int t = 0; t < PlayData::kThemeCount && theme < 0; ++t)
    if (!IsAdTheme(t) && !data.House()[static_cast<size_t>(t)]) theme = t;
  if (theme < 0) {
    // The coins and the used-flag go into one save.
    data.AddCoinsUnsaved(kCoinPrize);
    data.SetIfCodeHouse(true);
    // The shop shows the coins when it resumes.
    ShowReward(true);
    return;
  }
  data.House()[static_cast<size_t>(theme)] = true;
  data.SetIfCodeHouse(true);
  data.SetNowHouse(theme);
  shop.UpdateTheme();
  shop.ShowSeletTheme();
  // Theme picture folders count from 1, so theme 0 shows "Theme/1/1"; car pictures use the index
  // unchanged.
  if (skinImg) skinImg->SetSprite("Theme/" + std::to_string(theme + 1) + "/1");
  ShowReward(false);
}

void CodePanel::ShowReward(bool coinPrize) {
  tween.Kill();
  SetNoticeAlpha(0.0f);
  // The panel's own children 0 and 1 are the two pages (see the layout).
  SetShown(convertPage, false);
  SetShown(rewardPage, true);
  SetShown(ChildOf(rewardPage, 1), !coinPrize);
  SetShown(ChildOf(rewardPage, 2), coinPrize);
}

void CodePanel::Refuse(Refusal why) {
  lastRefusal_ = why;
  // Codes come from the player: only their length goes to the log.
  engine::LogInfo(kTag, "CodePanel: a code of " + std::to_string(TypedCode().size()) + " bytes refused");
  // Without this, the fade of an earlier refusal would dim the new notice too soon.
  tween.Kill();
  if (notice_) notice_->SetKey(RefusalKey(why));
  SetNoticeAlpha(1.0f);
  engine::ui::Text* notice = notice_;
  if (!notice) return;
  // The alpha holds at 1 for one second, then falls to 0 over the next, so the notice is gone two
  // seconds after the press. The handle is kept so that a later step can cut the fade short.
  tween =
      GetEngine()
          .Tweens()
          .To<float>(
              this, [notice] { return notice->color.a; }, [notice](float a) { notice->color.a = a; }, 0.0f, kNoticeFade)
          .SetDelay(kNoticeHold);
}

void CodePanel::SetNoticeAlpha(float alpha) {
  if (notice_) notice_->color.a = alpha;
}
