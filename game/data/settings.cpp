/*
 * Turns a JSON asset into a settings object that starts from built-in defaults, and compares typed
 * codes with configured ones. Load fetches the document and hands it to FromJson, which checks
 * each member on its own and overwrites a default only when the value passes. Problems are
 * gathered into one string, which Load reports once, so a bad member never discards the good ones.
 */
#include "game/data/settings.h"

#include <cctype>

#include "engine/assets/asset_database.h"

namespace {

constexpr const char* kTag = "settings";

bool IsUrlForm(std::string_view url) {
  if (url.empty()) return true;
  // The address is a publisher's setting; only web schemes, so it can never name a file or a
  // command. (The request itself verifies TLS for https.)
  std::string_view rest;
  for (const std::string_view scheme : {std::string_view("https://"), std::string_view("http://")})
    if (url.substr(0, scheme.size()) == scheme) rest = url.substr(scheme.size());
  if (url.size() > Settings::kMaxUrlLength || rest.empty()) return false;
  // Refuses spaces, control characters, DEL and every non-ASCII byte; the cast keeps bytes from
  // 0x80 up from comparing as negative.
  for (const char c : url)
    if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7f) return false;
  return true;
}

// Reads one string member into out when it is there and passes check; a problem line otherwise.
template <class Check>
void ReadString(const nlohmann::json& json, const char* key, Check check, const char* form, std::string& out,
                std::string& problems) {
  const auto it = json.find(key);
  // An absent member is not a problem: out keeps its value and nothing is added.
  if (it == json.end()) return;
  if (it->is_string() && check(it->get_ref<const std::string&>())) {
    out = it->get<std::string>();
    return;
  }
  if (!problems.empty()) problems += "; ";
  problems += std::string("'") + key + "' is not " + form + ", the default is kept";
}

}  // namespace

bool Settings::IsCodeForm(std::string_view code) {
  if (code.empty() || code.size() > kMaxCodeLength) return false;
  for (const char c : code)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

bool Settings::CodeMatches(std::string_view typed, std::string_view code) {
  // Equal sizes keep code[i] in range below, and an empty typed string fails the form check, so it
  // matches nothing. "qj592" matches "QJ592"; "QJ592 " does not.
  if (!IsCodeForm(typed) || typed.size() != code.size()) return false;
  for (std::size_t i = 0; i < typed.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(typed[i])) != std::toupper(static_cast<unsigned char>(code[i])))
      return false;
  return true;
}

bool Settings::FromJson(const nlohmann::json& json, Settings& out, std::string& problems) {
  problems.clear();
  if (!json.is_object()) {
    problems = "the document is not an object";
    return false;
  }
  const auto code = [](const std::string& s) { return IsCodeForm(s); };
  ReadString(json, "carCode", code, "1..16 letters and digits", out.carCode, problems);
  ReadString(json, "themeCode", code, "1..16 letters and digits", out.themeCode, problems);
  ReadString(
      json, "splashParameterUrl", [](const std::string& s) { return IsUrlForm(s); }, "empty or an http(s):// address",
      out.splashParameterUrl, problems);
  return problems.empty();
}

Settings Settings::Load(engine::AssetDatabase& assets, std::string_view path) {
  Settings settings;
  const auto json = assets.LoadJson(path);
  if (!json) {
    assets.ReportWarning(kTag, "no settings at '" + std::string(path) + "'; the built-in defaults are used");
    return settings;
  }
  std::string problems;
  // False still leaves the members that passed in settings, so the result is returned either way.
  if (!FromJson(*json, settings, problems))
    assets.ReportError(kTag, "the settings '" + std::string(path) + "': " + problems);
  return settings;
}
