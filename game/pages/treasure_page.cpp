#include "game/pages/treasure_page.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/platform/platform.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/bridge/rewarded_advert.h"
#include "game/manager/game_manager.h"
#include "game/ui/button_binding.h"
#include "game/ui/ui_manager.h"
#include "game/ui/widget_lookup.h"

namespace {

constexpr const char* kTag = "ui";
// Taken from the pool, so prizes and chests match in number: a longer pool makes Awake and Init
// expect more children under chests.
constexpr int kChestCount = static_cast<int>(std::size(TreasurePage::kPrizePool));

template <size_t N>
bool Listed(const int (&list)[N], int value) {
  return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

// The first index that is not owned and not left out, or -1.
template <size_t N, size_t M>
int FirstToGive(const std::array<bool, N>& owned, const int (&notGiven)[M]) {
  // Lowest index first. For skins, with 0 to 8 owned, 9 is passed over because it is listed, and
  // 10 is the next candidate if the array reaches that far.
  for (int i = 0; i < static_cast<int>(N); ++i)
    if (!owned[static_cast<size_t>(i)] && !Listed(notGiven, i)) return i;
  return -1;
}

}  // namespace

void TreasurePage::Awake() {
  BasePanel::Awake();
  const engine::Node& root = GetNode();
  chests = FindLayoutNode(root, "chests");
  open = FindLayoutNode(root, "open");
  getKeyButton = FindLayoutNode(root, "getKeyButton");
  doubleBtn = FindWidget<engine::ui::Button>(root, "doubleBtn");
  exitBtn = FindWidget<engine::ui::Button>(root, "exitBtn");
  getCoinText = FindWidget<engine::ui::Text>(root, "getCoinText");

  for (int m = 0; m < kChestCount; ++m) {
    engine::ui::Button* chest = ChestButton(m);
    if (!chest) {
      engine::LogWarning(kTag, "TreasurePage: layout '" + root.Name() + "' has no chest " + std::to_string(m));
      continue;
    }
    // m is captured by value, so each listener keeps its own chest number after the loop has moved
    // on.
    chest->onClick.AddListener([this, m] { BoxOnClick(m); });
    AddClickSound(*chest);
  }
  BindButton(root, "getKeyButton", [this] { ADaddKey(); });
  BindButton(root, "doubleBtn", [this] { ADDouble(); });
  BindButton(root, "exitBtn", [this] { BackToWinPage(); });
}

void TreasurePage::OnEnter() {
  BasePanel::OnEnter();
  LogLifecycle("Enter");
  Init();
}

void TreasurePage::OnExit() {
  BasePanel::OnExit();
  LogLifecycle("Exit");
  // However the page was taken off, an advert answer arriving later finds it left: no keys, no
  // chest and no double for a page that is gone.
  leaving_ = true;
  tween.Kill();
}

bool TreasurePage::OnBack() {
  if (exitBtn && exitBtn->GetNode().ActiveSelf()) BackToWinPage();
  return true;
}

void TreasurePage::Init() {
  ++visit_;
  leaving_ = false;
  doubled_ = false;
  // A delay left running by the last visit must not show this visit's exit early.
  tween.Kill();
  getCoin = 0;
  coinNum.assign(std::begin(kPrizePool), std::end(kPrizePool));
  opened_.assign(kChestCount, false);
  // The round always has three keys; keys earned beyond them stay the player's for later.
  PlayData& data = GameManager::Get().data;
  data.SetKey(std::max(data.Key(), static_cast<std::int32_t>(kRoundKeys)));
  roundKeys_ = kRoundKeys;
  SetShown(open, true);
  ShowKeys();
  ShowCoin();
  // The last visit may have ended out of keys, with the button shown; this round has three.
  SetShown(getKeyButton, false);
  SetShown(exitBtn, false);
  SetShown(doubleBtn, false);
  for (int m = 0; m < kChestCount; ++m) {
    if (engine::ui::Button* chest = ChestButton(m)) chest->SetInteractable(true);
    SetShown(ChestView(m), false);
  }
}

void TreasurePage::BoxOnClick(int id) {
  if (id < 0 || id >= kChestCount || opened_[static_cast<size_t>(id)] || leaving_) return;
  if (roundKeys_ <= 0) {
    if (coinNum.empty()) return;
    ShowRewardedThen("key_video", this, &TreasurePage::KeysThenChest, visit_, id);
    return;
  }
  OpenChest(id);
}

void TreasurePage::KeysThenChest(int visit, int id) {
  if (visit != visit_ || !GiveRoundKeys()) return;
  // The new keys are saved with the chest they open, in its one save.
  if (!OpenChest(id)) GameManager::Get().SaveData();
}

bool TreasurePage::OpenChest(int id) {
  if (id < 0 || id >= kChestCount || opened_[static_cast<size_t>(id)] || leaving_ || roundKeys_ <= 0) return false;
  engine::Node* view = ChestView(id);
  opened_[static_cast<size_t>(id)] = true;
  SetShown(view, true);
  if (engine::ui::Button* chest = ChestButton(id)) chest->SetInteractable(false);

  PlayData& data = GameManager::Get().data;
  --roundKeys_;
  // Spent in the save that pays the prize below: a game killed in between keeps both or neither.
  data.AddKeysUnsaved(-1);
  if (!view) engine::LogWarning(kTag, "TreasurePage: chest " + std::to_string(id) + " has no open view");
  GrantPrize(view);
  // Keys held beyond the round open the next chests before any advert is offered for more.
  if (roundKeys_ <= 0 && !coinNum.empty()) roundKeys_ = std::clamp(data.Key(), 0, kRoundKeys);
  data.Save();

  tween.Kill();
  ShowKeys();
  ShowCoin();
  if (roundKeys_ > 0 && !coinNum.empty()) {
    SetShown(getKeyButton, false);
    return true;
  }
  if (coinNum.empty()) {
    // Every chest is open: the doubling is offered, and the way out follows as after any round.
    SetShown(doubleBtn, true);
    SetShown(getKeyButton, false);
    SetShown(open, false);
  } else {
    SetShown(getKeyButton, true);
  }
  // The player is given a moment to take more keys (or the doubling) before the way out shows.
  // The tween only keeps the time: it moves the alpha to 1, where the page already is.
  tween = FadeTo(1.0f, kExitDelay).OnComplete([this] { SetShown(exitBtn, true); });
  return true;
}

void TreasurePage::GrantPrize(engine::Node* view) {
  PlayData& data = GameManager::Get().data;
  const int at = GetEngine().GetPlatform().Rng().Range(0, static_cast<int>(coinNum.size()));
  const std::int32_t prize = coinNum[static_cast<size_t>(at)];
  coinNum.erase(coinNum.begin() + at);

  engine::Node* coinIcon = view ? view->GetChild(0) : nullptr;
  engine::Node* amount = view ? view->GetChild(1) : nullptr;
  engine::Node* picture = view ? view->GetChild(2) : nullptr;
  const auto showCoins = [&](std::int32_t coins) {
    SetShown(coinIcon, true);
    SetShown(amount, true);
    SetShown(picture, false);
    if (amount)
      if (auto* label = amount->GetComponent<engine::ui::Text>()) label->SetText(std::to_string(coins));
  };
  const auto showPicture = [&](const std::string& sprite) {
    SetShown(coinIcon, false);
    SetShown(amount, false);
    SetShown(picture, true);
    if (picture)
      if (auto* image = picture->GetComponent<engine::ui::Image>()) image->SetSprite(sprite);
  };

  if (prize != kSpecialPrize) {
    showCoins(prize);
    getCoin += prize;
    data.AddCoinsUnsaved(prize);
    return;
  }
  // The special prize: a skin, else a theme, else its coins. Ownership is saved with the chest,
  // before the picture is drawn.
  if (const int skin = FirstToGive(data.Cars(), kSkinsNotGiven); skin >= 0) {
    data.Cars()[static_cast<size_t>(skin)] = true;
    showPicture("CarImage/" + std::to_string(skin));
    return;
  }
  if (const int theme = FirstToGive(data.House(), kThemesNotGiven); theme >= 0) {
    data.House()[static_cast<size_t>(theme)] = true;
    showPicture("Theme/" + std::to_string(theme + 1) + "/1");
    return;
  }
  // Everything a chest can give is owned: the coins, outside what the double pays again.
  showCoins(kSpecialPrize);
  data.AddCoinsUnsaved(kSpecialPrize);
}

void TreasurePage::ADaddKey() {
  if (roundKeys_ > 0 || coinNum.empty() || leaving_) return;
  ShowRewardedThen("key_video", this, &TreasurePage::AddKeyFor, visit_);
}

void TreasurePage::AddKeyFor(int visit) {
  if (visit == visit_) AddKeySuccess();
}

void TreasurePage::AddKeySuccess() {
  if (GiveRoundKeys()) GameManager::Get().SaveData();
}

bool TreasurePage::GiveRoundKeys() {
  // Keys are given only to a round that has run out (and has chests left): a second answer to
  // the same advert finds the new keys and gives none.
  if (roundKeys_ > 0 || coinNum.empty() || leaving_) return false;
  PlayData& data = GameManager::Get().data;
  data.AddKeysUnsaved(kRoundKeys);
  roundKeys_ = kRoundKeys;
  ShowKeys();
  tween.Kill();
  SetShown(getKeyButton, false);
  return true;
}

void TreasurePage::ADDouble() { ShowRewardedThen("key_double_video", this, &TreasurePage::AdDoubleFor, visit_); }

void TreasurePage::AdDoubleFor(int visit) {
  if (visit == visit_) AdDoubleCoinSuccess();
}

void TreasurePage::AdDoubleCoinSuccess() {
  if (doubled_ || leaving_ || !coinNum.empty()) return;
  doubled_ = true;
  PlayData& data = GameManager::Get().data;
  // With every prize drawn, getCoin is 5 * 50 + 2 * 100 + 200 = 650. The chests have paid that
  // once, so the visit comes to 1300; the 250 entry is never counted in.
  data.AddCoin(getCoin);
  BackToWinPage();
}

void TreasurePage::BackToWinPage() {
  if (leaving_) return;
  UIManager& ui = UIManager::Get();
  // Tested before leaving_ is set, so a request turned down here leaves the page usable and a
  // later one can still succeed.
  if (ui.TopPanel() != this) {
    engine::LogWarning(kTag, "TreasurePage: asked to leave while not on top; ignored");
    return;
  }
  leaving_ = true;
  tween.Kill();
  // The pop comes first: it removes the current panel, which after the push would be the won page.
  ui.PopCurrentPanel();
  ui.PushPanel(UIPanelType::WIN_PAGE);
}

void TreasurePage::ShowKeys() {
  if (!open) return;
  for (int i = 0; i < kRoundKeys; ++i) {
    engine::Node* slot = open->GetChild(i);
    auto* toggle = slot ? slot->GetComponent<engine::ui::Toggle>() : nullptr;
    // The highest toggle goes off first: with 2 keys left, 0 and 1 are on and 2 is off.
    if (toggle) toggle->SetIsOn(i < roundKeys_);
  }
}

void TreasurePage::ShowCoin() {
  if (getCoinText) getCoinText->SetText(std::to_string(getCoin));
}

engine::Node* TreasurePage::ChestView(int id) const {
  engine::Node* chest = chests ? chests->GetChild(id) : nullptr;
  return chest ? chest->GetChild(0) : nullptr;
}

engine::ui::Button* TreasurePage::ChestButton(int id) const {
  engine::Node* chest = chests ? chests->GetChild(id) : nullptr;
  return chest ? chest->GetComponent<engine::ui::Button>() : nullptr;
}
