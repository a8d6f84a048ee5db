/*
 * Translates sound types to names and back through one table, where an entry's position is its
 * SoundType value.
 */
#include "game/audio/sound_type.h"

#include <array>

namespace {

// Keep the order of SoundType: swapping two entries would swap those names in both directions
// without a compile error.
constexpr std::array<std::string_view, kSoundTypeCount> kNames = {
    "CarOver", "BuildHouse", "OnButtonClick", "CarDrift", "CarEnginel", "CarHit", "Confetti",
    "CarHorn", "Win",        "Sea",           "LevelUp",  "Woman",      "Fail",   "CollectCoin",
};

}  // namespace

std::string_view SoundTypeName(SoundType type) {
  const auto i = static_cast<int>(type);
  return i >= 0 && i < kSoundTypeCount ? kNames[static_cast<size_t>(i)] : std::string_view("Unknown");
}

std::optional<SoundType> SoundTypeFromName(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<SoundType>(i);
  return std::nullopt;
}
