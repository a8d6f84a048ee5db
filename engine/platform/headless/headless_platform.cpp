/*
 * Stands in for a real machine by queueing what a test scripts and replaying it at frame starts.
 * Input goes into events_ as closures over Input, while HTTP and host answers go into deliveries_;
 * BeginFrame drains both, input first. Time moves only when BeginFrame adds the fixed frame
 * length, so equal scripts see equal clocks. Outgoing requests, host calls and vibrations are just
 * recorded for the test to read back.
 */
#include "engine/platform/headless/headless_platform.h"

namespace engine {

// The initializers below read config_, not the moved-from parameter, which works because config_
// is declared first.
HeadlessPlatform::HeadlessPlatform(HeadlessConfig config)
    : config_(std::move(config)),
      random_(config_.seed),
      prefs_(std::make_unique<Preferences>(config_.dataDirectory.empty() ? std::string()
                                                                          : config_.dataDirectory + "/prefs.json")),
      clockStart_(config_.start.Seconds()) {}

float HeadlessPlatform::BeginFrame(Input& input) {
  // Does not call input.BeginFrame(); clearing the last frame's presses is left to the caller.
  while (!events_.empty()) {
    events_.front()(input);
    events_.pop_front();
  }
  // events_ is empty here, so the swap lines up the held-back key releases for the next frame,
  // ahead of anything queued later.
  events_.swap(nextFrameEvents_);
  std::vector<std::function<void()>> due;
  // Taken out first because a callback may call HttpGet, which appends to deliveries_; that answer
  // then waits for the next frame and the loop's vector stays unchanged.
  due.swap(deliveries_);
  for (auto& deliver : due) deliver();
  // Advances after the callbacks, so Now() inside them still gives the previous frame's time.
  elapsed_ += config_.frameTime;
  return config_.frameTime;
}

LocalTime HeadlessPlatform::Now() const {
  // Drops the fraction: after 90 frames of 1/60 s the clock has moved by 1 s.
  return LocalTime::FromSeconds(clockStart_ + static_cast<int64_t>(elapsed_));
}

void HeadlessPlatform::SetNow(LocalTime now) {
  clockStart_ = now.Seconds();
  // Frames already run must not count on top of the new start.
  elapsed_ = 0.0;
}

// The responder runs at once, but done waits for the next BeginFrame, so a caller never sees its
// callback run inside HttpGet.
void HeadlessPlatform::HttpGet(const HttpRequest& request, std::function<void(const HttpResponse&)> done) {
  httpRequests_.push_back(request);
  HttpResponse response;
  if (responder_) {
    response = responder_(request);
    // The status survives but the body is dropped; a body of exactly maxBytes passes.
    if (response.body.size() > request.maxBytes) response = HttpResponse{response.status, {}, "too large"};
  } else {
    response.error = "network";
  }
  deliveries_.push_back([done = std::move(done), response] { done(response); });
}

void HeadlessPlatform::CallHost(const std::string& method, const std::vector<HostArg>& args) {
  hostCalls_.push_back({method, args});
}

// The handler is looked up at delivery, so one set after this call but before the next frame still
// gets the answer.
void HeadlessPlatform::QueueHostAnswer(std::string method, std::string argument) {
  deliveries_.push_back([this, method = std::move(method), argument = std::move(argument)] {
    DeliverHostAnswer(method, argument);
  });
}

void HeadlessPlatform::QueuePointerDown(Vec2 p) {
  events_.push_back([p](Input& in) { in.PointerDown(p); });
}
void HeadlessPlatform::QueueTouchDown(long id, Vec2 p) {
  events_.push_back([id, p](Input& in) { in.TouchDown(id, p); });
}
void HeadlessPlatform::QueueTouchMove(long id, Vec2 p) {
  events_.push_back([id, p](Input& in) { in.TouchMove(id, p); });
}
void HeadlessPlatform::QueueTouchUp(long id) {
  events_.push_back([id](Input& in) { in.TouchUp(id); });
}
void HeadlessPlatform::QueueWheel(float notches) {
  events_.push_back([notches](Input& in) { in.AddWheel(notches); });
}
void HeadlessPlatform::QueuePointerMove(Vec2 p) {
  events_.push_back([p](Input& in) { in.PointerMove(p); });
}
void HeadlessPlatform::QueuePointerUp(Vec2 p) {
  events_.push_back([p](Input& in) { in.PointerUp(p); });
}
void HeadlessPlatform::QueueKeyDown(Key k) {
  events_.push_back([k](Input& in) { in.KeyDown(k); });
}
void HeadlessPlatform::QueueKeyUp(Key k) {
  events_.push_back([k](Input& in) { in.KeyUp(k); });
}
void HeadlessPlatform::QueueText(std::string utf8) {
  events_.push_back([utf8 = std::move(utf8)](Input& in) { in.AddText(utf8); });
}
// With both events in one frame GetKey would never show the key held, so the release waits one
// frame more.
void HeadlessPlatform::QueueKeyTap(Key k) {
  QueueKeyDown(k);
  nextFrameEvents_.push_back([k](Input& in) { in.KeyUp(k); });
}

}  // namespace engine
