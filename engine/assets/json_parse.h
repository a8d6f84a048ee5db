#pragma once
// JSON from outside bytes (content files, saved data, answers from the network), parsed with
// limits and without exceptions: a bad document is an error message, never a crash.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

/// Limits for one JSON document.
struct JsonLimits {
  size_t maxBytes = 4u * 1024u * 1024u;  ///< document size; 4 MiB covers every shipped file
  int maxDepth = 64;                     ///< nested arrays and objects; shipped files stay under 16
};

/// Parses text as one JSON document. On failure returns nullopt and sets error to a short reason
/// ("larger than 4194304 bytes", "nested deeper than 64", "syntax error at byte 17: ...").
/// A UTF-8 byte order mark is skipped; comments and trailing commas are errors.
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string& error, const JsonLimits& limits = {});

}  // namespace engine
