// Platform services: the pointer, keys, text entry, the host channel, HTTP, vibration and quit.
// Everything the program sees is printed, one line each, which also makes it the browser tests'
// probe of the platform.
//
// Without a host (a desktop window, a page without window.unparkHost) it prints "host: none" and
// stays grey. With one it calls the host's "ready" method with ("sample_platform", 7, true), turns
// blue, and follows the host's answers (turning green at the first):
//   get URL       an HTTP GET; the result goes back as host.got(url, status, error, bytes)
//   vibrate MS    a vibration of MS milliseconds
//   text on|off   text entry on or off; typed text is printed
//   quit          the program stops
// Other answers are only printed. While the pointer is held the background is white.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/app/app.h"
#include "engine/platform/input.h"
#include "engine/platform/platform.h"
#include "engine/runtime/camera.h"
#include "engine/runtime/engine.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace {

using engine::Key;

constexpr engine::Rgba kNoHost{0.45f, 0.45f, 0.48f, 1.0f};
constexpr engine::Rgba kWaiting{0.20f, 0.35f, 0.80f, 1.0f};
constexpr engine::Rgba kAnswered{0.20f, 0.70f, 0.30f, 1.0f};
constexpr engine::Rgba kHeld{1.0f, 1.0f, 1.0f, 1.0f};

const char* KeyName(Key k) {
  static const char* const names[] = {
      "unknown", "escape", "return", "backspace", "space", "tab", "left", "right", "up", "down", "f3", "a",
      "b",       "c",      "d",      "e",         "f",     "g",   "h",    "i",     "j",  "k",    "l",  "m",
      "n",       "o",      "p",      "q",         "r",     "s",   "t",    "u",     "v",  "w",    "x",  "y",
      "z",       "0",      "1",      "2",         "3",     "4",   "5",    "6",     "7",  "8",    "9",
  };
  const int i = static_cast<int>(k);
  return i >= 0 && i < static_cast<int>(sizeof names / sizeof names[0]) ? names[i] : "?";
}

/// Prints what the input shows each frame and paints the background.
class Probe : public engine::Component {
 public:
  engine::Rgba idle = kNoHost;

  void Update() override {
    engine::Engine& engine = GetEngine();
    const engine::Input& input = engine.GetInput();
    const engine::PointerState& p = input.Pointer();
    // "tap": pressed and released within one frame, so the press was never seen as held.
    if (p.pressed) std::printf("pointer %s %.0f %.0f\n", p.down ? "down" : "tap", p.position.x, p.position.y);
    if (p.released) std::printf("pointer up %.0f %.0f\n", p.position.x, p.position.y);
    for (int k = static_cast<int>(Key::Escape); k <= static_cast<int>(Key::Num9); ++k) {
      if (input.GetKeyDown(static_cast<Key>(k))) std::printf("key down %s\n", KeyName(static_cast<Key>(k)));
      if (input.GetKeyUp(static_cast<Key>(k))) std::printf("key up %s\n", KeyName(static_cast<Key>(k)));
    }
    if (!input.Text().empty()) std::printf("text %s\n", input.Text().c_str());
    const engine::Vec2 size = engine.GetPlatform().ScreenSize();
    if (size != screen_) {
      screen_ = size;
      std::printf("screen %.0f %.0f\n", size.x, size.y);
    }
    GetNode().GetComponent<engine::Camera>()->backgroundColor = p.down ? kHeld : idle;
  }

 private:
  engine::Vec2 screen_{0.0f};
};

}  // namespace

int main(int argc, char** argv) {
  engine::App app(argc, argv, "Unpark: platform");
  engine::Platform& platform = app.GetPlatform();

  engine::Node* node = app.GetEngine().GetScene().CreateNode("Camera");
  node->AddComponent<engine::Camera>();
  Probe* probe = node->AddComponent<Probe>();

  platform.SetHostAnswer([&platform, probe](const std::string& method, const std::string& argument) {
    std::printf("answer %s %s\n", method.c_str(), argument.c_str());
    probe->idle = kAnswered;
    if (method == "get") {
      engine::HttpRequest request;
      request.url = argument;
      platform.HttpGet(request, [&platform, url = argument](const engine::HttpResponse& r) {
        std::printf("got %d %s %zu\n", r.status, r.error.empty() ? "ok" : r.error.c_str(), r.body.size());
        platform.CallHost("got", {engine::HostArg::Of(url), engine::HostArg::Of(r.status), engine::HostArg::Of(r.error),
                                  engine::HostArg::Of(static_cast<int>(r.body.size()))});
      });
    } else if (method == "vibrate") {
      platform.Vibrate(std::atoi(argument.c_str()));
    } else if (method == "text") {
      platform.SetTextInput(argument == "on", 0);
    } else if (method == "quit") {
      platform.Quit();
    }
  });

  if (platform.HasHost()) {
    std::printf("host: present\n");
    probe->idle = kWaiting;
    platform.CallHost("ready",
                      {engine::HostArg::Of("sample_platform"), engine::HostArg::Of(7), engine::HostArg::Of(true)});
  } else {
    std::printf("host: none\n");
  }
  return app.Run();
}
