#pragma once
// The game's sound effects; a value is the index into the sound manager's clip table.

#include <cstdint>
#include <optional>
#include <string_view>

enum class SoundType : std::int32_t {
  CarOver = 0,        ///< a car reaching the exit segment
  BuildHouse = 1,     ///< building, upgrading and decorating in the house game
  OnButtonClick = 2,  ///< every button given the click sound
  CarDrift = 3,       ///< releasing a dragged car
  CarEnginel = 4,     ///< a car starting along the exit road
  CarHit = 5,         ///< a car knocking into another
  Confetti = 6,       ///< the last car of the level out
  CarHorn = 7,        ///< a car on the road that cannot drive on
  Win = 8,            ///< showing the won page
  Sea = 9,            ///< the looping background of the house page
  LevelUp = 10,       ///< no caller
  Woman = 11,         ///< a car running into the pedestrian
  Fail = 12,          ///< a car running into the pedestrian
  CollectCoin = 13,   ///< collecting a house's coins
};

/// Number of SoundType values (the clip table's size).
inline constexpr int kSoundTypeCount = 14;

/// The value's name as written above ("CarOver"); "Unknown" for a value outside the enumeration.
std::string_view SoundTypeName(SoundType type);
/// The value named name (exact, case-sensitive), or nullopt.
std::optional<SoundType> SoundTypeFromName(std::string_view name);
