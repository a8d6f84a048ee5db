#pragma once
// The house record: the player's progress in the four houses of the house-building game,
// stored in "House.bin". It has no properties: the house page changes the fields and calls
// GameManager::Instance->SaveData() itself.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/// One house: the stages of its two buildings, its decorations and its last pay-out.
class HData {
 public:
  HData() = default;
  /// h: houseLevelNum, t: houseTwoNum, o: the number of decorations (all not added yet).
  HData(std::int32_t h, std::int32_t t, int o) : houseLevelNum(h), houseTwoNum(t), otherNum(o > 0 ? o : 0, false) {}

  /// Stage of the main building: -1 while nothing is built, then 0..4, the last stage built.
  std::int32_t houseLevelNum = -1;
  /// Stage of the second building: -1 while not built, then the last entry bought.
  std::int32_t houseTwoNum = -1;
  /// One flag per extra decoration, true once it has been added (5, 4, 4 and 5 of them).
  std::vector<bool> otherNum;
  /// The last pay-out as "day/hour/minute" ("5/9/3"); empty (no value) until the main
  /// building's first stage is built.
  std::string lastTime;
  /// The same moment in full, "YYYY-MM-DD HH:MM:SS": the short form names no month or year.
  /// Empty in saves written before it existed; the house clock then reads lastTime.
  std::string lastDateTime;

  bool operator==(const HData&) const = default;
};

class HouseData {
 public:
  /// Number of houses: the catalogue's entries, the scene's models and the page's tips.
  static constexpr int kHouseCount = 4;
  /// Decorations of each house in a new record; the stored otherNum lengths must match.
  static constexpr std::array<int, kHouseCount> kOtherCounts = {5, 4, 4, 5};

  /// A new record: four unbuilt houses with 5, 4, 4 and 5 decorations.
  HouseData() = default;

  /// The houses, in the order of the house catalogue.
  std::array<HData, kHouseCount> hDatas = {HData(-1, -1, kOtherCounts[0]), HData(-1, -1, kOtherCounts[1]),
                                           HData(-1, -1, kOtherCounts[2]), HData(-1, -1, kOtherCounts[3])};

  bool operator==(const HouseData&) const = default;
};
