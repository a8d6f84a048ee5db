/*
 * Turns the player and house records into value trees and bytes and back, and loads or writes
 * their two files as one save. Writing goes from ToValue through EncodeStamped to the store, with
 * one stamp shared by both files. Loading decodes each file and its backup into a Candidate, looks
 * for a player and house candidate with equal stamps, and only then lets Settle change anything on
 * disk. FromValue treats a wrong type or length as fatal but repairs values that are merely out of
 * range. The store must have seen the stamps found on disk before a new one is taken.
 */
#include "game/data/save_records.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/log.h"
#include "game/data/record_codec.h"
#include "game/data/save_store.h"

namespace {

// Clipping, encoding and decoding share these limits, so a string cut by Clip fits what the codec
// is given on both sides.
const RecordLimits kLimits;

// Keeps a string within the codec's limit, cut at a UTF-8 character boundary.
std::string Clip(const std::string& s) {
  if (s.size() <= kLimits.maxStringBytes) return s;
  // The string is longer than n here, so s[n] can be read. It is the first byte to be dropped; if
  // it continues a character, n moves back to that character's lead byte, which is dropped too.
  // With a limit of 4, "abc" and a two-byte character would be cut to the 3 bytes "abc".
  size_t n = kLimits.maxStringBytes;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0u) == 0x80u) --n;
  engine::LogWarning("save", "a string of " + std::to_string(s.size()) + " bytes is cut to " + std::to_string(n));
  return s.substr(0, n);
}

// Each flag is copied into a plain bool, which also works for a std::vector<bool>, whose elements
// are not real bool references.
template <class Container>
RecordValue Bools(const Container& flags) {
  RecordValue array = RecordValue::Array(RecordTag::Bool);
  for (const bool flag : flags) array.items.push_back(RecordValue::Bool(flag));
  return array;
}

// Reads the known fields of one stored record; remembers the first problem.
class FieldReader {
 public:
  // Both arguments are borrowed and must outlive the reader. The error string is also the reader's
  // state: it must be empty at the start, and two readers on the same string share one failure.
  FieldReader(const RecordValue& record, std::string& error) : record_(record), error_(error) {}

  // A missing field leaves out as it was and is no failure. The result tells whether the reader as
  // a whole is still without error, not whether this field was found; the other typed readers work
  // the same way.
  bool Int(const char* name, std::int32_t& out) {
    if (const RecordValue* v = Get(name, RecordTag::Int32)) out = v->i;
    return Ok();
  }
  bool Bool(const char* name, bool& out) {
    if (const RecordValue* v = Get(name, RecordTag::Bool)) out = v->b;
    return Ok();
  }
  bool Float(const char* name, float& out) {
    if (const RecordValue* v = Get(name, RecordTag::Float32)) out = v->f;
    return Ok();
  }
  bool String(const char* name, std::string& out) {
    if (const RecordValue* v = Get(name, RecordTag::String)) out = v->s;
    return Ok();
  }
  /// An array field with items of itemTag and, when expected >= 0, exactly that many items.
  const RecordValue* Array(const char* name, RecordTag itemTag, long expected) {
    // Null means either a missing field, with Ok still true, or a failure, with Ok false. Callers
    // skip the field in both cases and ask Ok afterwards.
    const RecordValue* v = Get(name, RecordTag::Array);
    if (!v) return nullptr;
    if (v->itemTag != itemTag) {
      Fail(std::string("field '") + name + "' holds " + RecordTagName(v->itemTag) + " items, not " +
           RecordTagName(itemTag));
      return nullptr;
    }
    if (expected >= 0 && v->items.size() != static_cast<size_t>(expected)) {
      Fail(std::string("field '") + name + "' has " + std::to_string(v->items.size()) + " items, not " +
           std::to_string(expected));
      return nullptr;
    }
    return v;
  }
  // The container is not resized, so it must already hold at least as many flags as expected; the
  // length check in Array keeps k within that number.
  template <class Container>
  bool Flags(const char* name, Container& out, long expected) {
    if (const RecordValue* v = Array(name, RecordTag::Bool, expected))
      for (size_t k = 0; k < v->items.size(); ++k) out[k] = v->items[k].b;
    return Ok();
  }

  bool Ok() const { return error_.empty(); }
  void Fail(std::string what) {
    if (error_.empty()) error_ = std::move(what);
  }

  /// The stored fields this code does not read, for the log.
  std::string Unknown(std::initializer_list<const char*> known) const {
    std::string names;
    for (const RecordField& field : record_.fields) {
      const bool isKnown = std::any_of(known.begin(), known.end(), [&](const char* k) { return field.name == k; });
      if (!isKnown) names += (names.empty() ? "" : ", ") + field.name;
    }
    return names;
  }

 private:
  const RecordValue* Get(const char* name, RecordTag tag) {
    const RecordValue* v = record_.Find(name);
    if (!v) return nullptr;  // an older record: the new-save value stays
    if (v->tag != tag) {
      Fail(std::string("field '") + name + "' is " + RecordTagName(v->tag) + ", not " + RecordTagName(tag));
      return nullptr;
    }
    return v;
  }

  const RecordValue& record_;
  std::string& error_;
};

// This assigns the error outright, unlike Fail, which keeps the first one. Code that checks nested
// items therefore passes a string of its own and hands the text on to Fail.
bool CheckType(const RecordValue& value, const char* typeName, std::string& error) {
  if (value.tag != RecordTag::Record) {
    error = std::string("a ") + RecordTagName(value.tag) + " where a " + typeName + " record belongs";
    return false;
  }
  if (value.typeName != typeName) {
    error = "a " + value.typeName + " record where a " + typeName + " record belongs";
    return false;
  }
  return true;
}

// Both bounds are allowed values. A value outside them becomes the fallback, not the nearest
// bound: a house stage of 7 with the range -1 to 4 becomes -1.
void Repair(std::int32_t& value, std::int32_t low, std::int32_t high, std::int32_t fallback, const char* name) {
  if (value >= low && value <= high) return;
  engine::LogWarning("save", std::string("stored ") + name + " " + std::to_string(value) + " is out of range; using " +
                                 std::to_string(fallback));
  value = fallback;
}

void NoteUnknown(const std::string& names, const char* record) {
  if (!names.empty()) engine::LogInfo("save", std::string(record) + " fields of a newer game are skipped: " + names);
}

// A refusal by the codec is only logged here. WriteBoth recognises it by an empty result, so it
// depends on EncodeRecord leaving bytes empty when it fails.
std::vector<std::uint8_t> EncodeValue(const RecordValue& value, std::uint16_t version) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!EncodeRecord(value, version, bytes, error, kLimits)) engine::LogError("save", value.typeName + ": " + error);
  return bytes;
}

bool DecodeValue(const std::vector<std::uint8_t>& bytes, RecordValue& value, std::uint16_t& version,
                 std::string& error) {
  return DecodeRecord(bytes, value, version, error, kLimits);
}

}  // namespace

RecordValue SaveRecords::ToValue(const PlayData& data) {
  RecordValue days = RecordValue::Array(RecordTag::String);
  // The list grows by one entry a day; past the cap the oldest entries go.
  const size_t first = data.daysList.size() > kLimits.maxArrayItems ? data.daysList.size() - kLimits.maxArrayItems : 0;
  // With a cap of 100 and 103 entries, first would be 3 and the entries 3 to 102 are stored. The
  // size comparison above keeps the unsigned subtraction from wrapping.
  for (size_t k = first; k < data.daysList.size(); ++k)
    days.items.push_back(RecordValue::String(Clip(data.daysList[k])));

  RecordValue tasks = RecordValue::Array(RecordTag::Record);
  for (const Task& task : data.tasks) {
    RecordValue t = RecordValue::Record("Task");
    t.Add("name", RecordValue::String(Clip(task.name)))
        .Add("progress", RecordValue::Int32(task.progress))
        .Add("target", RecordValue::Int32(task.target))
        .Add("coin", RecordValue::Int32(task.coin))
        .Add("isGet", RecordValue::Bool(task.isGet));
    tasks.items.push_back(std::move(t));
  }

  RecordValue best = RecordValue::Array(RecordTag::Int32);
  for (const std::int32_t moves : data.bestMoves) best.items.push_back(RecordValue::Int32(moves));

  RecordValue record = RecordValue::Record("PlayData");
  // The names are the file format. A field added here also needs a read in FromValue and an entry
  // in its list of known names, or it would be dropped on load and logged as coming from a newer
  // game.
  record.Add("level", RecordValue::Int32(data.level))
      .Add("coin", RecordValue::Int32(data.coin))
      .Add("nowCar", RecordValue::Int32(data.nowCar))
      .Add("nowTheme", RecordValue::Int32(data.nowTheme))
      .Add("cars", Bools(data.cars))
      .Add("house", Bools(data.house))
      .Add("days", Bools(data.days))
      .Add("skinProgress", RecordValue::Float32(data.skinProgress))
      .Add("daysList", std::move(days))
      .Add("tasks", std::move(tasks))
      .Add("houseExperience", RecordValue::Int32(data.houseExperience))
      .Add("isSound", RecordValue::Bool(data.isSound))
      .Add("isShock", RecordValue::Bool(data.isShock))
      .Add("key", RecordValue::Int32(data.key))
      .Add("ifCodeCar", RecordValue::Bool(data.ifCodeCar))
      .Add("ifCodeHouse", RecordValue::Bool(data.ifCodeHouse))
      .Add("pendingWinLevel", RecordValue::Int32(data.pendingWinLevel))
      .Add("pendingWinCars", RecordValue::Int32(data.pendingWinCars))
      .Add("pendingWinSteady", RecordValue::Bool(data.pendingWinSteady))
      .Add("lastDay", RecordValue::String(Clip(data.lastDay)))
      .Add("bestMoves", std::move(best))
      .Add("language", RecordValue::String(Clip(data.language)));
  return record;
}

RecordValue SaveRecords::ToValue(const HouseData& data) {
  RecordValue houses = RecordValue::Array(RecordTag::Record);
  // A house is known only by its place in the array; FromValue uses the same index to choose the
  // expected number of otherNum flags.
  for (const HData& h : data.hDatas) {
    RecordValue v = RecordValue::Record("HData");
    v.Add("houseLevelNum", RecordValue::Int32(h.houseLevelNum))
        .Add("houseTwoNum", RecordValue::Int32(h.houseTwoNum))
        .Add("otherNum", Bools(h.otherNum))
        .Add("lastTime", RecordValue::String(Clip(h.lastTime)))
        .Add("lastDateTime", RecordValue::String(Clip(h.lastDateTime)));
    houses.items.push_back(std::move(v));
  }
  RecordValue record = RecordValue::Record("HouseData");
  record.Add("hDatas", std::move(houses));
  return record;
}

bool SaveRecords::FromValue(const RecordValue& value, PlayData& data, std::string& error) {
  // The reader below takes an empty error as success, so text left from an earlier call would make
  // a good record fail.
  error.clear();
  // Fields missing from the tree are not touched later, so this reset is what gives them their
  // new-save values.
  data = PlayData();
  if (!CheckType(value, "PlayData", error)) return false;
  FieldReader r(value, error);
  // The results of the single reads are ignored on purpose: a failure stays in error, and the one
  // Ok test after the last field catches it.
  r.Int("level", data.level);
  r.Int("coin", data.coin);
  r.Int("nowCar", data.nowCar);
  r.Int("nowTheme", data.nowTheme);
  r.Flags("cars", data.cars, PlayData::kCarCount);
  r.Flags("house", data.house, PlayData::kThemeCount);
  r.Flags("days", data.days, PlayData::kDayCount);
  r.Float("skinProgress", data.skinProgress);
  if (const RecordValue* list = r.Array("daysList", RecordTag::String, -1)) {
    // Clearing happens only when the list is present, so a record without it keeps the new-save
    // list.
    data.daysList.clear();
    for (const RecordValue& day : list->items) data.daysList.push_back(day.s);
  }
  if (const RecordValue* tasks = r.Array("tasks", RecordTag::Record, PlayData::kTaskCount)) {
    // Array has checked the length, so k stays within data.tasks. The reader of each task writes
    // to the same error as r, so a bad field in one task also ends this loop.
    for (size_t k = 0; k < tasks->items.size() && r.Ok(); ++k) {
      const RecordValue& item = tasks->items[k];
      std::string itemError;
      if (!CheckType(item, "Task", itemError)) {
        r.Fail("tasks: " + itemError);
        break;
      }
      Task& task = data.tasks[k];
      FieldReader t(item, error);
      t.String("name", task.name);
      t.Int("progress", task.progress);
      t.Int("target", task.target);
      t.Int("coin", task.coin);
      t.Bool("isGet", task.isGet);
    }
  }
  r.Int("houseExperience", data.houseExperience);
  r.Bool("isSound", data.isSound);
  r.Bool("isShock", data.isShock);
  r.Int("key", data.key);
  r.Bool("ifCodeCar", data.ifCodeCar);
  r.Bool("ifCodeHouse", data.ifCodeHouse);
  r.Int("pendingWinLevel", data.pendingWinLevel);
  r.Int("pendingWinCars", data.pendingWinCars);
  r.Bool("pendingWinSteady", data.pendingWinSteady);
  r.String("lastDay", data.lastDay);
  if (const RecordValue* best = r.Array("bestMoves", RecordTag::Int32, -1)) {
    // A count below 0 is no best at all.
    for (const RecordValue& moves : best->items) data.bestMoves.push_back(std::max(moves.i, 0));
  }
  r.String("language", data.language);
  // The fields before the problem have already been filled in, so the record is reset and callers
  // do not get a half-read one.
  if (!r.Ok()) {
    data = PlayData();
    return false;
  }
  // Skipped fields are not kept anywhere: the next save writes only what ToValue adds, and they
  // are gone from the file.
  NoteUnknown(r.Unknown({"level", "coin", "nowCar", "nowTheme", "cars", "house", "days", "skinProgress", "daysList",
                         "tasks", "houseExperience", "isSound", "isShock", "key", "ifCodeCar", "ifCodeHouse",
                         "pendingWinLevel", "pendingWinCars", "pendingWinSteady", "lastDay", "bestMoves", "language"}),
              "PlayData");

  // From here on the types are known to be right and only values are corrected, so an odd value
  // does not cost the player the whole record. A stored level of 0 becomes 1.
  Repair(data.level, 1, INT32_MAX, 1, "level");
  if (!data.language.empty() && !PlayData::IsLanguage(data.language)) {
    engine::LogWarning("save", "stored language is not one the game has; the system's is followed");
    data.language.clear();
  }
  Repair(data.nowCar, 0, PlayData::kCarCount - 1, 0, "nowCar");
  Repair(data.nowTheme, 0, PlayData::kThemeCount - 1, 0, "nowTheme");
  Repair(data.pendingWinLevel, 0, INT32_MAX, 0, "pendingWinLevel");
  Repair(data.pendingWinCars, 0, INT32_MAX, 0, "pendingWinCars");
  if (!data.cars[0] || !data.house[0]) engine::LogWarning("save", "stored record lost skin 0 or theme 0; owned again");
  // Skin 0 and theme 0 are what the repairs of nowCar and nowTheme fall back to, so they have to
  // be owned.
  data.cars[0] = true;
  data.house[0] = true;
  // NaN compares false with both bounds, so it needs the separate isfinite test. A progress of 1.5
  // becomes 1, while NaN and both infinities become 0.
  if (!std::isfinite(data.skinProgress) || data.skinProgress < 0.0f || data.skinProgress > 1.0f) {
    engine::LogWarning("save", "stored skinProgress is out of 0..1; clamped");
    data.skinProgress = std::isfinite(data.skinProgress) ? std::clamp(data.skinProgress, 0.0f, 1.0f) : 0.0f;
  }
  return true;
}

bool SaveRecords::FromValue(const RecordValue& value, HouseData& data, std::string& error) {
  error.clear();
  data = HouseData();
  if (!CheckType(value, "HouseData", error)) return false;
  FieldReader r(value, error);
  if (const RecordValue* houses = r.Array("hDatas", RecordTag::Record, HouseData::kHouseCount)) {
    for (size_t k = 0; k < houses->items.size() && r.Ok(); ++k) {
      const RecordValue& item = houses->items[k];
      std::string itemError;
      if (!CheckType(item, "HData", itemError)) {
        r.Fail("hDatas: " + itemError);
        break;
      }
      HData& h = data.hDatas[k];
      FieldReader f(item, error);
      f.Int("houseLevelNum", h.houseLevelNum);
      f.Int("houseTwoNum", h.houseTwoNum);
      // The houses have different numbers of flags, so the expected length comes from the house's
      // index. A file with its houses in another order can fail here.
      f.Flags("otherNum", h.otherNum, HouseData::kOtherCounts[k]);
      f.String("lastTime", h.lastTime);
      f.String("lastDateTime", h.lastDateTime);
      // Stage -1 is within the range and also the fallback, so a stage of 5 or more is not cut
      // down to 4 but becomes -1.
      Repair(h.houseLevelNum, -1, 4, -1, "houseLevelNum");
      Repair(h.houseTwoNum, -1, INT32_MAX, -1, "houseTwoNum");
    }
  }
  if (!r.Ok()) {
    data = HouseData();
    return false;
  }
  NoteUnknown(r.Unknown({"hDatas"}), "HouseData");
  return true;
}

namespace {

using Bytes = std::vector<std::uint8_t>;

// The tree is taken by value so that the stamp can be added to it. A stamp of 0 adds no field, and
// TakeStamp reads such a file back as 0.
std::vector<std::uint8_t> EncodeStamped(RecordValue value, std::uint16_t version, std::int32_t stamp) {
  if (stamp > 0) value.Add(kSaveStampField, RecordValue::Int32(stamp));
  return EncodeValue(value, version);
}

// Takes the save's stamp out of a decoded record, so the record's own fields are all that is
// left; 0 when it has none (files of games before the stamp). False for a stamp of another type.
bool TakeStamp(RecordValue& value, std::int32_t& stamp, std::string& error) {
  stamp = 0;
  auto& fields = value.fields;
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    if (it->name != kSaveStampField) continue;
    if (it->value.tag != RecordTag::Int32) {
      error = std::string("field '") + kSaveStampField + "' is " + RecordTagName(it->value.tag) + ", not Int32";
      return false;
    }
    stamp = it->value.i;
    // Removing the field keeps Unknown from reporting the stamp as a field of a newer game. The
    // erase invalidates the iterator, so the stamp is read before it and the function returns
    // right after.
    fields.erase(it);
    return true;
  }
  return true;
}

template <class Record>
bool DecodeStamped(const Bytes& bytes, Record& data, std::string& error, std::int32_t& stamp) {
  // The reset comes first because a failure in DecodeValue or TakeStamp returns before FromValue,
  // which would otherwise do it.
  data = Record();
  stamp = 0;
  RecordValue value;
  std::uint16_t version = 0;
  if (!DecodeValue(bytes, value, version, error) || !TakeStamp(value, stamp, error)) return false;
  return SaveRecords::FromValue(value, data, error);
}

// One stored file of a record (the file or its backup), decoded.
template <class Record>
struct Candidate {
  // The record and stamp count only when ok is true. With exists true and ok false, the file is
  // there but cannot be used, and error says why.
  bool exists = false;
  bool ok = false;
  Record record;
  std::int32_t stamp = 0;
  std::string error;
};

template <class Record>
Candidate<Record> Read(bool exists, const std::optional<Bytes>& bytes) {
  Candidate<Record> c;
  c.exists = exists;
  if (!exists) return c;
  // The file exists but the store gave no bytes for it. That is kept apart from a missing file,
  // because Settle sets unusable files aside and reports them.
  if (!bytes) {
    c.error = "cannot be read or is over the size cap";
    return c;
  }
  c.ok = DecodeStamped(*bytes, c.record, c.error, c.stamp);
  return c;
}

enum class Pick { None, File, Backup };

// A record's file and backup as the load found them.
template <class Record>
struct RecordFiles {
  // Members are initialised in the order of their declaration, so files must stay above file and
  // backup, which are decoded from it. The name is a borrowed pointer and must outlive the object.
  const char* name;
  SaveStore::Found files;
  Candidate<Record> file;
  Candidate<Record> backup;

  RecordFiles(const SaveStore& store, const char* fileName)
      : name(fileName),
        files(store.Peek(fileName)),
        file(Read<Record>(files.exists, files.bytes)),
        backup(Read<Record>(files.backupExists, files.backupBytes)) {}

  // Pick::None would give the backup here, so callers pass only File or Backup, as the table of
  // pairs in LoadOrCreate does.
  const Candidate<Record>& Of(Pick pick) const { return pick == Pick::File ? file : backup; }
  // Taken on its own, a record prefers its file, even if the backup is good as well.
  Pick Best() const { return file.ok ? Pick::File : backup.ok ? Pick::Backup : Pick::None; }
};

// Puts the picked file of one record to use: what cannot be used is kept aside (a damaged
// backup only when the file itself was not used), a backup is copied back over its file.
template <class Record>
LoadReport Settle(SaveStore& store, const RecordFiles<Record>& found, Pick pick, Record& out) {
  LoadReport report;
  const std::string name = found.name;
  const std::string backupName = SaveStore::BackupOf(name);
  // Several problems are joined in one report, as in "first; second", and each is also logged by
  // itself.
  auto note = [&report](const std::string& what) {
    report.error += (report.error.empty() ? "" : "; ") + what;
    engine::LogWarning("save", what);
  };
  auto keep = [&report](const std::string& aside) {
    if (!aside.empty()) report.keptAside.push_back(aside);
  };
  // Setting aside comes before the switch because using a backup copies it over the file, after
  // which the damaged bytes could no longer be saved.
  if (found.file.exists && !found.file.ok) {
    note(name + ": " + found.file.error);
    // The file must not go missing (its existence means "not a first start"): damaged bytes
    // are copied aside and the file replaced below; a file that cannot even be read is moved.
    keep(found.files.bytes ? store.CopyAside(name, *found.files.bytes, "damaged") : store.KeepAside(name, "damaged"));
  }
  // When the file itself is used, a damaged backup is left where it is and not reported.
  if (pick != Pick::File && found.backup.exists && !found.backup.ok) {
    note(backupName + ": " + found.backup.error);
    keep(store.KeepAside(backupName, "damaged"));
  }
  switch (pick) {
    case Pick::File:
      out = found.file.record;
      store.Use(name, found.files, SaveStore::Source::File);
      report.status = LoadStatus::FromFile;
      break;
    case Pick::Backup:
      // A good file is passed over when only its backup has the stamp of the other record. This is
      // logged directly and not through note, so report.error holds only files that could not be
      // used.
      if (found.file.ok)
        engine::LogWarning("save", name + " is from a save that did not finish; the one before it is used");
      out = found.backup.record;
      store.Use(name, found.files, SaveStore::Source::Backup);
      report.status = LoadStatus::FromBackup;
      break;
    case Pick::None:
      out = Record();
      // LoadOrCreate words its warning about the house record by this difference between nothing
      // found and nothing usable.
      report.status = found.file.exists || found.backup.exists ? LoadStatus::Unusable : LoadStatus::Missing;
      break;
  }
  return report;
}

bool WriteBoth(SaveStore& store, const PlayData& data, const HouseData& houseData, bool houseFirst) {
  // One stamp is taken for both records; taking one for each would make the next load see two
  // different saves.
  const std::int32_t stamp = store.NextStamp();
  const Bytes car = EncodeStamped(SaveRecords::ToValue(data), kPlayDataVersion, stamp);
  const Bytes house = EncodeStamped(SaveRecords::ToValue(houseData), kHouseDataVersion, stamp);
  // An empty encoding is a record the codec refused (logged); writing it would destroy a save.
  if (car.empty() || house.empty()) return false;
  if (houseFirst) return store.WriteAll({{kHouseDataFile, house}, {kPlayDataFile, car}});
  return store.WriteAll({{kPlayDataFile, car}, {kHouseDataFile, house}});
}

}  // namespace

std::vector<std::uint8_t> SaveRecords::Encode(const PlayData& data, std::int32_t stamp) {
  return EncodeStamped(ToValue(data), kPlayDataVersion, stamp);
}

std::vector<std::uint8_t> SaveRecords::Encode(const HouseData& data, std::int32_t stamp) {
  return EncodeStamped(ToValue(data), kHouseDataVersion, stamp);
}

bool SaveRecords::Decode(const std::vector<std::uint8_t>& bytes, PlayData& data, std::string& error) {
  std::int32_t stamp = 0;
  return DecodeStamped(bytes, data, error, stamp);
}

bool SaveRecords::Decode(const std::vector<std::uint8_t>& bytes, HouseData& data, std::string& error) {
  std::int32_t stamp = 0;
  return DecodeStamped(bytes, data, error, stamp);
}

bool SaveRecords::Decode(const std::vector<std::uint8_t>& bytes, PlayData& data, std::string& error,
                         std::int32_t& stamp) {
  return DecodeStamped(bytes, data, error, stamp);
}

bool SaveRecords::Decode(const std::vector<std::uint8_t>& bytes, HouseData& data, std::string& error,
                         std::int32_t& stamp) {
  return DecodeStamped(bytes, data, error, stamp);
}

// The player record goes first, and the order in which LoadOrCreate tries its pairs relies on
// that.
bool SaveRecords::Write(SaveStore& store, const PlayData& data, const HouseData& houseData) {
  return WriteBoth(store, data, houseData, false);
}

RecordsLoad SaveRecords::LoadOrCreate(SaveStore& store, PlayData& data, HouseData& houseData) {
  RecordsLoad result;
  // All four files are read and decoded before anything on disk changes, so the choice below rests
  // on the state the last run left.
  const RecordFiles<PlayData> car(store, kPlayDataFile);
  const RecordFiles<HouseData> house(store, kHouseDataFile);
  // The store learns each usable stamp before WriteBoth asks for the next one, so that a new save
  // can get a higher number than those on disk. Stamps of files that failed to decode are not
  // passed on.
  for (const auto* c : {&car.file, &car.backup})
    if (c->ok) store.SeeStamp(c->stamp);
  for (const auto* h : {&house.file, &house.backup})
    if (h->ok) store.SeeStamp(h->stamp);

  // A damaged "Car.bin" still exists and so is no first start; it goes on to the pairing below and
  // is kept aside by Settle.
  if (!car.files.exists && !car.backup.ok) {
    // A backup without its file that cannot be read belongs to nothing we will read; keep it
    // rather than let the next save replace it.
    store.KeepAside(SaveStore::BackupOf(kPlayDataFile), "unused");
    store.KeepAside(SaveStore::BackupOf(kHouseDataFile), "unused");
    data = PlayData();
    houseData = HouseData();
    result.firstStart = true;
    // "House.bin" first: until "Car.bin" exists the next start is a first start again, so a kill
    // in between never pairs the new player record with a house record of an earlier game.
    WriteBoth(store, data, houseData, true);
    return result;
  }

  // The two records of one save: the files, else the pair a save that did not finish left in
  // the backups (the player record is written first, so its backup goes with the house file).
  struct Pair {
    Pick car;
    Pick house;
  };
  // Suppose save 7 is complete and save 8 stopped after "Car.bin". The player file has stamp 8,
  // its backup 7 and the house file 7: the first pair differs, the second agrees on 7, and both
  // records come from save 7.
  const Pair order[] = {
      {Pick::File, Pick::File}, {Pick::Backup, Pick::File}, {Pick::File, Pick::Backup}, {Pick::Backup, Pick::Backup}};
  // This is the choice when no pair agrees: each record by itself, which may be None.
  Pair chosen{car.Best(), house.Best()};
  bool paired = false;
  for (const Pair& pair : order) {
    const Candidate<PlayData>& c = car.Of(pair.car);
    const Candidate<HouseData>& h = house.Of(pair.house);
    // Both ok tests are needed before the stamps are compared. A candidate that failed may still
    // have the default stamp 0, which would match a file from before stamps existed.
    if (c.ok && h.ok && c.stamp == h.stamp) {
      chosen = pair;
      paired = true;
      break;
    }
  }

  // Settle fills data and houseData and sets the reports that the messages below quote, so both
  // calls come before those tests.
  result.car = Settle(store, car, chosen.car, data);
  result.house = Settle(store, house, chosen.house, houseData);
  if (chosen.car == Pick::None) {
    engine::LogError("save", "the player record cannot be read (" + result.car.error + "); starting a new one");
    result.startedAfresh = true;
  }
  if (chosen.house == Pick::None) {
    engine::LogWarning("save",
                       result.house.status == LoadStatus::Missing
                           ? std::string("no house record beside the player record; starting a new one")
                           : "the house record cannot be read (" + result.house.error + "); starting a new one");
    result.startedAfresh = true;
  }
  // Without a pair, either a record was started afresh or two good records come from different
  // saves; only the second case is a mismatch. Files that both lack a stamp read as 0 and 0 and
  // count as a pair.
  if (!paired && !result.startedAfresh) {
    engine::LogWarning("save",
                       "the player and house records are from different saves and no earlier pair is whole; "
                       "each is used as found");
    result.mismatched = true;
  }
  // From here the two are one save again.
  if (result.startedAfresh || result.mismatched) Write(store, data, houseData);
  // A matching pair needs no new save here, even if it came from a backup, since Settle has
  // already put that backup to use.
  return result;
}

// Only the two files are looked at, not their backups, and the stamps are not compared: files of
// two different saves still give true if each decodes.
bool SaveRecords::FilesParse(const SaveStore& store) {
  const auto car = store.ReadBytes(kPlayDataFile);
  const auto house = store.ReadBytes(kHouseDataFile);
  if (!car || !house) return false;
  PlayData data;
  HouseData houseData;
  std::string error;
  return Decode(*car, data, error) && Decode(*house, houseData, error);
}
