/*
 * Turns the body of a start-up parameter answer into a SplashInfo, parsing within fixed limits and
 * refusing it unless paramValue is a string.
 */
#include "game/splash/splash_info.h"

#include "engine/assets/json_parse.h"

namespace {

// The answer is four short strings; the limits only have to keep a hostile body cheap.
constexpr engine::JsonLimits kLimits{64u * 1024u, 8};

void ReadOptional(const nlohmann::json& json, const char* key, std::string& out) {
  const auto it = json.find(key);
  // A member of another type, such as the number 7 for id, is skipped and out keeps what it held.
  if (it != json.end() && it->is_string()) out = it->get<std::string>();
}

}  // namespace

bool SplashInfo::Parse(std::string_view body, SplashInfo& out, std::string& error) {
  const std::optional<nlohmann::json> json = engine::ParseJson(body, error, kLimits);
  if (!json) return false;
  if (!json->is_object()) {
    error = "the answer is not a JSON object";
    return false;
  }
  const auto value = json->find("paramValue");
  if (value == json->end()) {
    error = "the answer has no paramValue";
    return false;
  }
  if (!value->is_string()) {
    error = "paramValue is not a string";
    return false;
  }
  // Filled apart from out, so a refused body leaves the caller's entry untouched and no member of
  // an earlier answer survives.
  SplashInfo info;
  info.paramValue = value->get<std::string>();
  ReadOptional(*json, "id", info.id);
  ReadOptional(*json, "paramName", info.paramName);
  ReadOptional(*json, "remark", info.remark);
  out = std::move(info);
  return true;
}
