#pragma once
// HTTP GET in the browser through emscripten_fetch. The browser does the networking between
// frames; finished requests are handed to their callbacks during the next frame.
//
// What the browser decides for us: redirects are followed by the browser (HttpRequest::
// maxRedirects cannot be enforced), there is no separate connect timeout (totalTimeout covers the
// whole request), and cross-origin requests need the server's CORS consent. What the engine's
// rules (http_policy.h) still decide: an https request that the browser followed to http fails
// as "downgrade" (as soon as the headers arrive, and its body is never handed over), timeouts are
// kept to their range, and the log shows addresses without their secrets.

#include <functional>
#include <list>
#include <string>

#include "engine/platform/platform.h"

struct emscripten_fetch_t;

namespace engine {

class WebHttp {
 public:
  WebHttp() = default;
  /// Requests still in flight are abandoned: their callbacks never run.
  ~WebHttp();
  WebHttp(const WebHttp&) = delete;
  WebHttp& operator=(const WebHttp&) = delete;

  /// Starts a GET of an http:// or https:// URL; any other URL fails with "protocol".
  void Get(const HttpRequest& request, std::function<void(const HttpResponse&)> done);
  /// Runs the callbacks of the requests that finished since the last call (main loop, once a frame).
  void Deliver();
  /// Requests started and not yet delivered.
  size_t Pending() const { return requests_.size(); }

 private:
  struct Request {
    std::function<void(const HttpResponse&)> done;
    std::string url;
    size_t maxBytes = 0;
    double timeoutMs = 0.0;
    double startedMs = 0.0;
    emscripten_fetch_t* fetch = nullptr;
    bool finished = false;
    bool abandoned = false;
    HttpResponse response;
  };

  static void OnSuccess(emscripten_fetch_t* fetch);
  static void OnError(emscripten_fetch_t* fetch);
  static void OnProgress(emscripten_fetch_t* fetch);
  static void Finish(Request& request, emscripten_fetch_t* fetch, bool success);
  // True (and the request finished as "downgrade") when the browser left https on a redirect.
  static bool Downgraded(Request& request, emscripten_fetch_t* fetch);

  std::list<Request> requests_;  // a list: callbacks hold pointers to their request
};

}  // namespace engine
