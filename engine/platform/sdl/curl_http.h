#pragma once
// HTTP GET on libcurl's multi interface, with no thread of ours: Poll() (once per frame) moves
// every transfer along and delivers the finished ones. Only http and https are spoken, TLS peers
// are verified, redirects are capped and never lead from https to http, timeouts are kept to a
// sane range, and the body cap is enforced while the bytes arrive. The rules are http_policy.h's.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/platform.h"

namespace engine {

class CurlHttp {
 public:
  /// authorities: a PEM file of the certificate authorities TLS peers are verified against
  /// instead of the system's (a test's own authority); empty: the system's.
  explicit CurlHttp(std::string authorities = {});
  ~CurlHttp();
  CurlHttp(const CurlHttp&) = delete;
  CurlHttp& operator=(const CurlHttp&) = delete;

  /// Starts a GET; done runs during a later Poll, never inside Get.
  void Get(const HttpRequest& request, std::function<void(const HttpResponse&)> done);
  /// Advances the transfers without blocking and calls done for each one that finished.
  void Poll();
  /// Transfers not yet delivered.
  int Pending() const { return static_cast<int>(transfers_.size() + ready_.size()); }

 private:
  struct Transfer;
  struct Ready {
    HttpResponse response;
    std::function<void(const HttpResponse&)> done;
  };
  static size_t Receive(char* data, size_t size, size_t count, void* transfer);
  Ready Finish(Transfer& transfer, int result);

  std::string authorities_;
  void* multi_ = nullptr;  // CURLM*
  std::vector<std::unique_ptr<Transfer>> transfers_;
  std::vector<Ready> ready_;
};

}  // namespace engine
