/*
 * Runs HTTP GETs on one curl multi handle, driven by whoever calls Poll. Get checks the address,
 * configures an easy handle and gives it to curl; Poll advances the transfers, has Finish turn
 * each completed one into a response, and then runs the callbacks. A request that fails before it
 * starts goes straight to the ready list, so its callback also waits for Poll.
 */
#include "engine/platform/sdl/curl_http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/platform/http_policy.h"

namespace engine {

// Lives on the heap because curl holds raw pointers to it and to its message buffer; when the list
// grows, only the owning pointers move.
struct CurlHttp::Transfer {
  CURL* easy = nullptr;
  HttpRequest request;
  std::function<void(const HttpResponse&)> done;
  std::string body;
  bool tooLarge = false;
  char message[CURL_ERROR_SIZE] = {};
};

namespace {

// Counts the living clients: the first one starts libcurl for the process and the last one shuts
// it down.
int liveClients = 0;

long Milliseconds(float seconds) { return std::lround(SaneHttpTimeout(seconds) * 1000.0f); }

// A timeout out of range is replaced; the log says so, since the caller meant something else.
void WarnOnTimeout(const char* which, float seconds, const std::string& url) {
  const std::string note = HttpTimeoutNote(seconds);
  if (!note.empty()) LogWarning("http", std::string(which) + ": " + note + ": " + HttpUrlForLog(url));
}

// curl's messages can quote what the peer sent; a log line keeps to printable ASCII.
std::string Printable(std::string text) {
  // The casts make bytes from 0x80 up compare as large values even where char is signed. Each byte
  // is replaced singly, so a two-byte UTF-8 letter becomes two question marks.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < ' ' || static_cast<unsigned char>(c) >= 0x7f) c = '?';
  return text;
}

}  // namespace

CurlHttp::CurlHttp(std::string authorities) : authorities_(std::move(authorities)) {
  if (liveClients++ == 0) curl_global_init(CURL_GLOBAL_DEFAULT);
  multi_ = curl_multi_init();
  // The object stays usable: without a multi handle, Get answers every valid request with
  // "network".
  if (!multi_) LogError("http", "cannot start libcurl");
}

CurlHttp::~CurlHttp() {
  // An easy handle must leave the multi handle before it is freed, and the multi handle goes last.
  // Callbacks of requests still pending are dropped without being run.
  for (auto& t : transfers_) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    curl_easy_cleanup(t->easy);
  }
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
  if (--liveClients == 0) curl_global_cleanup();
}

size_t CurlHttp::Receive(char* data, size_t size, size_t count, void* opaque) {
  auto& t = *static_cast<Transfer*>(opaque);
  const size_t n = size * count;
  // Compares against the room left, so nothing can overflow: with a cap of 100 and 90 bytes held,
  // a chunk of 10 fits and one of 11 is refused. The min keeps the unsigned subtraction from
  // wrapping.
  if (n > t.request.maxBytes - std::min(t.request.maxBytes, t.body.size())) {
    t.tooLarge = true;
    return 0;  // anything but n aborts the transfer
  }
  t.body.append(data, n);
  return n;
}

void CurlHttp::Get(const HttpRequest& request, std::function<void(const HttpResponse&)> done) {
  if (const std::string problem = HttpUrlProblem(request.url); !problem.empty()) {
    LogWarning("http", "refused (" +
                           std::string(problem == "protocol" ? "http and https only" : "not a valid address") +
                           "): " + HttpUrlForLog(request.url));
    ready_.push_back(Ready{HttpResponse{0, {}, problem}, std::move(done)});
    return;
  }
  WarnOnTimeout("connect", request.connectTimeout, request.url);
  WarnOnTimeout("total", request.totalTimeout, request.url);
  auto t = std::make_unique<Transfer>();
  // The copy outlasts the caller's request: Receive needs its cap and Finish its address in later
  // polls.
  t->request = request;
  t->done = std::move(done);
  t->easy = multi_ ? curl_easy_init() : nullptr;
  if (!t->easy) {
    ready_.push_back(Ready{HttpResponse{0, {}, "network"}, std::move(t->done)});
    return;
  }
  CURL* e = t->easy;
  // curl copies string options, so the caller's string may go away after Get returns.
  curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  // An https request never continues in the clear: a redirect to http fails (as "downgrade").
#if LIBCURL_VERSION_NUM >= 0x075500
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, HttpRedirectSchemes(request.url));
#else
  curl_easy_setopt(e, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS,
                   static_cast<long>(IsHttpsUrl(request.url) ? CURLPROTO_HTTPS : CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
  // With no redirects allowed, a 3xx answer is delivered as an ordinary response. The clamp below
  // keeps negative counts from curl, which reads -1 as unlimited.
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, request.maxRedirects > 0 ? 1L : 0L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, request.maxRedirects)));
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(request.connectTimeout));
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, Milliseconds(request.totalTimeout));
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 makes curl require that the certificate names the host being contacted.
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!authorities_.empty()) {
    curl_easy_setopt(e, CURLOPT_CAINFO, authorities_.c_str());
    // Clears the default directory too; otherwise authorities found there would still be accepted
    // beside the given file.
    curl_easy_setopt(e, CURLOPT_CAPATH, static_cast<const char*>(nullptr));
  }
  // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // A declared length over the cap fails before any byte of the body is read.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
  // Covers answers that declare no length: Receive counts the bytes as they come.
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlHttp::Receive);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->message);
  curl_easy_setopt(e, CURLOPT_USERAGENT, "Unpark");
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
    // The multi handle did not take this one, so it is freed here; the Transfer itself goes when
    // Get returns.
    curl_easy_cleanup(e);
    ready_.push_back(Ready{HttpResponse{0, {}, "network"}, std::move(t->done)});
    return;
  }
  transfers_.push_back(std::move(t));
}

// Needs the easy handle still alive, since status and address are read from it. It moves the body
// and callback out, so it can run only once per transfer.
CurlHttp::Ready CurlHttp::Finish(Transfer& t, int resultCode) {
  const auto result = static_cast<CURLcode>(resultCode);
  HttpResponse response;
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  response.status = static_cast<int>(status);
  switch (result) {
    // HTTP failures such as 404 also end here: the error stays empty and the status tells the
    // caller.
    case CURLE_OK:
      break;
    case CURLE_OPERATION_TIMEDOUT:
      response.error = "timeout";
      break;
    case CURLE_FILESIZE_EXCEEDED:
      response.error = "too large";
      break;
    case CURLE_WRITE_ERROR:
      // Receive's own abort and other write failures share this code; the flag tells them apart.
      response.error = t.tooLarge ? "too large" : "network";
      break;
    case CURLE_TOO_MANY_REDIRECTS:
      response.error = "redirects";
      break;
    case CURLE_UNSUPPORTED_PROTOCOL: {
      // A checked address gets here only through a redirect outside the allowed schemes; the
      // effective address is then the refused target.
      const char* target = nullptr;
      curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &target);
      // From https, a redirect to http is a "downgrade", while a target whose scheme is not spoken
      // at all stays "protocol".
      const bool downgrade = target && IsHttpsUrl(t.request.url) && !HttpRedirectAllowed(t.request.url, target) &&
                             HttpUrlProblem(target) != "protocol";
      response.error = downgrade ? "downgrade" : "protocol";
      if (downgrade)
        std::snprintf(t.message, sizeof(t.message), "redirected to %s, not followed", HttpUrlForLog(target).c_str());
      break;
    }
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
      response.error = "tls";
      break;
    default:
      response.error = "network";
      break;
  }
  if (response.error.empty()) {
    // Only a complete body is handed over; after an error, the partial bytes are discarded.
    response.body = std::move(t.body);
  } else {
    LogInfo("http", "GET " + HttpUrlForLog(t.request.url) + ": " + response.error + " (" +
                        Printable(t.message[0] ? std::string(t.message) : std::string(curl_easy_strerror(result))) +
                        ")");
  }
  return Ready{std::move(response), std::move(t.done)};
}

void CurlHttp::Poll() {
  if (multi_ && !transfers_.empty()) {
    int running = 0;
    curl_multi_perform(static_cast<CURLM*>(multi_), &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(multi_), &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      CURL* easy = msg->easy_handle;
      // Copied now because the message is no longer valid once its handle is removed from the
      // multi handle.
      const CURLcode result = msg->data.result;
      auto it = std::find_if(transfers_.begin(), transfers_.end(), [easy](const auto& t) { return t->easy == easy; });
      if (it == transfers_.end()) continue;
      ready_.push_back(Finish(**it, result));
      curl_multi_remove_handle(static_cast<CURLM*>(multi_), easy);
      curl_easy_cleanup(easy);
      // Erased last, since the Transfer holds the error buffer that curl may use until the handle
      // is freed.
      transfers_.erase(it);
    }
  }
  // Callbacks may start new requests; they go in after this round.
  std::vector<Ready> due;
  // The swap lets a callback's Get append to ready_ without disturbing the loop, and Pending no
  // longer counts the responses being delivered.
  due.swap(ready_);
  for (Ready& r : due)
    if (r.done) r.done(r.response);
}

}  // namespace engine
