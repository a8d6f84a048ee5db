#pragma once
// The lost page (UIPanelType::LOSE_PAGE), pushed above the home page when a car runs into the
// pedestrian. It stays invisible for 2 s, fades in over 1 s (its buttons respond from then on,
// 3 s after entry) and requests the "level_fail" interstitial at most once per level number in a
// row. Two ways back: play the level again from its start, or revive the attempt after the
// rewarded advert "fh_video", which puts the cars back where they last rested.
//
// Layout (template "UI/LosePage"): a CanvasGroup and this component on the root; the buttons
// are the nodes "againBtn" and "resurrectionBtn".

#include <cstdint>

#include "game/ui/base_panel.h"

namespace engine::ui {
class Button;
}

class LosePage : public BasePanel {
 public:
  /// Play the level again.
  engine::ui::Button* againBtn = nullptr;
  /// Revive by rewarded advert.
  engine::ui::Button* resurrectionBtn = nullptr;

  /// The base step and the buttons.
  void Awake() override;
  /// Forgets the last advertised level and wires both buttons, each with the click sound, once.
  void Start() override;

  /// Invisible and not interactable, then the delayed fade in (see the file comment).
  void OnEnter() override;
  /// Hides the host's message advert.
  void OnExit() override;
  /// The back key plays the level again, as againBtn does, at any moment of the page: the
  /// attempt that hit the pedestrian is over either way.
  bool OnBack() override;

  /// Rebuilds the level from its image, fades out (at once when the page has not begun to show),
  /// and hands back to the home page.
  void Again();
  /// The revival for the "fh_video" advert.
  void ReSurrection();

  /// Seconds before the fade in starts, and its length.
  static constexpr float kFadeDelay = 2.0f;
  static constexpr float kFadeIn = 1.0f;

 private:
  /// Every car reset to its last resting place (cars on the road keep theirs), the pedestrian's
  /// way cleared, and back to the home page at once.
  void Revive();

  /// The level for which "level_fail" was last requested; 0 before the first loss.
  std::int32_t ADlevel = 0;
  /// A way back has started: further presses and late advert answers change nothing.
  bool leaving_ = false;
};
