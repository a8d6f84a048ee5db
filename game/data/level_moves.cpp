/*
 * Reads a table of move counts, one per level image, from JSON and looks them up by image number.
 * A table that cannot be read ends up empty, and Minimum then answers 0 for every image.
 */
#include "game/data/level_moves.h"

#include "engine/assets/asset_database.h"

bool LevelMoves::FromJson(const nlohmann::json& json, LevelMoves& out, std::string& error) {
  out.minMoves.clear();
  const auto list = json.is_object() ? json.find("minMoves") : json.end();
  if (!json.is_object() || list == json.end() || !list->is_array()) {
    error = "it is not an object with a \"minMoves\" array";
    return false;
  }
  // One entry per level image; a table far longer than any level set is not one.
  constexpr size_t kMaxEntries = 4096;
  if (list->size() > kMaxEntries) {
    error = "\"minMoves\" has " + std::to_string(list->size()) + " entries, more than " + std::to_string(kMaxEntries);
    return false;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& entry = (*list)[i];
    // The type test comes first, since get throws on a string. Reading 64 bits wide lets the upper
    // limit be checked before the value is narrowed.
    if (!entry.is_number_integer() || entry.get<std::int64_t>() < 0 || entry.get<std::int64_t>() > INT32_MAX) {
      error = "entry " + std::to_string(i) + " of \"minMoves\" is not a whole number from 0 up";
      // Drops the entries already read, so a failed read never leaves a partial table.
      out.minMoves.clear();
      return false;
    }
    out.minMoves.push_back(entry.get<std::int32_t>());
  }
  return true;
}

LevelMoves LevelMoves::Load(engine::AssetDatabase& assets, std::string_view path) {
  LevelMoves table;
  const auto json = assets.LoadJson(path);
  if (!json) return table;  // the asset database has reported it
  std::string error;
  if (!FromJson(*json, table, error))
    assets.ReportError("level", "the fewest-moves table '" + std::string(path) + "' cannot be read: " + error);
  return table;
}

std::int32_t LevelMoves::Minimum(int image) const {
  // Images count from 1: with three entries, image 3 reads index 2, while images 0 and 4 give 0.
  if (image < 1 || image > static_cast<int>(minMoves.size())) return 0;
  return minMoves[static_cast<size_t>(image - 1)];
}
