#pragma once
// The rules every HTTP client of the engine applies, whichever backend sends the request (libcurl
// natively, the browser's fetch on the web): which addresses may be asked for, which redirects
// may be followed, what a timeout may be, and how an address may appear in the log.

#include <string>
#include <string_view>

namespace engine {

/// Timeout limits of an HttpRequest, seconds. The default replaces a value that is not a time.
constexpr float kHttpDefaultTimeout = 3.0f;
constexpr float kHttpMinTimeout = 0.1f;
constexpr float kHttpMaxTimeout = 60.0f;

/// A request's timeout made usable, seconds: NaN, infinities, zero and negative values become
/// kHttpDefaultTimeout; anything else is clamped to [kHttpMinTimeout, kHttpMaxTimeout].
float SaneHttpTimeout(float seconds);

/// What a log line says when SaneHttpTimeout changes seconds ("a timeout of nan s is out of
/// range, 3 s is used"), or empty when seconds is kept.
std::string HttpTimeoutNote(float seconds);

/// Why url may not be asked for, or empty when it may: "protocol" unless it begins with http://
/// or https:// (any case); "address" when nothing follows the scheme, or it holds a space, a
/// control character or a byte outside ASCII (such an address must arrive percent-encoded).
std::string HttpUrlProblem(std::string_view url);

/// Whether url begins with https:// (any case).
bool IsHttpsUrl(std::string_view url);

/// Whether a redirect from one address to another may be followed: an https request stays on
/// https (a redirect to plain http would send and receive in the clear what was meant to be
/// private); an http request may go to http or https.
bool HttpRedirectAllowed(std::string_view from, std::string_view to);

/// The schemes a redirect of a request for url may lead to, as libcurl's protocol list:
/// "https" for an https request, "http,https" otherwise.
const char* HttpRedirectSchemes(std::string_view url);

/// Longest address a log line shows, characters; a longer one is cut and ends in "...".
constexpr size_t kHttpLogUrlLength = 200;

/// url as a log line may show it: without user and password, query and fragment (any of them may
/// carry a secret), every byte outside printable ASCII as %XX (so a CR or LF cannot start a line
/// of its own), at most kHttpLogUrlLength characters.
std::string HttpUrlForLog(std::string_view url);

}  // namespace engine
