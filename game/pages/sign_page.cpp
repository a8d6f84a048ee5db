#include "game/pages/sign_page.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/runtime/camera.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_handle.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/data/language.h"
#include "game/house/house_scene.h"
#include "game/manager/game_manager.h"
#include "game/pages/shop_page.h"
#include "game/pages/sign_panle.h"
#include "game/ui/button_binding.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_root.h"
#include "game/ui/widget_lookup.h"

namespace {

constexpr const char* kTag = "ui";

PlayData& Record() { return GameManager::Get().data; }

engine::ui::RectTransform* RectOf(engine::Component* widget) {
  return widget ? widget->GetNode().GetComponent<engine::ui::RectTransform>() : nullptr;
}

// Slides a widget's anchored y to y; a press during the slide starts again from where it is.
void SlideY(engine::Component* widget, float y) {
  engine::ui::RectTransform* rect = RectOf(widget);
  if (!rect) return;
  engine::TweenManager& tweens = widget->GetEngine().Tweens();
  tweens.KillAll(widget);
  tweens.To<float>(
      widget, [rect] { return rect->AnchoredPosition().y; },
      [rect](float v) {
        rect->SetAnchoredPosition({rect->AnchoredPosition().x, v});
      },
      y, SignPage::kDrawerSeconds);
}

void ShowMark(engine::ui::Button* button, bool on) {
  if (button && button->GetNode().ChildCount() > 0) button->GetNode().GetChild(0)->SetActive(on);
}

}  // namespace

void SignPage::Awake() {
  BasePanel::Awake();
  const engine::Node& root = GetNode();
  engine::Node* houseScene = root.GetScene().Find("HouseScene");
  cameraAndLight = houseScene ? houseScene->Find("SheXiangJi") : nullptr;
  houseBtn = BindButton(root, "houseBtn", [this] { SwitchToHousePage(); });
  settingBtn = BindButton(root, "settingBtn", [this] { ShowSetting(); });
  soundBtn = BindButton(root, "soundBtn", [this] { SoundBtn(); });
  shockBtn = BindButton(root, "shockBtn", [this] { ShockBtn(); });
  langBtn = BindButton(root, "langBtn", [this] { LanguageBtn(); });
  homePageBtn = BindButton(root, "homePageBtn", [this] { SwitchToHomePage(); });
  signBtns = FindLayoutNode(root, "signBtns");
  const int cells = signBtns ? signBtns->ChildCount() : 0;
  if (cells != PlayData::kDayCount)
    engine::LogWarning(kTag,
                       "SignPage: layout '" + root.Name() + "' has " + std::to_string(cells) + " day cells, not 7");
  for (int i = 0; i < std::min(cells, PlayData::kDayCount); ++i) {
    engine::Node* cell = signBtns->GetChild(i);
    auto* claim = cell->ChildCount() > 1 ? cell->GetChild(1)->GetComponent<engine::ui::Button>() : nullptr;
    if (!claim) {
      engine::LogWarning(kTag, "SignPage: day cell '" + cell->Name() + "' has no claim button as child 1");
      continue;
    }
    claim->onClick.AddListener([this, i] { OnSignBtnClik(i); });
    AddClickSound(*claim);
  }
  // Any other button of the layout sounds too; the ones above keep their one sound.
  AddClickSounds(GetNode());
}

void SignPage::OnEnter() {
  BasePanel::OnEnter();
  leaving_ = false;
  InitSignBtn();
  FillRewards();
  UpdateSwitchMarks();
  if (auto* rect = GetNode().GetComponent<engine::ui::RectTransform>()) rect->SetAnchoredPosition({OffscreenX(), 0.0f});
  SlideTo(0.0f, false);
}

void SignPage::OnPause() {
  BasePanel::OnPause();
  LogLifecycle("Pause");
}

void SignPage::OnResume() {
  BasePanel::OnResume();
  LogLifecycle("Resume");
  InitSignBtn();
}

void SignPage::OnExit() {
  // A slide cut short by leaving must not switch input back on later.
  GetEngine().Tweens().KillAll(this);
  leaving_ = false;
  BasePanel::OnExit();
  LogLifecycle("Exit");
}

SignPage::SignState SignPage::DayState(int num) {
  const PlayData& data = Record();
  if (num < 0 || num >= PlayData::kDayCount) return kWaiting;
  if (data.Days()[static_cast<size_t>(num)]) return kClaimed;
  return data.DayClaimable(num) ? kClaimable : kWaiting;
}

void SignPage::ChangeSign(engine::Node& cell, int n) {
  for (int i = 0; i < std::min(cell.ChildCount(), 3); ++i) cell.GetChild(i)->SetActive(i == n);
}

void SignPage::InitSignBtn() {
  if (!signBtns) return;
  for (int i = 0; i < std::min(signBtns->ChildCount(), PlayData::kDayCount); ++i)
    ChangeSign(*signBtns->GetChild(i), DayState(i));
}

void SignPage::FillRewards() {
  if (!signBtns) return;
  const UIManager& ui = UIManager::Get();
  // Days one to six show the scene's rewards, so the calendar and the reward panel never differ.
  for (int i = 0; i < std::min(signBtns->ChildCount(), PlayData::kDayCount - 1); ++i) {
    engine::Node* cell = signBtns->GetChild(i);
    if (const std::optional<std::int32_t> coins = SignPanle::DayCoin(i))
      if (engine::Node* amount = cell->Find("Amount"))
        if (auto* text = amount->GetComponent<engine::ui::Text>()) text->SetText("×" + std::to_string(*coins));
    if (static_cast<size_t>(i) < ui.signSprites.size())
      if (engine::Node* reward = cell->Find("Reward"))
        if (auto* image = reward->GetComponent<engine::ui::Image>())
          image->SetSprite(ui.signSprites[static_cast<size_t>(i)]);
  }
}

void SignPage::OnSignBtnClik(int num) {
  // Only a claimable day shows its button; a press that arrives after the state changed (the
  // same frame as the claim, a second finger) is stale.
  if (DayState(num) != kClaimable) {
    engine::LogWarning(kTag, "SignPage: day " + std::to_string(num + 1) + " is not claimable");
    return;
  }
  UIManager& ui = UIManager::Get();
  if (num < PlayData::kDayCount - 1) {
    if (auto* panel = dynamic_cast<SignPanle*>(ui.GetPanel(UIPanelType::SIGN_PANEL))) panel->day = num;
    ui.PushPanel(UIPanelType::SIGN_PANEL);
    return;
  }

  // Day seven closes the cycle. The reset is made first, so the save of whichever prize comes
  // next carries it: the prize and the emptied calendar reach the files together.
  PlayData& data = Record();
  data.Days().fill(false);
  data.DaysList().clear();
  // The car comes from the shop's draw, which never gives the advert cars: when only those are
  // left (or none), the skin page's coin prize stands in for it, as for a player who owns them all.
  if (IsHaveAllPrizeCar()) ui.PushPanel(UIPanelType::SKIN_PAGE);
  ShopPage::PushWithFreeCar();
  // Whatever the pages above did, the emptied calendar is saved: a restart must not offer the
  // cycle's days again.
  data.Save();
}

bool SignPage::IsHaveAllCar() {
  const auto& cars = Record().Cars();
  return std::all_of(cars.begin(), cars.end(), [](bool owned) { return owned; });
}

bool SignPage::IsHaveAllPrizeCar() {
  const auto& cars = Record().Cars();
  for (int i = 0; i < PlayData::kCarCount; ++i) {
    const bool advert = std::find(kAdvertCars.begin(), kAdvertCars.end(), i) != kAdvertCars.end();
    if (!advert && !cars[static_cast<size_t>(i)]) return false;
  }
  return true;
}

void SignPage::ShowSetting() {
  const engine::ui::RectTransform* sound = RectOf(soundBtn);
  if (sound && sound->AnchoredPosition().y > kDrawerThreshold) {
    SlideY(soundBtn, kSoundOpenY);
    SlideY(shockBtn, kShockOpenY);
    SlideY(langBtn, kLanguageOpenY);
  } else {
    SlideY(soundBtn, kDrawerClosedY);
    SlideY(shockBtn, kDrawerClosedY);
    SlideY(langBtn, kDrawerClosedY);
  }
  UpdateSwitchMarks();
}

void SignPage::UpdateSwitchMarks() {
  const PlayData& data = Record();
  ShowMark(soundBtn, data.IsSound());
  ShowMark(shockBtn, data.IsShock());
}

void SignPage::SoundBtn() {
  PlayData& data = Record();
  data.SetIsSound(!data.IsSound());
  ShowMark(soundBtn, data.IsSound());
}

void SignPage::ShockBtn() {
  PlayData& data = Record();
  data.SetIsShock(!data.IsShock());
  ShowMark(shockBtn, data.IsShock());
}

void SignPage::LanguageBtn() {
  PlayData& data = Record();
  data.SetLanguage(ResolveLanguage(GetEngine(), data.Language()) == "zh" ? "en" : "zh");
  ApplyLanguage(GetEngine(), data.Language());
}

void SignPage::SwitchToHousePage() {
  UIManager& ui = UIManager::Get();
  ui.PushPanel(UIPanelType::HOUSE_PAGE, false);
  // A push that could not be served leaves this page on top: the lot view stays as it is.
  if (ui.TopPanel() == this) return;
  // The houses redrawn, the house camera on, the lot camera off, the scene scaled in.
  HouseScene::Get().Show();
}

void SignPage::SwitchToHomePage() {
  if (leaving_) return;
  leaving_ = true;
  SlideTo(OffscreenX(), true);
}

void SignPage::SlideTo(float x, bool thenBack) {
  auto* rect = GetNode().GetComponent<engine::ui::RectTransform>();
  engine::ui::CanvasGroup* group = canvasGroup;
  if (group) group->interactable = false;
  engine::TweenManager& tweens = GetEngine().Tweens();
  tweens.KillAll(this);
  if (!rect) {
    if (group) group->interactable = true;
    return;
  }
  tweens
      .To<engine::Vec2>(
          this, [rect] { return rect->AnchoredPosition(); }, [rect](engine::Vec2 at) { rect->SetAnchoredPosition(at); },
          engine::Vec2(x, 0.0f), kSlideSeconds)
      .OnComplete([this, rect, group, thenBack] {
        if (!thenBack) {
          // A panel pushed over the page meanwhile keeps it paused.
          if (group && UIManager::Get().TopPanel() == this) group->interactable = true;
          return;
        }
        leaving_ = false;
        // A page pushed over this one while it slid away (the chest or won page of a level
        // that ended meanwhile) stays on top: only this page goes.
        if (UIManager::Get().ClosePanel(*this)) return;
        // Nothing below to go back to: stay, in place and working.
        engine::LogWarning(kTag, "SignPage: no panel below to go back to");
        rect->SetAnchoredPosition({0.0f, 0.0f});
        if (group) group->interactable = true;
      });
}

float SignPage::OffscreenX() const { return UIRoot::Get().Size().x; }
