/*
 * Decides by text alone which addresses and redirects a request may use, bounds its timeouts, and
 * cleans addresses for logging. The functions keep no state, so backends can call them in any
 * order. Scheme tests share one case-blind prefix match, which lets the address check and the
 * redirect rules agree on what counts as http or https.
 */
#include "engine/platform/http_policy.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <utility>

namespace engine {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  // The size test comes first because std::equal reads as many characters of text as prefix has.
  return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

// The length of the scheme with its "://" when url is http(s), else 0.
size_t WebSchemeLength(std::string_view url) {
  if (StartsWithNoCase(url, "https://")) return 8;
  if (StartsWithNoCase(url, "http://")) return 7;
  return 0;
}

// [begin, end) of the authority (user, password, host, port) of url, which has no query or
// fragment left; for an address without "://" everything up to the first slash counts.
std::pair<size_t, size_t> Authority(std::string_view url) {
  const size_t scheme = url.find("://");
  const size_t begin = scheme == std::string_view::npos ? 0 : scheme + 3;
  const size_t end = std::min(url.size(), url.find_first_of("/\\", begin));
  return {begin, end};
}

}  // namespace

float SaneHttpTimeout(float seconds) {
  // NaN has to be caught here, since it passes the <= 0 test and clamp would hand it back. Of the
  // usable values, 0.05 becomes 0.1 and 90 becomes 60.
  if (!std::isfinite(seconds) || seconds <= 0.0f) return kHttpDefaultTimeout;
  return std::clamp(seconds, kHttpMinTimeout, kHttpMaxTimeout);
}

std::string HttpTimeoutNote(float seconds) {
  const float sane = SaneHttpTimeout(seconds);
  // NaN equals nothing, so it gets a note too.
  if (sane == seconds) return {};
  char text[96];
  std::snprintf(text, sizeof(text), "a timeout of %g s is out of range, %g s is used", static_cast<double>(seconds),
                static_cast<double>(sane));
  return text;
}

std::string HttpUrlProblem(std::string_view url) {
  const size_t scheme = WebSchemeLength(url);
  if (scheme == 0) return "protocol";
  for (const char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= ' ' || byte >= 0x7f) return "address";
  }
  std::string_view rest = url.substr(scheme);
  rest = rest.substr(0, rest.find_first_of("/\\?#"));
  const size_t at = rest.rfind('@');
  if (at != std::string_view::npos) rest.remove_prefix(at + 1);
  if (rest.empty()) return "address";  // no host
  return {};
}

bool IsHttpsUrl(std::string_view url) { return StartsWithNoCase(url, "https://"); }

bool HttpRedirectAllowed(std::string_view from, std::string_view to) {
  // A relative target such as "/next" has no scheme and is refused, so callers resolve it to a
  // full address first.
  return IsHttpsUrl(from) ? IsHttpsUrl(to) : WebSchemeLength(to) > 0;
}

const char* HttpRedirectSchemes(std::string_view url) { return IsHttpsUrl(url) ? "https" : "http,https"; }

std::string HttpUrlForLog(std::string_view url) {
  // Cut first, so that a slash or '@' in the query cannot be mistaken for part of the authority.
  url = url.substr(0, url.find_first_of("?#"));
  std::string kept(url);
  const auto [begin, end] = Authority(url);
  const size_t at = url.substr(begin, end - begin).rfind('@');
  // kept still equals url here, so url's offsets fit; at counts from begin, hence at + 1
  // characters go, '@' included.
  if (at != std::string_view::npos) kept.erase(begin, at + 1);

  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(std::min(kept.size(), kHttpLogUrlLength));
  for (const char c : kept) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= ' ' || byte >= 0x7f) {
      // A line feed, for instance, becomes %0A.
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    } else {
      out += c;
    }
    // One step past the limit is enough to know that the text must be cut, so a huge address is
    // not escaped to its end.
    if (out.size() > kHttpLogUrlLength) break;
  }
  // 197 characters plus the dots make 200; an address of exactly 200 stays whole.
  if (out.size() > kHttpLogUrlLength) out = out.substr(0, kHttpLogUrlLength - 3) + "...";
  return out;
}

}  // namespace engine
