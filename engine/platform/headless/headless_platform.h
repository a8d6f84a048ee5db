#pragma once
// A platform with no window, for tests, tools and benchmarks: a fixed frame time, scripted
// pointer and keys, a fake clock that advances with the frames, seeded random numbers, scripted
// HTTP answers and an optional scripted host.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/platform.h"
#include "engine/platform/preferences.h"

namespace engine {

struct HeadlessConfig {
  float frameTime = 1.0f / 60.0f;         ///< seconds per frame
  Vec2 screenSize{1080.0f, 1920.0f};     ///< pixels, portrait
  uint64_t seed = 1;
  LocalTime start{2026, 1, 1, 12, 0, 0};  ///< the fake clock at frame 0
  std::string dataDirectory;             ///< empty: preferences stay in memory
  bool hasHost = false;                  ///< pretend a host application is present
  /// The system's preferred languages, most preferred first.
  std::vector<std::string> locales{"zh-CN"};
};

/// One recorded host call.
struct HostCall {
  std::string method;
  std::vector<HostArg> args;
};

class HeadlessPlatform : public Platform {
 public:
  explicit HeadlessPlatform(HeadlessConfig config = {});

  float BeginFrame(Input& input) override;
  Vec2 ScreenSize() const override { return config_.screenSize; }
  LocalTime Now() const override;
  Random& Rng() override { return random_; }
  const std::string& DataDirectory() const override { return config_.dataDirectory; }
  Preferences& Prefs() override { return *prefs_; }
  void HttpGet(const HttpRequest& request, std::function<void(const HttpResponse&)> done) override;
  bool HasHost() const override { return config_.hasHost; }
  void CallHost(const std::string& method, const std::vector<HostArg>& args) override;
  void Vibrate(int milliseconds) override { vibrations_.push_back(milliseconds); }
  std::vector<std::string> PreferredLocales() const override { return config_.locales; }

  /// Scripted input, applied at the start of the next frame in the order queued.
  void QueuePointerDown(Vec2 position);
  void QueuePointerMove(Vec2 position);
  void QueuePointerUp(Vec2 position);
  /// A finger of a touch screen (id: which one); a test of the pointer drives Queue*Pointer* too.
  void QueueTouchDown(long id, Vec2 position);
  void QueueTouchMove(long id, Vec2 position);
  void QueueTouchUp(long id);
  /// The mouse wheel turned by notches (positive away from the user).
  void QueueWheel(float notches);
  void QueueKeyDown(Key key);
  void QueueKeyUp(Key key);
  void QueueText(std::string utf8);
  /// Queues a press and release of a key across two frames' worth of events (down now, up next).
  void QueueKeyTap(Key key);

  /// Answers GET requests; without one every request fails with "network".
  void SetHttpResponder(std::function<HttpResponse(const HttpRequest&)> responder) { responder_ = std::move(responder); }
  /// A host answer delivered at the start of the next frame.
  void QueueHostAnswer(std::string method, std::string argument);

  void SetNow(LocalTime now);
  void SetFrameTime(float seconds) { config_.frameTime = seconds; }
  const std::vector<HostCall>& HostCalls() const { return hostCalls_; }
  const std::vector<int>& Vibrations() const { return vibrations_; }
  const std::vector<HttpRequest>& HttpRequests() const { return httpRequests_; }

 private:
  HeadlessConfig config_;
  Random random_;
  std::unique_ptr<Preferences> prefs_;
  int64_t clockStart_ = 0;
  double elapsed_ = 0.0;
  std::deque<std::function<void(Input&)>> events_;
  std::deque<std::function<void(Input&)>> nextFrameEvents_;
  std::vector<std::function<void()>> deliveries_;
  std::function<HttpResponse(const HttpRequest&)> responder_;
  std::vector<HostCall> hostCalls_;
  std::vector<int> vibrations_;
  std::vector<HttpRequest> httpRequests_;
};

}  // namespace engine
