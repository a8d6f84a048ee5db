/*
 * Turns the house catalogue's JSON into building entries and answers which entry belongs to which
 * building or slot. Load runs the shape checks of FromJson first and the limits of Validate
 * second, and reports a failure of either. The accessors work out positions in one flat list from
 * two numbers of ints, and do their own bounds checks because a catalogue that fails Validate is
 * still handed out.
 */
#include "game/data/house_manager.h"

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "game/data/house_data.h"

namespace {

constexpr int kHouseEntries = 5;
constexpr int kMaxSlots = 7;

// A missing member counts as success and leaves out untouched, so the caller's default stands.
// Only a member of the wrong type or range sets error.
bool ReadInt(const nlohmann::json& object, const char* key, int& out, std::string& error) {
  const auto it = object.find(key);
  if (it == object.end()) return true;
  if (!it->is_number_integer()) {
    error = std::string("'") + key + "' is not an integer";
    return false;
  }
  // Read wide first, so that 2147483648 is refused here instead of being narrowed to a wrong int.
  const auto value = it->get<long long>();
  if (value < INT32_MIN || value > INT32_MAX) {
    error = std::string("'") + key + "' is out of range";
    return false;
  }
  out = static_cast<int>(value);
  return true;
}

bool ReadInts(const nlohmann::json& object, const char* key, std::vector<int>& out, std::string& error) {
  const auto it = object.find(key);
  if (it == object.end()) return true;
  if (!it->is_array()) {
    error = std::string("'") + key + "' is not an array";
    return false;
  }
  // Cleared only once the member is known to be an array; its items then replace the old content
  // rather than extend it.
  out.clear();
  for (const nlohmann::json& item : *it) {
    if (!item.is_number_integer()) {
      error = std::string("'") + key + "' holds something other than integers";
      return false;
    }
    out.push_back(item.get<int>());
  }
  return true;
}

bool ReadBulid(const nlohmann::json& json, Bulid& out, std::string& error) {
  if (!json.is_object()) {
    error = "a building entry is not an object";
    return false;
  }
  if (!ReadInt(json, "buildLevelNum", out.buildLevelNum, error) || !ReadInt(json, "condition", out.condition, error) ||
      !ReadInt(json, "level", out.level, error) || !ReadInt(json, "coin", out.coin, error) ||
      !ReadInt(json, "experience", out.experience, error) || !ReadInt(json, "profit", out.profit, error))
    return false;
  if (const auto it = json.find("cooling"); it != json.end()) {
    // Any JSON number will do here, so both 240 and 240.5 are accepted, unlike the integer members
    // above.
    if (!it->is_number()) {
      error = "'cooling' is not a number";
      return false;
    }
    out.cooling = it->get<float>();
  }
  if (const auto it = json.find("sprite"); it != json.end()) {
    if (!it->is_string()) {
      error = "'sprite' is not a string";
      return false;
    }
    out.sprite = it->get<std::string>();
  }
  return true;
}

}  // namespace

int House::TwoCount() const {
  if (ints.size() < 3) return 0;
  // With ints 0, 1, 4 this gives 4 - 1 - 2 = 1 entry. A negative result becomes 0, so callers can
  // use it as a loop bound.
  const int t = ints[2] - ints[1] - 2;
  return t > 0 ? t : 0;
}

std::array<Bulid, 5> House::GetHouse() const {
  std::array<Bulid, 5> out{};
  if (bulidsList.size() < out.size())
    engine::LogWarning("house", "a house has " + std::to_string(bulidsList.size()) + " building entries, fewer than 5");
  for (size_t k = 0; k < out.size() && k < bulidsList.size(); ++k) out[k] = bulidsList[k];
  return out;
}

std::vector<Bulid> House::GetTwo() const {
  const int t = TwoCount();
  engine::LogInfo("house", std::to_string(t));
  std::vector<Bulid> out;
  for (int k = 0; k < t; ++k) {
    // The second group starts right after the five house levels, at index 5. An index past the end
    // of the list yields a default entry, so the result has T entries even when the list is short.
    const size_t index = static_cast<size_t>(kHouseEntries + k);
    out.push_back(index < bulidsList.size() ? bulidsList[index] : Bulid{});
  }
  return out;
}

Bulid House::GetOther(int num) const {
  // Slot 2 must land just behind the second group: with ints[1] = 1 and ints[2] = 4 it gives 2 + 4
  // - 1 + 1 = 6, after entries 0..4 and the single entry 5. With fewer than three ints the index
  // is -1, which the next test rejects.
  const long index = ints.size() >= 3 ? static_cast<long>(num) + ints[2] - ints[1] + 1 : -1;
  if (num < 2 || num >= GetNum() || index < 0 || index >= static_cast<long>(bulidsList.size())) {
    engine::LogWarning("house", "no extra building for slot " + std::to_string(num));
    return {};
  }
  return bulidsList[static_cast<size_t>(index)];
}

bool HouseManager::FromJson(const nlohmann::json& json, HouseManager& out, std::string& error) {
  // Starts from an empty catalogue, so nothing of an earlier one survives. After a failure out may
  // hold the houses read so far.
  out = HouseManager();
  if (!json.is_object()) {
    error = "the catalogue is not an object";
    return false;
  }
  if (!ReadInts(json, "levelNum", out.levelNum, error)) return false;
  const auto houses = json.find("dataArray");
  // No houses at all still counts as readable; Validate then rejects the catalogue, since an empty
  // house has 0 slots.
  if (houses == json.end()) return true;
  if (!houses->is_array()) {
    error = "'dataArray' is not an array";
    return false;
  }
  // Checked before the loop because h indexes the fixed array of four. With fewer houses the
  // remaining ones stay empty.
  if (houses->size() > out.dataArray.size()) {
    error = "'dataArray' has " + std::to_string(houses->size()) + " houses, more than 4";
    return false;
  }
  for (size_t h = 0; h < houses->size(); ++h) {
    const nlohmann::json& entry = (*houses)[h];
    House& house = out.dataArray[h];
    const std::string where = "house " + std::to_string(h) + ": ";
    if (!entry.is_object()) {
      error = where + "not an object";
      return false;
    }
    if (!ReadInts(entry, "ints", house.ints, error)) {
      error = where + error;
      return false;
    }
    if (const auto list = entry.find("bulidsList"); list != entry.end()) {
      if (!list->is_array()) {
        error = where + "'bulidsList' is not an array";
        return false;
      }
      for (const nlohmann::json& item : *list) {
        Bulid b;
        if (!ReadBulid(item, b, error)) {
          error = where + error;
          return false;
        }
        house.bulidsList.push_back(std::move(b));
      }
    }
  }
  return true;
}

bool HouseManager::Validate(std::string& error) const {
  if (levelNum.empty()) {
    error = "'levelNum' is empty";
    return false;
  }
  // Equal neighbours are refused too: 50, 150, 150 fails at entry 2.
  for (size_t k = 1; k < levelNum.size(); ++k)
    if (levelNum[k] <= levelNum[k - 1]) {
      error = "'levelNum' is not ascending at entry " + std::to_string(k);
      return false;
    }
  for (size_t h = 0; h < dataArray.size(); ++h) {
    const House& house = dataArray[h];
    const std::string where = "house " + std::to_string(h) + ": ";
    const int slots = house.GetNum();
    const int extrasAllowed = HouseData::kOtherCounts[h];
    // Slots 0 and 1 have no extra entry, so slots - 2 is the number of extras, which may not
    // exceed the house's decorations. A house with 4 decorations thus takes 3..6 slots. The lower
    // bound also makes the reads of ints[1] and ints[2] below valid.
    if (slots < 3 || slots > kMaxSlots || slots - 2 > extrasAllowed) {
      error = where + std::to_string(slots) + " build slots, not 3.." + std::to_string(2 + extrasAllowed);
      return false;
    }
    if (house.ints[2] - house.ints[1] < 2) {
      error = where + "ints[2] - ints[1] is below 2";
      return false;
    }
    // For ints 0, 1, 4 this is 5 + 1 + 1 = 7 entries, the last one being slot 2's at index 6.
    const size_t expected = static_cast<size_t>(kHouseEntries + house.TwoCount() + slots - 2);
    if (house.bulidsList.size() != expected) {
      error = where + std::to_string(house.bulidsList.size()) + " building entries, not " + std::to_string(expected);
      return false;
    }
  }
  return true;
}

HouseManager HouseManager::Load(engine::AssetDatabase& assets, std::string_view path) {
  HouseManager catalogue;
  const auto json = assets.LoadJson(path);
  if (!json) return catalogue;  // the asset database has reported it
  std::string error;
  if (!FromJson(*json, catalogue, error)) {
    assets.ReportError("house", "the house catalogue '" + std::string(path) + "' cannot be read: " + error);
    // A fresh catalogue is returned because the failed read may have left some houses filled in.
    return HouseManager();
  }
  if (!catalogue.Validate(error))
    assets.ReportError("house", "the house catalogue '" + std::string(path) + "' breaks a limit: " + error);
  return catalogue;
}
