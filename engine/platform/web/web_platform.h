#pragma once
// The platform in the browser: a WebGL2 context on the page's <canvas id="canvas">, sized to the
// canvas's CSS size times the device pixel ratio; mouse, first touch, keys and a hidden text field;
// the data directory on IndexedDB (IDBFS at /data, loaded before main() by web_platform.js);
// preferences in localStorage; HTTP through fetch; the page-side host; vibration.
//
// The page must keep the canvas id "canvas": the sound library resumes its audio on the first
// pointer or key event there, and web_platform.js looks for it.

#include <memory>
#include <string>

#include "engine/platform/platform.h"
#include "engine/platform/web/web_http.h"
#include "engine/platform/web/web_input.h"

struct EmscriptenVisibilityChangeEvent;

namespace engine {

class WebPreferences;

class WebPlatform : public Platform {
 public:
  /// Makes the WebGL2 context current. seed 0: seeded from the browser's entropy.
  explicit WebPlatform(uint64_t seed = 0);
  ~WebPlatform() override;
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;

  /// False when the browser could not give a WebGL2 context (logged).
  bool Ok() const { return context_ > 0; }

  float BeginFrame(Input& input) override;
  Vec2 ScreenSize() const override {
    return Vec2(static_cast<float>(canvas_.width), static_cast<float>(canvas_.height));
  }
  bool Visible() const override { return visible_; }
  LocalTime Now() const override;
  Random& Rng() override { return random_; }
  const std::string& DataDirectory() const override { return dataDirectory_; }
  /// Writes the data directory to IndexedDB; calls made while a write runs are merged into one more.
  void SyncDataDirectory() override;
  Preferences& Prefs() override;
  void HttpGet(const HttpRequest& request, std::function<void(const HttpResponse&)> done) override;
  bool HasHost() const override;
  void CallHost(const std::string& method, const std::vector<HostArg>& args) override;
  void SetTextInput(bool on, int maxCharacters) override { input_.SetTextInput(on, maxCharacters); }
  /// navigator.vibrate where the browser has it; 0..5000 ms.
  void Vibrate(int milliseconds) override;
  /// navigator.languages (or navigator.language).
  std::vector<std::string> PreferredLocales() const override;
  /// Sets the page's lang attribute and sends the window an "unpark-language" event.
  void ShowingLanguage(const std::string& language) override;
  /// Stops the page's frame loop; the last frame stays on screen.
  void Quit() override;

  /// Whether the data directory has been loaded from IndexedDB (the frame loop waits for it).
  static bool DataLoaded();

 private:
  static int OnVisibility(int type, const EmscriptenVisibilityChangeEvent* event, void* self);
  void UpdateCanvasSize();

  std::string dataDirectory_ = "/data";
  Random random_;
  std::unique_ptr<WebPreferences> prefs_;
  WebInput input_;
  WebHttp http_;
  CanvasGeometry canvas_;
  int context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE; 0 when none
  bool visible_ = true;
  double lastFrameMs_ = -1.0;
};

}  // namespace engine
