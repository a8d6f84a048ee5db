#pragma once
// The native platform: an SDL2 window with an OpenGL ES 3.0 context, one pointer from the mouse
// (a touch arrives as the mouse), keys, text input, visibility, the data directory with its
// preferences file, HTTP GET through libcurl, and a measured frame clock. With
// PlatformOptions::headless it runs on SDL's offscreen driver: no window on screen and no X server,
// a fixed 1/60 s frame, but still a real GL context so frames draw and screenshots work.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/platform.h"
#include "engine/platform/preferences.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

struct PlatformOptions;
class CurlHttp;

class SdlPlatform : public Platform {
 public:
  /// Opens the window and its context; check Ok() afterwards (a failure is logged).
  SdlPlatform(const PlatformOptions& options, const std::string& title);
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  /// Whether the window and the GL context came up.
  bool Ok() const { return context_ != nullptr; }
  bool Headless() const { return headless_; }

  float BeginFrame(Input& input) override;
  void EndFrame() override;
  Vec2 ScreenSize() const override;
  bool Visible() const override;
  LocalTime Now() const override;
  /// Only a clock given by --now moves.
  bool ShiftClock(int64_t seconds) override;
  Random& Rng() override { return random_; }
  const std::string& DataDirectory() const override { return dataDirectory_; }
  Preferences& Prefs() override { return *prefs_; }
  void HttpGet(const HttpRequest& request, std::function<void(const HttpResponse&)> done) override;
  void SetTextInput(bool on, int maxCharacters) override;
  std::vector<std::string> PreferredLocales() const override;

  /// While hidden: waits up to timeoutMs for window events (input is dropped) instead of
  /// drawing frames nobody sees.
  void WaitWhileHidden(int timeoutMs);
  /// HTTP requests still under way.
  int PendingHttp() const;

 private:
  void HandleEvent(const SDL_Event& event, Input* input);
  Vec2 ToDrawable(int x, int y) const;
  bool OpenWindow(const PlatformOptions& options, const std::string& title);
  void OpenDataDirectory(const std::string& requested);

  bool headless_ = false;
  std::string locale_;                 // --locale, or the headless stand-in; empty: ask SDL
  std::optional<int64_t> clockStart_;  // --now: a clock that starts there and runs with the frames
  double clockElapsed_ = 0.0;
  bool sdlStarted_ = false;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;    // SDL_GLContext
  bool backgrounded_ = false;  // the app was sent to the background (phones)
  bool textInput_ = false;
  Random random_;
  std::string dataDirectory_;
  std::unique_ptr<Preferences> prefs_;
  std::unique_ptr<CurlHttp> http_;
  uint64_t lastCounter_ = 0;
};

}  // namespace engine
