#pragma once
// The house catalogue: what every building of the house game costs, yields and needs. Loaded
// once from the JSON asset "Config/House" into GameManager::HouseManager and never written.
//
// Asset form:
//   { "levelNum": [50, 150, ...],                      // house-experience thresholds, ascending
//     "dataArray": [ { "bulidsList": [ {Bulid}, ... ], "ints": [0, 1, 4, ...] }, x4 ] }
//   Bulid: { "buildLevelNum", "condition", "level", "coin", "experience", "profit": int,
//            "cooling": number, "sprite": game path of its picture }; a missing member keeps
//            its default (0, or empty).
//
// A house's bulidsList holds three consecutive groups: entries 0..4 the five levels of the
// house itself; then T = ints[2] - ints[1] - 2 entries of the second building, bought one after
// another; then one entry per build slot from slot 2 on (slot n at index n + ints[2] - ints[1]
// + 1). The count of ints is the number of build slots; only entries 1 and 2 are read.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class AssetDatabase;
}

/// One building entry. Which fields a group reads is the house page's business.
struct Bulid {
  int buildLevelNum = 0;
  /// Game level (PlayData level) needed to buy.
  int condition = 0;
  /// Game level shown on the house slot, or the house-experience level an extra needs.
  int level = 0;
  /// Price in coins.
  int coin = 0;
  /// House experience gained when bought or unlocked.
  int experience = 0;
  /// Coins a house at this level pays every cooling period (240 minutes).
  int profit = 0;
  /// Not read: the cooling period is fixed at 240 minutes.
  float cooling = 0.0f;
  /// Game path of the entry's picture ("HouseIcon/1/house_1").
  std::string sprite;

  bool operator==(const Bulid&) const = default;
};

class House {
 public:
  /// Every building entry of the house, in its three groups.
  std::vector<Bulid> bulidsList;
  /// Its count is the number of build slots; entries 1 and 2 fix the size of the second group.
  std::vector<int> ints;

  /// The five house-group entries (defaults where the list is short, logged).
  std::array<Bulid, 5> GetHouse() const;
  /// The second building's entries; logs their count on every call.
  std::vector<Bulid> GetTwo() const;
  /// The extra entry of build slot num (2 or more); a default entry, logged, when out of range.
  Bulid GetOther(int num) const;
  /// The number of build slots.
  int GetNum() const { return static_cast<int>(ints.size()); }
  /// T, the number of second-building entries (0 when ints is too short).
  int TwoCount() const;
};

class HouseManager {
 public:
  /// House-experience thresholds, ascending.
  std::vector<int> levelNum;
  /// The four houses by house number; a new catalogue has four empty ones.
  std::array<House, 4> dataArray;

  /// Reads the catalogue from JSON; false with a reason when a member has the wrong shape.
  static bool FromJson(const nlohmann::json& json, HouseManager& out, std::string& error);
  /// Checks the limits the house game relies on: four houses, five house entries each, 3..7
  /// build slots and no more extras than the house record has decorations (5, 4, 4, 5),
  /// ints[2] - ints[1] >= 2, a list exactly as long as its groups, ascending thresholds.
  bool Validate(std::string& error) const;
  /// Loads and checks the asset at path; problems are reported to the asset database (tag
  /// "house"). A catalogue that cannot be read is empty; one that breaks the limits is kept as
  /// read (its accessors stay in range).
  static HouseManager Load(engine::AssetDatabase& assets, std::string_view path);
};
