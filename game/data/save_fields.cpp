/*
 * Edits a loaded save through text and writes it back. Player fields are changed in the record's
 * value tree, where the tag of each field decides how its text is parsed, and FromValue then turns
 * the tree into a PlayData with the same checks and repairs as a load. House entries skip the tree
 * and go straight into the HouseData. A bad entry returns before the single Write at the end,
 * which keeps the whole list out of the files.
 */
#include "game/data/save_fields.h"

#include <algorithm>
#include <utility>

#include "engine/core/file_read.h"
#include "engine/core/text_number.h"
#include "game/data/house_data.h"
#include "game/data/play_data.h"
#include "game/data/record_value.h"
#include "game/data/save_records.h"
#include "game/data/save_store.h"

namespace {

// The comma-separated parts of text ("" has none, "a," has "a").
std::vector<std::string> CommaParts(const std::string& text) {
  std::vector<std::string> parts;
  size_t begin = 0;
  while (begin < text.size()) {
    // Without a further comma find gives npos, which min turns into the end of the text, so begin
    // lands past the end and the loop stops. "1,,2" gives "1", "" and "2".
    const size_t comma = std::min(text.find(',', begin), text.size());
    parts.push_back(text.substr(begin, comma - begin));
    begin = comma + 1;
  }
  return parts;
}

// Parses one --set value into a stored value of the same tag as the field's.
bool ParseStored(const std::string& text, RecordValue& value) {
  switch (value.tag) {
    case RecordTag::Bool:
      if (text != "true" && text != "false" && text != "1" && text != "0") return false;
      value.b = text == "true" || text == "1";
      return true;
    case RecordTag::Int32: {
      int i = 0;
      if (!engine::ParseInt(text, i)) return false;
      value.i = i;
      return true;
    }
    case RecordTag::Float32:
      return engine::ParseFloat(text, value.f);
    case RecordTag::String:
      value.s = text;
      return true;
    case RecordTag::Array: {
      // Items are gathered aside and replace the old ones only when all of them parse. Their
      // number is not checked here: a cars list of other than 12 flags is refused later, by
      // FromValue.
      std::vector<RecordValue> items;
      for (const std::string& part : CommaParts(text)) {
        RecordValue item;
        item.tag = value.itemTag;
        if (item.tag == RecordTag::Array || item.tag == RecordTag::Record || !ParseStored(part, item)) return false;
        items.push_back(item);
      }
      value.items = std::move(items);
      return true;
    }
    default:
      return false;
  }
}

// "hData<i>=LEVEL,TWO,FLAG,...": house i's houseLevelNum, houseTwoNum and its decoration flags
// (as many as the house has; missing ones stay clear).
bool ParseHouse(const std::string& field, const std::string& value, HouseData& house, std::string& error) {
  // The caller has checked that field has six characters. A character that is no digit gives an
  // index out of range, such as 72 for 'x', and is refused below.
  const int index = field[5] - '0';
  std::vector<int> numbers;
  bool ok = index >= 0 && index < HouseData::kHouseCount;
  for (const std::string& item : CommaParts(value)) {
    int n = 0;
    ok = ok && engine::ParseInt(item, n) && n >= -1 && n <= 100;
    numbers.push_back(n);
  }
  HData* h = ok ? &house.hDatas[static_cast<size_t>(index)] : nullptr;
  // The order of the tests matters: h is null when ok is false, and taking 2 from a size below 2
  // would wrap around.
  if (!ok || numbers.size() < 2 || numbers.size() - 2 > h->otherNum.size() || numbers[0] > 4) {
    error = "--set: bad value for " + field + ": '" + engine::Excerpt(value) + "' (LEVEL,TWO,FLAG,...)";
    return false;
  }
  h->houseLevelNum = numbers[0];
  h->houseTwoNum = numbers[1];
  // "2,1,1,0,1" for a house with five flags gives level 2, houseTwoNum 1 and the flags 1,0,1,0,0.
  for (size_t k = 0; k < h->otherNum.size(); ++k) h->otherNum[k] = k + 2 < numbers.size() && numbers[k + 2] != 0;
  if (h->houseLevelNum >= 0 && h->lastTime.empty()) h->lastTime = "1/0/0";
  return true;
}

}  // namespace

bool ApplySaveFields(const std::string& dataDirectory, const std::vector<std::string>& sets, std::string& error) {
  if (sets.empty()) return true;
  SaveStore store(dataDirectory);
  PlayData data;
  HouseData house;
  SaveRecords::LoadOrCreate(store, data, house);
  RecordValue record = SaveRecords::ToValue(data);
  for (const std::string& set : sets) {
    const size_t eq = set.find('=');
    const std::string field = set.substr(0, eq);
    if (field.size() == 6 && field.compare(0, 5, "hData") == 0) {
      if (!ParseHouse(field, eq == std::string::npos ? "" : set.substr(eq + 1), house, error)) return false;
      continue;
    }
    // All entries change the same tree, so the later of two entries for one field wins.
    auto it = std::find_if(record.fields.begin(), record.fields.end(),
                           [&field](const RecordField& f) { return f.name == field; });
    if (it == record.fields.end() || it->value.tag == RecordTag::Record ||
        (it->value.tag == RecordTag::Array && it->value.itemTag == RecordTag::Record)) {
      error = "--set: no settable field '" + engine::Excerpt(field, 40) + "' in the player record";
      return false;
    }
    // The record would quietly follow the system for a language it has no texts for.
    const bool badLanguage =
        field == "language" && !set.substr(eq + 1).empty() && !PlayData::IsLanguage(set.substr(eq + 1));
    if (badLanguage || !ParseStored(set.substr(eq + 1), it->value)) {
      error = "--set: bad value for " + field + ": '" + engine::Excerpt(set.substr(eq + 1)) + "'";
      return false;
    }
  }
  // A value of the right type but out of range is repaired here, not refused: level=0 is stored as
  // 1.
  if (!SaveRecords::FromValue(record, data, error)) return false;
  if (!SaveRecords::Write(store, data, house)) {
    error = "--set: cannot write the save files in '" + dataDirectory + "'";
    return false;
  }
  return true;
}
