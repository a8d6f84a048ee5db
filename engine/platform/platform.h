#pragma once
// The one interface between the engine and the machine it runs on. Backends: sdl/ (native
// window), web/ (browser), headless/ (tests, tools, benchmarks). Nothing outside platform/
// includes SDL or Emscripten headers.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/platform/clock.h"
#include "engine/platform/input.h"
#include "engine/platform/random.h"

namespace engine {

class Preferences;

/// The answer to one HTTP GET.
struct HttpResponse {
  int status = 0;     ///< HTTP status, 0 when no answer arrived
  std::string body;   ///< at most the request's size cap
  std::string error;  ///< empty on success: "timeout", "too large", "network", "downgrade", ...
  bool Ok() const { return error.empty() && status >= 200 && status < 300; }
};

/// One HTTP GET. Every backend applies http_policy.h: http(s) addresses only, an https request
/// never redirected to http ("downgrade"), timeouts kept to 0.1..60 s (3 s for one that is not
/// a positive number).
struct HttpRequest {
  std::string url;
  float connectTimeout = 3.0f;  ///< seconds
  float totalTimeout = 3.0f;    ///< seconds
  size_t maxBytes = 64 * 1024;  ///< body size cap
  int maxRedirects = 3;
};

/// One argument of a host call: string, int or bool.
struct HostArg {
  enum class Kind { String, Int, Bool } kind = Kind::String;
  std::string s;
  int i = 0;
  bool b = false;
  static HostArg Of(std::string v) { return {Kind::String, std::move(v), 0, false}; }
  /// A string literal is a string (without this it would convert to bool).
  static HostArg Of(const char* v) { return Of(std::string(v ? v : "")); }
  static HostArg Of(int v) { return {Kind::Int, {}, v, false}; }
  static HostArg Of(bool v) { return {Kind::Bool, {}, 0, v}; }
};

/// Receives the host's answers (by method name, with one string argument) on the main thread.
using HostAnswer = std::function<void(const std::string& method, const std::string& argument)>;

class Platform {
 public:
  virtual ~Platform() = default;

  /// Starts a frame: feeds this frame's events into input. Returns the frame's length in seconds
  /// (measured, or fixed in headless runs); the engine clamps it.
  virtual float BeginFrame(Input& input) = 0;
  /// Ends a frame after rendering (swap buffers, idle while hidden).
  virtual void EndFrame() {}

  /// Drawable size in pixels.
  virtual Vec2 ScreenSize() const = 0;
  /// False while the window or page is hidden: sound mutes and the loop idles.
  virtual bool Visible() const { return true; }

  virtual LocalTime Now() const = 0;
  virtual Random& Rng() = 0;

  /// Where the game keeps its files, with no trailing slash.
  virtual const std::string& DataDirectory() const = 0;
  /// Makes writes to the data directory durable (the browser syncs its store; no-op natively).
  virtual void SyncDataDirectory() {}
  virtual Preferences& Prefs() = 0;

  /// Starts a GET; done runs on the main thread during a later BeginFrame.
  virtual void HttpGet(const HttpRequest& request, std::function<void(const HttpResponse&)> done) = 0;

  /// Whether a host application surrounds the game (always, while a stand-in plays it).
  virtual bool HasHost() const { return standInHost_; }
  /// Calls a host method by name. Ignored (logged) when there is no host; a stand-in host takes
  /// it without a word (whoever plays it watches the calls above the platform).
  virtual void CallHost(const std::string& method, const std::vector<HostArg>& args);
  /// Where the host's answers go.
  void SetHostAnswer(HostAnswer answer) { hostAnswer_ = std::move(answer); }
  /// A host played by the program itself (the headless driver's --host): HasHost() turns true,
  /// and the program gives the host's answers with AnswerAsHost.
  void SetStandInHost(bool on) { standInHost_ = on; }
  bool StandInHost() const { return standInHost_; }
  /// Delivers a stand-in host's answer now, between frames, as a host's answer is delivered at
  /// the start of a frame. Ignored without a stand-in host.
  void AnswerAsHost(const std::string& method, const std::string& argument) {
    if (standInHost_) DeliverHostAnswer(method, argument);
  }
  /// Moves the local clock by seconds (negative: back), as a player setting the phone's clock.
  /// False when this platform's clock is the machine's own and cannot be moved.
  virtual bool ShiftClock(int64_t seconds) {
    (void)seconds;
    return false;
  }

  /// Turns text entry on (an input field has focus) or off. On a phone this shows or hides the
  /// on-screen keyboard; typed text arrives through Input::Text() only while it is on.
  /// maxCharacters (code points; 0: no limit of the field's own) is the most the field takes: a
  /// platform that gathers text outside the program (the browser's text box) cuts a paste there,
  /// before it is copied in.
  virtual void SetTextInput(bool on, int maxCharacters) { (void)on, (void)maxCharacters; }

  virtual void Vibrate(int milliseconds);
  /// The languages the player's system prefers, most preferred first, as tags ("zh-CN", "en");
  /// empty when the system says nothing.
  virtual std::vector<std::string> PreferredLocales() const { return {}; }
  /// Tells what surrounds the game the language it now shows ("zh", "en"), so screens of its
  /// own (a web page's loading and advert screens) can follow; nothing where there are none.
  virtual void ShowingLanguage(const std::string& language) { (void)language; }
  virtual void Quit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

 protected:
  void DeliverHostAnswer(const std::string& method, const std::string& argument) {
    if (hostAnswer_) hostAnswer_(method, argument);
  }
  bool quitRequested_ = false;

 private:
  HostAnswer hostAnswer_;
  bool standInHost_ = false;
};

}  // namespace engine
