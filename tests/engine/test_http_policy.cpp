// The rules both HTTP backends apply (libcurl natively, the browser's fetch on the web): which
// addresses are asked for, which redirects are followed, what a timeout becomes, and what of an
// address a log line shows. The backends' own tests run them against real servers.

#include "engine/platform/http_policy.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using namespace engine;

TEST(HttpPolicy, TimeoutsAreTimesWithinTheirRange) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const struct {
    float given;
    float used;
  } cases[] = {
      {3.0f, 3.0f},
      {0.3f, 0.3f},
      {kHttpMinTimeout, kHttpMinTimeout},
      {kHttpMaxTimeout, kHttpMaxTimeout},
      {0.001f, kHttpMinTimeout},
      {1e30f, kHttpMaxTimeout},
      {std::numeric_limits<float>::max(), kHttpMaxTimeout},
      {std::numeric_limits<float>::quiet_NaN(), kHttpDefaultTimeout},
      {kInf, kHttpDefaultTimeout},
      {-kInf, kHttpDefaultTimeout},
      {-1.0f, kHttpDefaultTimeout},
      {0.0f, kHttpDefaultTimeout},
      {-0.0f, kHttpDefaultTimeout},
      {std::numeric_limits<float>::denorm_min(), kHttpMinTimeout},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SaneHttpTimeout(c.given), c.used) << c.given;
    EXPECT_EQ(HttpTimeoutNote(c.given).empty(), c.given == c.used) << c.given;
  }
  EXPECT_EQ(HttpTimeoutNote(std::numeric_limits<float>::quiet_NaN()),
            "a timeout of nan s is out of range, 3 s is used");
}

TEST(HttpPolicy, OnlyWellFormedWebAddressesAreAskedFor) {
  const struct {
    std::string url;
    std::string problem;
  } cases[] = {
      {"http://127.0.0.1:8080/p?id=1", ""},
      {"HTTPS://example.com", ""},
      {"https://user:secret@example.com/", ""},
      {"https://example.com/%E4%B8%AD", ""},
      {"ftp://example.com/", "protocol"},
      {"file:///etc/passwd", "protocol"},
      {"javascript:alert(1)", "protocol"},
      {"http:/example.com", "protocol"},
      {"", "protocol"},
      {"http://", "address"},
      {"http:///etc/passwd", "address"},
      {"https://user@/", "address"},
      {"https://?q", "address"},
      {"http://example.com/a\r\nX-Injected: 1", "address"},
      {"http://example.com/a b", "address"},
      {"http://example.com/\t", "address"},
      {std::string("http://example.com/\0x", 21), "address"},
      {"http://example.com/\x7f", "address"},
      {"http://ex\xc3\xa4mple.com/", "address"},
  };
  for (const auto& c : cases) EXPECT_EQ(HttpUrlProblem(c.url), c.problem) << c.url;
}

TEST(HttpPolicy, AnHttpsRequestIsNeverRedirectedToHttp) {
  const struct {
    const char* from;
    const char* to;
    bool allowed;
  } cases[] = {
      {"https://a.example/p", "https://b.example/q", true}, {"https://a.example/p", "HTTPS://a.example/q", true},
      {"https://a.example/p", "http://a.example/p", false}, {"HTTPS://a.example/p", "Http://a.example/p", false},
      {"https://a.example/p", "ftp://a.example/p", false},  {"http://a.example/p", "https://a.example/p", true},
      {"http://a.example/p", "http://b.example/p", true},   {"http://a.example/p", "file:///etc/passwd", false},
  };
  for (const auto& c : cases) EXPECT_EQ(HttpRedirectAllowed(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
  EXPECT_STREQ(HttpRedirectSchemes("https://a.example/"), "https");
  EXPECT_STREQ(HttpRedirectSchemes("HTTPS://a.example/"), "https");
  EXPECT_STREQ(HttpRedirectSchemes("http://a.example/"), "http,https");
}

TEST(HttpPolicy, LogLinesShowNoSecretsAndNoLineBreaks) {
  const struct {
    std::string url;
    std::string logged;
  } cases[] = {
      {"https://example.com/param", "https://example.com/param"},
      {"https://example.com/param?token=s3cret#frag", "https://example.com/param"},
      {"https://user:s3cret@example.com/param", "https://example.com/param"},
      {"https://user@example.com:8443", "https://example.com:8443"},
      {"https://a@b:s3cret@example.com/x", "https://example.com/x"},
      {"https://example.com/users/@me", "https://example.com/users/@me"},
      {"ftp://user:s3cret@example.com/", "ftp://example.com/"},
      {"user:s3cret@example.com/x", "example.com/x"},
      {"http://example.com/a\r\n[http] forged line", "http://example.com/a%0D%0A[http]%20forged%20line"},
      {"http://example.com/\xe4\xb8\xad", "http://example.com/%E4%B8%AD"},
      {"http://example.com/\x1b[31m", "http://example.com/%1B[31m"},
  };
  for (const auto& c : cases) EXPECT_EQ(HttpUrlForLog(c.url), c.logged) << c.url;

  const std::string longUrl = "http://example.com/" + std::string(1000, 'a');
  const std::string logged = HttpUrlForLog(longUrl);
  EXPECT_EQ(logged.size(), kHttpLogUrlLength);
  EXPECT_EQ(logged.substr(logged.size() - 3), "...");
  // A long run of escaped bytes is cut as well.
  EXPECT_LE(HttpUrlForLog("http://example.com/" + std::string(1000, '\n')).size(), kHttpLogUrlLength);
}

}  // namespace
