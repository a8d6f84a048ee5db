#pragma once
// The splash scene ("Scenes/Splash"), the game's first: the logo and a line of text under it fade
// in, then the main scene loads. While the logo shows, the start-up parameter is asked for once
// (the address is Settings::splashParameterUrl; empty: nothing is asked) and its paramValue is
// kept in the preferences under "SplashKey".
//
// Timing, in game time from the splash's first frame: 0.5 s of nothing, the fade over `time`
// seconds (2), 1 s of the full logo, then the main scene: 3.5 s with the defaults, whatever the
// network does. The request runs on the platform's asynchronous GET (time limit, size cap,
// bounded redirects, TLS verified), so it never holds a frame; an answer that arrives after the
// splash has gone is dropped, and a failed or malformed one is logged and stores nothing.

#include <string>

#include "engine/scene/component.h"

namespace engine {
struct HttpResponse;
namespace ui {
class Graphic;
}
}  // namespace engine

class Splash : public engine::Component {
 public:
  /// The preference key the parameter value is stored under.
  static constexpr const char* kSplashKey = "SplashKey";
  /// Seconds before the fade starts, and the full logo's hold after it.
  static constexpr float kFadeDelay = 0.5f;
  static constexpr float kHold = 1.0f;
  /// The request's limits: seconds to connect and in all, the body cap in bytes, redirects.
  static constexpr float kTimeout = 3.0f;
  static constexpr size_t kMaxAnswerBytes = 64 * 1024;
  static constexpr int kMaxRedirects = 3;

  /// The name of the logo's node (an Image) in the splash scene.
  std::string image = "Logo";
  /// The name of the node of the line under the logo (a Text).
  std::string text = "Text";
  /// The fade's length, seconds.
  float time = 2.0f;

  /// Finds the two widgets.
  void Awake() override;
  /// Sends the request, makes both widgets transparent, and starts the fade after kFadeDelay.
  void Start() override;

  /// Handles the endpoint's answer: stores paramValue on a good one, logs anything else.
  void OnAnswer(const engine::HttpResponse& response);

 private:
  void SendRequest();
  void FadeIn();

  engine::ui::Graphic* logo_ = nullptr;
  engine::ui::Graphic* line_ = nullptr;
  // Nothing changes it; the line is shown when the fade starts.
  bool isShowText = true;
};
