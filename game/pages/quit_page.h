#pragma once
// The quit confirmation (UIPanelType::QUIT_PAGE): back to the game, or quit it. Opening it asks
// the host for the "exit_game" interstitial. No flow of the game pushes it; a host or a later
// menu may.
//
// Layout (template "UI/QuitPage"): a CanvasGroup and this component on the root; the buttons are
// the nodes "btnBack" and "btnQuit".

#include "game/ui/base_panel.h"

namespace engine::ui {
class Button;
}

class QuitPage : public BasePanel {
 public:
  /// Closes the page.
  engine::ui::Button* btnBack = nullptr;
  /// Quits the game.
  engine::ui::Button* btnQuit = nullptr;

  /// The base step, then both buttons wired with the click sound.
  void Awake() override;
  /// Shown on top; requests the "exit_game" interstitial with no notifications.
  void OnEnter() override;
  void OnExit() override;

  /// Back to the panel below.
  void Back();
  /// Quits the game.
  void Quit();
};
