/*
 * Runs a one-offer reward page whose state is reset on each entry. OnEnter clears the flags and
 * calls RandomSkin, which either sets now to a drawn skin or pays coins and leaves it at -1. ADBtn
 * and ADSuccess both test now, claimed_ and leaving_, because that state can change while the
 * advert plays. The exit button, the back key and the delay after a grant all end in BackToWin,
 * where leaving_ lets only one of them through.
 */
#include "game/pages/skin_page.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/platform/platform.h"
#include "engine/routine/routine.h"
#include "engine/routine/routine_manager.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/bridge/rewarded_advert.h"
#include "game/manager/game_manager.h"
#include "game/ui/button_binding.h"
#include "game/ui/ui_manager.h"
#include "game/ui/widget_lookup.h"

namespace {

constexpr const char* kTag = "ui";

}  // namespace

void SkinPage::Awake() {
  BasePanel::Awake();
  const engine::Node& root = GetNode();
  adBtn = FindWidget<engine::ui::Button>(root, "adBtn");
  skin = FindWidget<engine::ui::Image>(root, "skin");
  exitBtn = FindWidget<engine::ui::Button>(root, "exitBtn");
  isUnlock = FindLayoutNode(root, "isUnlock");
  box_ = FindLayoutNode(root, "Box");
  coinBox_ = FindLayoutNode(root, "CoinBox");
  logoCoin_ = FindLayoutNode(root, "LogoCoin");
}

void SkinPage::Start() {
  BindButton(GetNode(), "adBtn", [this] { ADBtn(); });
  BindButton(GetNode(), "exitBtn", [this] { BackToWin(); });
}

void SkinPage::OnEnter() {
  BasePanel::OnEnter();
  LogLifecycle("Enter");
  ++visit_;
  claimed_ = false;
  leaving_ = false;
  // A delay left from an earlier visit would otherwise show the exit early or close this visit.
  engine::StopRoutines(*this);
  // Must come before RandomSkin, which hides the box again when no skin is left.
  SetShown(box_, true);
  RandomSkin();
  SetShown(adBtn, true);
  SetShown(exitBtn, false);
}

void SkinPage::OnExit() {
  BasePanel::OnExit();
  LogLifecycle("Exit");
  SetShown(isUnlock, false);
}

bool SkinPage::OnBack() {
  if (exitBtn && exitBtn->GetNode().ActiveSelf()) BackToWin();
  return true;
}

void SkinPage::RandomSkin() {
  PlayData& data = GameManager::Get().data;
  std::vector<std::int32_t> candidates;
  // Starts at 1, so skin 0 is never a candidate.
  for (int i = 1; i < PlayData::kCarCount; ++i) {
    const bool left = std::find(std::begin(kSkinsNotGiven), std::end(kSkinsNotGiven), i) != std::end(kSkinsNotGiven);
    if (!data.Cars()[static_cast<size_t>(i)] && !left) candidates.push_back(i);
  }
  if (!candidates.empty()) {
    // The upper bound is exclusive: with candidates {2, 5, 7}, Range(0, 3) picks index 0 to 2.
    now =
        candidates[static_cast<size_t>(GetEngine().GetPlatform().Rng().Range(0, static_cast<int>(candidates.size())))];
    if (skin) skin->SetSprite("CarImage/" + std::to_string(now));
    SetShown(coinBox_, false);
    SetShown(logoCoin_, false);
  } else {
    now = -1;
    SetShown(box_, false);
    SetShown(coinBox_, true);
    SetShown(logoCoin_, true);
    data.AddCoin(kConsolationCoins);
  }
  // If a grant comes 1.0 s after entry, this routine still wakes at 1.5 s, finds claimed_ set and
  // does nothing; the page closes at 2.5 s.
  engine::StartRoutine(*this, engine::Routine().WaitSeconds(kShowDelay).Then([this] {
    // Once the skin is won the page closes by itself; the way out stays hidden.
    if (!claimed_) SetShown(exitBtn, true);
  }));
}

void SkinPage::ADBtn() {
  if (now < 0 || claimed_ || leaving_) return;
  ShowRewardedThen("new_car_video", this, &SkinPage::ADSuccessFor, visit_);
}

void SkinPage::ADSuccessFor(int visit) {
  // An answer asked for on visit 4 that arrives during visit 5 is dropped.
  if (visit == visit_) ADSuccess();
}

void SkinPage::ADSuccess() {
  if (now < 0 || claimed_ || leaving_) return;
  claimed_ = true;
  SetShown(adBtn, false);
  SetShown(exitBtn, false);
  PlayData& data = GameManager::Get().data;
  data.Cars()[static_cast<size_t>(now)] = true;
  // Choosing the skin saves the record, the new ownership with it.
  data.SetNowCar(now);
  SetShown(isUnlock, true);
  engine::StartRoutine(*this, engine::Routine().WaitSeconds(kShowDelay).Then([this] { BackToWin(); }));
}

void SkinPage::BackToWin() {
  if (leaving_) return;
  UIManager& ui = UIManager::Get();
  if (ui.TopPanel() != this) {
    engine::LogWarning(kTag, "SkinPage: asked to leave while not on top; ignored");
    return;
  }
  // Set only after the top-panel check, so an ignored request can be made again later.
  leaving_ = true;
  if (GameManager::Get().data.PendingWinLevel() <= 0) {
    // No level was won to get here (the calendar's seventh day): there is nothing for a won
    // page to pay, and the page below is where the player came from.
    ui.BackToLastPanel();
    return;
  }
  ui.PopCurrentPanel();
  ui.PushPanel(UIPanelType::WIN_PAGE);
}
