#include "game/pages/win_page.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/platform/platform.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/tween/tween_handle.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/bridge/ad_control.h"
#include "game/bridge/rewarded_advert.h"
#include "game/level/level_flow.h"
#include "game/level/load_scene.h"
#include "game/manager/game_manager.h"
#include "game/ui/button_binding.h"
#include "game/ui/ui_manager.h"
#include "game/ui/widget_lookup.h"

namespace {

constexpr const char* kTag = "ui";

void SetText(engine::Node* node, const std::string& text) {
  if (!node) return;
  if (auto* label = node->GetComponent<engine::ui::Text>()) label->SetText(text);
}

// A node below root by a path of child names; logged when the layout lacks it.
engine::Node* Part(engine::Node* root, const char* path) {
  if (!root) return nullptr;
  engine::Node* node = root->Find(path);
  if (!node) engine::LogWarning(kTag, "WinPage: layout '" + root->Name() + "' has no '" + path + "'");
  return node;
}

// Rounded down, so a bar at 0.996 reads 99%, and 100% appears only when it is full.
std::string Percent(float fill) { return std::to_string(static_cast<int>(std::floor(fill * 100.0f))) + "%"; }

}  // namespace

void WinPage::Awake() {
  BasePanel::Awake();
  const engine::Node& root = GetNode();
  closeBtn = FindWidget<engine::ui::Button>(root, "closeBtn");
  skin = FindLayoutNode(root, "skin");
  Task = FindLayoutNode(root, "Task");
  skinProgress = FindWidget<engine::ui::Image>(root, "skinProgress");
  skinProgressText = FindWidget<engine::ui::Text>(root, "skinProgressText");
  adButton = FindWidget<engine::ui::Button>(root, "adButton");
  mask = FindLayoutNode(root, "mask");
  getSkinBtn = FindWidget<engine::ui::Button>(root, "getSkinBtn");
  giveUpBtn = FindWidget<engine::ui::Button>(root, "giveUpBtn");
  coinBox = FindLayoutNode(root, "coinBox");
  coinText = FindWidget<engine::ui::Text>(root, "coinText");
  movesText = FindWidget<engine::ui::Text>(root, "movesText");
  bestText = FindWidget<engine::ui::Text>(root, "bestText");
  newBest = FindLayoutNode(root, "newBest");
  logoGet = FindLayoutNode(root, "LogoGet");
}

void WinPage::Start() {
  // Every button is bound here once, click sound included; the page is kept for the life of
  // the scene, so later entries add nothing and a press sounds once.
  BindButton(GetNode(), "adButton", [this] { AdBtn(); });
  BindButton(GetNode(), "giveUpBtn", [this] { PageAnimation(); });
  BindButton(GetNode(), "closeBtn", [this] { SwitchToHomePanel(); });
  BindButton(GetNode(), "getSkinBtn", [this] { GetSkinADBtn(); });
}

void WinPage::OnEnter() {
  BasePanel::OnEnter();
  LogLifecycle("Enter");
  ++entry_;
  paidWin_ = false;
  coinClaimed_ = false;
  offerOpen_ = false;
  leaving_ = false;
  GetEngine().Tweens().KillAll(this);
  if (skin) GetEngine().Tweens().KillAll(skin);

  AdControl::Instance()->ShowIntAd("level_win", nullptr, nullptr);
  engine::LogInfo(kTag, "level_win");
  SetShown(logoGet, true);
  LoadSkinSprite();
  UnpdateTask();
  ShowTask();
  ShowMoves();
  if (IsHaveAllTheme()) {
    SetShown(skinProgress, false);
    SetShown(Part(skin, "BG"), false);
    SetShown(Part(skin, "skin"), false);
    SetShown(Part(skin, "BlackMask"), false);
    SetShown(coinBox, true);
  }
  EntryAnimation();
}

void WinPage::OnResume() { BasePanel::OnResume(); }

bool WinPage::OnBack() {
  if (leaving_) return true;
  if (offerOpen_) {
    PageAnimation();
  } else if (closeBtn && closeBtn->GetNode().ActiveSelf()) {
    SwitchToHomePanel();
  }
  return true;
}

void WinPage::OnExit() {
  BasePanel::OnExit();
  LogLifecycle("Exit");
  AdControl::Instance()->HideMessageAd();
  if (skin)
    if (engine::Node* stamp = skin->Find("BlackMask/IsLock")) stamp->SetActive(false);
  if (closeBtn) closeBtn->GetNode().GetTransform().SetLocalScale(engine::Vec3(1.0f));
  // The slide leaves skin at x = -228; without this the next entry would start with the area
  // already aside.
  if (skin)
    if (auto* rect = skin->GetComponent<engine::ui::RectTransform>()) rect->SetAnchoredPosition({kSkinX, kSkinY});
  SetShown(closeBtn, false);
  SetShown(adButton, false);
  SetShown(Part(skin, "BlackMask"), false);
  // With every theme owned the picture stays hidden: coinBox stands in its place.
  SetShown(Part(skin, "skin"), !IsHaveAllTheme());
  SetShown(Task, false);
}

void WinPage::LoadSkinSprite() {
  const PlayData& data = GameManager::Get().data;
  const auto& owned = data.House();
  const auto first = std::find(owned.begin(), owned.end(), false);
  // With themes 0 and 1 owned, first is at index 2, skinIndex becomes 3 and the picture is
  // "Theme/3/2". When all are owned, skinIndex keeps its last value and OnEnter hides the picture.
  if (first != owned.end()) {
    skinIndex = static_cast<int>(first - owned.begin()) + 1;
    engine::LogInfo(kTag, std::to_string(skinIndex));
  }
  if (engine::Node* picture = Part(skin, "skin"))
    if (auto* image = picture->GetComponent<engine::ui::Image>())
      image->SetSprite("Theme/" + std::to_string(skinIndex) + "/2");
}

void WinPage::UnpdateTask() {
  PlayData& data = GameManager::Get().data;
  const LoadScene& level = LoadScene::Get();
  if (data.PendingWinLevel() <= 0) {
    // No win is owed: the page was reached without one (or its win was paid already).
    engine::LogWarning(kTag, "WinPage: entered with no win owed; nothing is paid");
    levelCoin = 0;
    if (coinText) coinText->SetText("0");
    return;
  }
  paidWin_ = true;
  // The owed payout is this one: forgotten in the same save that pays the coins, so a quit at
  // any point pays the level exactly once (here or at the next start).
  data.ClearPendingWin();
  data.AdvanceTasks(static_cast<std::int32_t>(level.cars.size()), level.isSteady);
  levelCoin = GetEngine().GetPlatform().Rng().Range(PlayData::kLevelCoinMin, PlayData::kLevelCoinMax + 1);
  if (coinText) coinText->SetText(std::to_string(levelCoin));
  // Saved by ShowTask with the daily tasks' rewards this win completes: one save pays it all.
  data.AddCoinsUnsaved(levelCoin);
}

void WinPage::ShowTask() {
  PlayData& data = GameManager::Get().data;
  bool paid = false;
  for (int i = 0; i < PlayData::kTaskCount; ++i) {
    engine::Node* row = Task ? Task->GetChild(i) : nullptr;
    if (!row) continue;
    const ::Task& task = data.tasks[static_cast<size_t>(i)];
    const bool done = task.progress >= task.target;
    if (done) {
      paid = data.TakeTaskReward(i) > 0 || paid;
    } else {
      SetText(row->Find("Coin/Text"), "+" + std::to_string(task.coin));
    }
    SetShown(row->Find("Coin"), !done);
    SetShown(row->Find("Gou"), done);
    // The stored name stays the record's own; the player reads the task in their language.
    if (engine::Node* name = row->Find("TaskText"))
      if (auto* label = name->GetComponent<engine::ui::Text>())
        label->SetKey("task." + std::to_string(i), {std::to_string(task.progress), std::to_string(task.target)});
    if (engine::Node* bar = row->Find("Pogress"))
      if (auto* image = bar->GetComponent<engine::ui::Image>())
        image->SetFillAmount(task.target > 0 ? static_cast<float>(task.progress) / static_cast<float>(task.target)
                                             : 1.0f);
  }
  // One save for the level's coins (UnpdateTask), the tasks it advanced and their rewards, each
  // marked taken in the write that adds its coins: a kill leaves all of it or none.
  if (paid || paidWin_) data.SetCoin(data.Coin());
  if (Task) SetText(Task->Find("Coin/Text"), "+" + std::to_string(levelCoin));
  if (adButton && adButton->GetNode().ChildCount() > 0)
    SetText(adButton->GetNode().GetChild(0), std::to_string(10 * levelCoin));
}

void WinPage::ShowMoves() {
  const GameManager::WonMoves& won = GameManager::Get().wonMoves;
  const std::string moves = std::to_string(won.moves);
  if (movesText) movesText->SetText(won.minimum > 0 ? moves + " / " + std::to_string(won.minimum) : moves);
  if (bestText) bestText->SetKey("win.best", {std::to_string(won.best)});
  SetShown(bestText, won.best > 0 && !won.isNewBest);
  SetShown(newBest, won.isNewBest);
}

void WinPage::ShowProgress(float fill) {
  if (skinProgress) skinProgress->SetFillAmount(fill);
  if (skinProgressText) skinProgressText->SetText(Percent(fill));
}

void WinPage::EntryAnimation() {
  ShowProgress(GameManager::Get().data.SkinProgress());
  if (canvasGroup) canvasGroup->alpha = 0.0f;
  FadeTo(1.0f, 1.0f).OnComplete([this] {
    PlayData& data = GameManager::Get().data;
    if (IsHaveAllTheme() || !paidWin_) {
      // Nothing is left to offer, or no win to fill the bar: it stays as it is and the page
      // goes straight on.
      SetShown(logoGet, false);
      isFull = false;
      SetShown(mask, true);
      PageAnimation();
      return;
    }
    const float old = data.SkinProgress();
    const float next = PlayData::NextSkinProgress(old);
    data.SetSkinProgress(next);
    GetEngine().Tweens().Float(this, old, next, 2.0f, [this](float fill) { ShowProgress(fill); }).OnComplete([this] {
      SetShown(logoGet, false);
      FullBarCheck();
    });
  });
}

void WinPage::FullBarCheck() {
  PlayData& data = GameManager::Get().data;
  if (data.SkinProgress() < 1.0f) {
    isFull = false;
    SetShown(mask, true);
    PageAnimation();
    return;
  }
  SetShown(Part(skin, "BlackMask"), true);
  if (engine::Node* full = Part(skin, "BlackMask/Mask/fullSkin"))
    if (auto* image = full->GetComponent<engine::ui::Image>())
      image->SetSprite("Theme/" + std::to_string(skinIndex) + "/1");
  SetShown(Part(skin, "skin"), false);
  SetShown(giveUpBtn, true);
  SetShown(getSkinBtn, true);
  // The stored bar starts again at once; the card keeps reading full for this entry, since the
  // theme it filled is what is on offer (the next entry shows the stored 0).
  ShowProgress(1.0f);
  data.SetSkinProgress(0.0f);
  isFull = true;
  offerOpen_ = true;
}

void WinPage::PageAnimation() {
  offerOpen_ = false;
  if (isFull) {
    SetShown(giveUpBtn, false);
    SetShown(getSkinBtn, false);
  }
  SetShown(closeBtn, true);
  // Ten times no coins is no offer.
  SetShown(adButton, levelCoin > 0);
  if (!skin) return;
  engine::Vec3 target = skin->GetTransform().LocalPosition();
  target.x = kSlideX;
  GetEngine().Tweens().LocalMove(skin, target, 1.0f).OnComplete([this] {
    SetShown(Task, true);
    SetShown(mask, false);
  });
}

void WinPage::GetSkinADBtn() { ShowRewardedThen("map_video", this, &WinPage::SkinGrant, entry_); }

void WinPage::SkinGrant(int entry) {
  // An answer for an offer already taken, declined or of an earlier entry grants nothing.
  if (entry != entry_ || !offerOpen_) return;
  PlayData& data = GameManager::Get().data;
  if (skin)
    if (engine::Node* stamp = skin->Find("BlackMask/IsLock")) stamp->SetActive(true);
  auto& owned = data.House();
  // The search is done again on the current ownership instead of using skinIndex. SetNowHouse gets
  // the 0-based index: with 0 and 1 owned that is 2, where skinIndex is 3.
  const auto first = std::find(owned.begin(), owned.end(), false);
  if (first != owned.end()) {
    *first = true;
    // The theme change saves the new ownership with it.
    data.SetNowHouse(static_cast<std::int32_t>(first - owned.begin()));
  }
  PageAnimation();
}

void WinPage::AdBtn() { ShowRewardedThen("gold_video", this, &WinPage::CoinGrant, entry_); }

void WinPage::CoinGrant(int entry) {
  // One advert, one reward: a second answer, or one for an earlier entry, pays nothing.
  if (entry != entry_ || coinClaimed_) return;
  coinClaimed_ = true;
  PlayData& data = GameManager::Get().data;
  // Nine, since the level's coins were paid once on entry; the cast comes first so the product is
  // computed in 64 bits. An answer that arrives after closeBtn was pressed in the same entry still
  // pays, and only the switch below is skipped.
  data.AddCoin(9 * static_cast<std::int64_t>(levelCoin));
  SwitchToHomePanel();
}

void WinPage::SwitchToHomePanel() {
  if (leaving_) return;
  leaving_ = true;
  LevelFlow::Get().Rebuild();
  FadeOutThen(0.5f, [] {
    UIManager& ui = UIManager::Get();
    ui.PopAllPanel();
    ui.PushPanel(UIPanelType::HOME_PAGE);
  });
}

bool WinPage::IsHaveAllTheme() const {
  const auto& owned = GameManager::Get().data.House();
  return std::all_of(owned.begin(), owned.end(), [](bool theme) { return theme; });
}

void WinPage::AddKeySucess() {
  PlayData& data = GameManager::Get().data;
  data.AddKey(3);
}
