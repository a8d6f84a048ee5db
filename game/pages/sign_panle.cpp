#include "game/pages/sign_panle.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/bridge/rewarded_advert.h"
#include "game/manager/game_manager.h"
#include "game/ui/button_binding.h"
#include "game/ui/ui_manager.h"
#include "game/ui/widget_lookup.h"

namespace {

constexpr const char* kTag = "ui";

}  // namespace

std::optional<std::int32_t> SignPanle::DayCoin(int n) {
  const std::vector<int>& coins = UIManager::Get().signCoin;
  if (n < 0 || static_cast<size_t>(n) >= coins.size()) {
    engine::LogWarning(kTag, "SignPanle: the scene's UIManager.signCoin has no day " + std::to_string(n + 1));
    return std::nullopt;
  }
  return coins[static_cast<size_t>(n)];
}

void SignPanle::Awake() {
  BasePanel::Awake();
  const engine::Node& root = GetNode();
  signPageBtn = BindButton(root, "signPageBtn", [this] { SwitchToSignPage(); });
  adGetBtn = BindButton(root, "adGetBtn", [this] { AdGetBtn(); });
  getBtn = BindButton(root, "getBtn", [this] { GetBtn(); });
  coinImg = FindWidget<engine::ui::Image>(root, "coinImg");
  coinNum = FindWidget<engine::ui::Text>(root, "coinNum");
  dayText = FindWidget<engine::ui::Text>(root, "dayText");
}

void SignPanle::OnEnter() {
  BasePanel::OnEnter();
  ++entry_;
  claimed_ = false;
  day_ = day;
  const UIManager& ui = UIManager::Get();
  if (dayText) dayText->SetKey("sign.day", {std::to_string(day_ + 1)});
  if (!ui.signCoin.empty()) engine::LogInfo(kTag, std::to_string(ui.signCoin[0]));
  const std::optional<std::int32_t> coins = DayCoin(day_);
  if (coinNum) coinNum->SetText(coins ? std::to_string(*coins) : "?");
  if (coinImg && day_ >= 0 && static_cast<size_t>(day_) < ui.signSprites.size()) {
    coinImg->SetSprite(ui.signSprites[static_cast<size_t>(day_)]);
    coinImg->SetNativeSize();
  }
}

void SignPanle::OnPause() {
  BasePanel::OnPause();
  LogLifecycle("Pause");
}

void SignPanle::OnResume() {
  BasePanel::OnResume();
  LogLifecycle("Resume");
}

void SignPanle::OnExit() {
  BasePanel::OnExit();
  LogLifecycle("Exit");
}

void SignPanle::GetBtn() { Claim(entry_, 1); }

void SignPanle::AdGetBtn() { ShowRewardedThen("home_video", this, &SignPanle::Claim, entry_, kAdvertFactor); }

void SignPanle::GetBtnSuccess() { Claim(entry_, kAdvertFactor); }

void SignPanle::Claim(int entry, std::int32_t factor) {
  // One claim per entry, for the entry that asked, while the panel is shown and its day is still
  // open: a second answer, a late one, or one after the calendar was reset grants nothing.
  if (entry != entry_ || claimed_ || !GetNode().ActiveSelf()) return;
  // Day seven is never taken here: it closes the cycle on the calendar itself.
  PlayData& data = GameManager::Get().data;
  if (day_ >= PlayData::kDayCount - 1 || !data.DayClaimable(day_)) {
    engine::LogWarning(kTag, "SignPanle: day " + std::to_string(day_ + 1) + " is not claimable");
    return;
  }
  const std::optional<std::int32_t> coins = DayCoin(day_);
  if (!coins) return;
  claimed_ = true;
  data.Days()[static_cast<size_t>(day_)] = true;
  // The coin write saves the taken day with it: the day and its coins reach the files together.
  data.AddCoin(static_cast<std::int64_t>(*coins) * factor);
  SwitchToSignPage();
}

// Only this panel goes: a claim's advert may end under the chest or won page of a level won
// meanwhile, which stays on top.
void SignPanle::SwitchToSignPage() { UIManager::Get().ClosePanel(*this); }
