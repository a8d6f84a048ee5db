#include "engine/platform/web/web_http.h"

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/log.h"
#include "engine/platform/http_policy.h"

namespace engine {
namespace {

// clang-format off
// The URL must parse and be http(s): the request object throws on URLs it cannot open, and a
// throw there would cross into the program.
EM_JS(int, unpark_is_http_url, (const char* url), {
  try {
    var u = new URL(UTF8ToString(url));
    return u.protocol === 'http:' || u.protocol === 'https:' ? 1 : 0;
  } catch (e) {
    return 0;
  }
});
// Where the request ended up after the browser's redirects: empty before the answer's headers.
// The string is the caller's to free.
EM_JS(char*, unpark_fetch_final_url, (unsigned id), {
  var xhr = Fetch.xhrs[id - 1];
  var url = xhr && xhr.responseURL ? xhr.responseURL : "";
  var size = lengthBytesUTF8(url) + 1;
  var out = _malloc(size);
  stringToUTF8(url, out, size);
  return out;
});
// emscripten_fetch_close() frees a request without stopping it, and the browser would then write
// its answer into freed memory; the request object itself has to be stopped first.
EM_JS(void, unpark_abort_fetch, (unsigned id), {
  var xhr = Fetch.xhrs[id - 1];
  if (xhr) xhr.abort();
});
// clang-format on

}  // namespace

WebHttp::~WebHttp() {
  for (Request& r : requests_) {
    r.abandoned = true;
    if (!r.fetch) continue;
    if (!r.finished) unpark_abort_fetch(r.fetch->id);
    emscripten_fetch_close(r.fetch);
  }
}

void WebHttp::Get(const HttpRequest& request, std::function<void(const HttpResponse&)> done) {
  Request& r = requests_.emplace_back();
  r.done = std::move(done);
  r.url = request.url;
  r.maxBytes = request.maxBytes;
  // The browser has one timeout for the whole request.
  r.timeoutMs = static_cast<double>(SaneHttpTimeout(request.totalTimeout)) * 1000.0;
  r.startedMs = emscripten_get_now();
  std::string problem = HttpUrlProblem(request.url);
  if (problem.empty() && !unpark_is_http_url(request.url.c_str())) problem = "protocol";
  if (!problem.empty()) {
    LogWarning("http", "refused (" +
                           std::string(problem == "protocol" ? "http and https only" : "not a valid address") +
                           "): " + HttpUrlForLog(request.url));
    r.response.error = problem;
    r.finished = true;
    return;
  }
  if (const std::string note = HttpTimeoutNote(request.totalTimeout); !note.empty())
    LogWarning("http", note + ": " + HttpUrlForLog(request.url));

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<uint32_t>(std::lround(r.timeoutMs));
  attr.userData = &r;
  attr.onsuccess = &WebHttp::OnSuccess;
  attr.onerror = &WebHttp::OnError;
  attr.onprogress = &WebHttp::OnProgress;
  emscripten_fetch_t* fetch = emscripten_fetch(&attr, request.url.c_str());
  if (!fetch) {
    r.response.error = "network";
    r.finished = true;
    return;
  }
  r.fetch = fetch;
}

void WebHttp::OnSuccess(emscripten_fetch_t* fetch) { Finish(*static_cast<Request*>(fetch->userData), fetch, true); }

void WebHttp::OnError(emscripten_fetch_t* fetch) { Finish(*static_cast<Request*>(fetch->userData), fetch, false); }

bool WebHttp::Downgraded(Request& r, emscripten_fetch_t* fetch) {
  if (!IsHttpsUrl(r.url)) return false;
  char* landed = unpark_fetch_final_url(fetch->id);
  const bool downgraded = landed[0] != '\0' && !HttpRedirectAllowed(r.url, landed);
  if (downgraded)
    LogInfo("http", "GET " + HttpUrlForLog(r.url) + ": downgrade (redirected to " + HttpUrlForLog(landed) + ")");
  std::free(landed);
  if (!downgraded) return false;
  r.fetch = fetch;
  r.response = HttpResponse{static_cast<int>(fetch->status), {}, "downgrade"};
  r.finished = true;
  return true;
}

void WebHttp::OnProgress(emscripten_fetch_t* fetch) {
  auto& r = *static_cast<Request*>(fetch->userData);
  if (r.finished || r.abandoned) return;
  if (Downgraded(r, fetch)) {
    unpark_abort_fetch(fetch->id);
    return;
  }
  // Stop as soon as the announced or received size passes the cap, before the browser has
  // buffered the whole body and copied it into the heap.
  const uint64_t received = fetch->dataOffset + fetch->numBytes;
  if (fetch->totalBytes > r.maxBytes || received > r.maxBytes) {
    r.fetch = fetch;
    r.response = HttpResponse{static_cast<int>(fetch->status), {}, "too large"};
    r.finished = true;
    unpark_abort_fetch(fetch->id);
  }
}

void WebHttp::Finish(Request& r, emscripten_fetch_t* fetch, bool success) {
  // Closing an unfinished request reports it once more as an error: that one is ignored.
  if (r.finished || r.abandoned) return;
  if (Downgraded(r, fetch)) return;
  r.fetch = fetch;
  r.finished = true;
  const int status = static_cast<int>(fetch->status);
  if (!success && (status == 0 || status > 999)) {
    const double elapsed = emscripten_get_now() - r.startedMs;
    r.response = HttpResponse{0, {}, r.timeoutMs > 0.0 && elapsed >= r.timeoutMs * 0.95 ? "timeout" : "network"};
    return;
  }
  r.response.status = status;
  if (fetch->numBytes > r.maxBytes) {
    r.response.error = "too large";
    return;
  }
  if (fetch->data && fetch->numBytes > 0) r.response.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
}

void WebHttp::Deliver() {
  // Callbacks may start new requests; those are delivered on a later frame.
  std::list<Request> done;
  for (auto it = requests_.begin(); it != requests_.end();) {
    auto next = std::next(it);
    if (it->finished) done.splice(done.end(), requests_, it);
    it = next;
  }
  for (Request& r : done) {
    if (r.fetch) {
      emscripten_fetch_close(r.fetch);
      r.fetch = nullptr;
    }
    if (r.done) r.done(r.response);
  }
}

}  // namespace engine
