/*
 * Runs the confirmation dialog on top of the panel lifecycle. Awake collects the widgets and wires
 * cancel for good, while the confirm button gets its action anew from each ShowAlert call. The
 * lifecycle steps add only a log line to the base ones.
 */
#include "game/ui/alert_panel.h"

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ui/button_binding.h"
#include "game/ui/ui_manager.h"
#include "game/ui/widget_lookup.h"

AlertPanel* AlertPanel::Instance = nullptr;

void AlertPanel::Awake() {
  BasePanel::Awake();
  Instance = this;
  alertText = FindWidget<engine::ui::Text>(GetNode(), "alertText");
  // Only looked up, not bound: its action and click sound arrive with ShowAlert.
  confirmButton = FindWidget<engine::ui::Button>(GetNode(), "confirmButton");
  cancelButton = BindButton(GetNode(), "cancelButton", [this] { ClosePanel(); });
}

void AlertPanel::OnDestroy() {
  // A newer dialog may have taken Instance, and an older one going away must not clear it.
  if (Instance == this) Instance = nullptr;
}

void AlertPanel::ShowAlert(std::function<void()> confirmAction, const std::string& showText) {
  if (alertText) alertText->SetText(showText);
  if (!confirmButton) return;
  confirmButton->onClick.RemoveAllListeners();
  confirmButton->onClick.AddListener(std::move(confirmAction));
  // Removing every listener took the click sound too.
  AddClickSound(*confirmButton);
}

void AlertPanel::ClosePanel() { UIManager::Get().BackToLastPanel(); }

void AlertPanel::OnEnter() {
  BasePanel::OnEnter();
  LogLifecycle("Enter");
}

void AlertPanel::OnPause() {
  BasePanel::OnPause();
  LogLifecycle("Pause");
}

void AlertPanel::OnResume() {
  BasePanel::OnResume();
  LogLifecycle("Resume");
}

void AlertPanel::OnExit() {
  BasePanel::OnExit();
  LogLifecycle("Exit");
}
