#pragma once
// The fewest moves each level image can be won in, which the won page shows against the player's
// own count. Read once, from the JSON asset "Config/LevelMoves" (written by
// tools/content/make_level_moves.py from the level tool's record):
//
//   { "minMoves": [1, 2, 5, ...] }   // entry i: level image i + 1; 0 where no level is recorded
//
// A missing file, or one of the wrong shape, is reported to the asset database (tag "level",
// naming the path) and leaves the table empty: the won page then shows the count alone.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class AssetDatabase;
}

class LevelMoves {
 public:
  /// The game path of the table.
  static constexpr const char* kPath = "Config/LevelMoves";

  /// Entry i: the fewest moves of level image i + 1, 0 when not known.
  std::vector<std::int32_t> minMoves;

  /// Reads the table at path; see the file comment for what a bad file does.
  static LevelMoves Load(engine::AssetDatabase& assets, std::string_view path = kPath);
  /// Fills out from json; false, with a reason, when it is not an object whose "minMoves" is an
  /// array of whole numbers from 0 up (out is then empty).
  static bool FromJson(const nlohmann::json& json, LevelMoves& out, std::string& error);
  /// The fewest moves of level image `image` (1-based); 0 when the table does not know it.
  std::int32_t Minimum(int image) const;
};
