#pragma once
// The values a publisher changes without touching code, read from the JSON asset
// "Config/Settings":
//
//   { "carCode": "QJ592",          // redemption code that wins a car skin (shop's car page)
//     "themeCode": "QJ418",        // redemption code that unlocks a scene theme (theme page)
//     "splashParameterUrl": "" }   // where the splash asks for its start-up parameter; empty: nowhere
//
// A missing member keeps its default. A file that cannot be read, or a member of the wrong shape,
// is reported to the asset database (tag "settings", naming the path) and the defaults are kept
// for that member; the game runs on either way.

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {
class AssetDatabase;
}

class Settings {
 public:
  /// The game path of the settings file.
  static constexpr const char* kPath = "Config/Settings";
  /// The longest redemption code, in characters; a player's typing is cut to it as well.
  static constexpr std::size_t kMaxCodeLength = 16;
  /// The longest start-up parameter address, in bytes.
  static constexpr std::size_t kMaxUrlLength = 2048;

  /// The car-skin redemption code, 1..kMaxCodeLength letters and digits; matched ignoring case.
  std::string carCode = "QJ592";
  /// The theme redemption code, same form.
  std::string themeCode = "QJ418";
  /// The start-up parameter endpoint: empty (no request is made), or an "http://" or "https://" address.
  std::string splashParameterUrl;

  /// Reads the settings at path; see the file comment for what a bad file does.
  static Settings Load(engine::AssetDatabase& assets, std::string_view path = kPath);
  /// Fills out from json member by member. Each member of the wrong shape keeps out's value and
  /// adds a line to problems; true when there were none.
  static bool FromJson(const nlohmann::json& json, Settings& out, std::string& problems);

  /// Whether code has the form of a redemption code (the settings' own and what a player types
  /// must both have it to match).
  static bool IsCodeForm(std::string_view code);
  /// Whether typed is code, letter case aside (the whole of both, no trimming).
  static bool CodeMatches(std::string_view typed, std::string_view code);
};
