/*
 * Wires two buttons to leaving the page or the application, and asks for an advert on entry.
 */
#include "game/pages/quit_page.h"

#include "engine/platform/platform.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "game/bridge/ad_control.h"
#include "game/ui/button_binding.h"
#include "game/ui/ui_manager.h"

void QuitPage::Awake() {
  BasePanel::Awake();
  btnBack = BindButton(GetNode(), "btnBack", [this] { Back(); });
  btnQuit = BindButton(GetNode(), "btnQuit", [this] { Quit(); });
}

void QuitPage::OnEnter() {
  BasePanel::OnEnter();
  LogLifecycle("Enter");
  // Both callbacks are null, so nothing on this page waits for the advert or reacts to its
  // outcome.
  AdControl::Instance()->ShowIntAd("exit_game", nullptr, nullptr);
}

void QuitPage::OnExit() {
  BasePanel::OnExit();
  LogLifecycle("Exit");
}

void QuitPage::Back() { UIManager::Get().BackToLastPanel(); }

void QuitPage::Quit() { GetEngine().GetPlatform().Quit(); }
