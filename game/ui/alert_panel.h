#pragma once
// A generic confirmation dialog: a question, a confirm button that runs whatever the last caller
// asked for, and a cancel button that steps back one panel. It has no UIPanelType, so the panel
// manager never makes or pushes it: it works where a scene or a caller places its template
// ("UI/AlertPanel"). No page of the game asks it for anything yet.
//
// Layout: a CanvasGroup and this component on the root; below it the nodes "alertText" (a Text),
// "confirmButton" and "cancelButton" (Buttons).

#include <functional>
#include <string>

#include "game/ui/base_panel.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

class AlertPanel : public BasePanel {
 public:
  /// The game path of the dialog's template.
  static constexpr const char* kTemplatePath = "UI/AlertPanel";

  /// The alert panel made last; null until one has been made, and again once it is gone.
  static AlertPanel* Instance;

  /// The question shown.
  engine::ui::Text* alertText = nullptr;
  engine::ui::Button* confirmButton = nullptr;
  engine::ui::Button* cancelButton = nullptr;

  /// The base step, the widgets, Instance; cancel is wired to ClosePanel.
  void Awake() override;
  void OnDestroy() override;

  /// Shows showText and makes confirmAction the confirm button's only action (any earlier one is
  /// dropped). It neither shows nor pushes the dialog.
  void ShowAlert(std::function<void()> confirmAction, const std::string& showText);
  /// Steps back one panel (UIManager::BackToLastPanel); with one panel or none on the stack it
  /// changes nothing.
  void ClosePanel();

  void OnEnter() override;
  void OnPause() override;
  void OnResume() override;
  void OnExit() override;
};
