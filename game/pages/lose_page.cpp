#include "game/pages/lose_page.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/tween/tween_handle.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "game/bridge/ad_control.h"
#include "game/bridge/rewarded_advert.h"
#include "game/level/level_flow.h"
#include "game/manager/game_manager.h"
#include "game/ui/button_binding.h"
#include "game/ui/ui_manager.h"
#include "game/ui/widget_lookup.h"

void LosePage::Awake() {
  BasePanel::Awake();
  againBtn = FindWidget<engine::ui::Button>(GetNode(), "againBtn");
  resurrectionBtn = FindWidget<engine::ui::Button>(GetNode(), "resurrectionBtn");
}

void LosePage::Start() {
  ADlevel = 0;
  BindButton(GetNode(), "againBtn", [this] { Again(); });
  BindButton(GetNode(), "resurrectionBtn", [this] { ReSurrection(); });
}

void LosePage::OnEnter() {
  BasePanel::OnEnter();
  LogLifecycle("Enter");
  leaving_ = false;
  GetEngine().Tweens().KillAll(this);
  engine::ui::CanvasGroup* group = canvasGroup;
  if (group) {
    group->alpha = 0.0f;
    group->interactable = false;
  }
  FadeTo(1.0f, kFadeIn)
      .SetDelay(kFadeDelay)
      .OnStart([this] {
        const std::int32_t level = GameManager::Get().data.Level();
        if (ADlevel == level) return;
        ADlevel = level;
        AdControl::Instance()->ShowIntAd("level_fail", nullptr, nullptr);
      })
      .OnComplete([group] {
        if (group) group->interactable = true;
      });
}

void LosePage::OnExit() {
  BasePanel::OnExit();
  LogLifecycle("Exit");
  AdControl::Instance()->HideMessageAd();
}

bool LosePage::OnBack() {
  Again();
  return true;
}

void LosePage::Again() {
  if (leaving_) return;
  leaving_ = true;
  // The fade in may still be waiting (the back key takes this way at any moment): it must not
  // show the page or ask for its advert while the page leaves.
  GetEngine().Tweens().KillAll(this);
  LevelFlow::Get().Rebuild();
  if (canvasGroup && canvasGroup->alpha <= 0.0f) {
    // Not shown yet: nothing to fade, and the fresh level is there at once.
    UIManager::Get().BackToLastPanel();
    return;
  }
  FadeOutThen(0.5f, [] { UIManager::Get().BackToLastPanel(); });
}

void LosePage::ReSurrection() { ShowRewardedThen("fh_video", this, &LosePage::Revive); }

void LosePage::Revive() {
  // A late answer, after the player chose to play again or the page has gone, revives nothing:
  // the cars it would move belong to another attempt.
  if (leaving_ || UIManager::Get().TopPanel() != this) return;
  leaving_ = true;
  LevelFlow::Get().Revive();
  UIManager::Get().BackToLastPanel();
}
