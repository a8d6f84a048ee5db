#pragma once
// The two save records in their stored form, and the two files that hold them.
//
// Versioning. A record file carries a record version (record_codec.h). Fields are matched by
// name, not by position, so any record version can be read:
//   - a field this code does not know (written by a newer game) is skipped;
//   - a field this code knows but the file lacks (written by an older game) keeps its
//     new-save value;
//   - a known field whose tag differs, an array whose item tag differs, or a fixed-size array
//     (cars 12, house 9, days 7, tasks 3, hDatas 4, otherNum 5/4/4/5) of another length makes
//     the file unusable.
// So a field never changes its type or size under the same name: a changed field gets a new
// name and the record version goes up. Values that would break the game (level below 1, a
// chosen skin or theme out of range, skin 0 or theme 0 not owned, a non-finite progress, a
// house stage out of range) are repaired on reading, with a warning.
//
// One save, two files. Every save writes both files as one unit (SaveStore::WriteAll), and both
// carry the same stamp, the Int32 field "saveStamp" (a number that grows with every save; games
// before it wrote none, and such files read as stamp 0). A load uses the two files when their
// stamps agree; else the pair an unfinished save left behind, the player record's backup with
// the house file (the player record is written first), then the other mixes of files and
// backups, in that order. Only when no pair agrees is each record taken on its own (its file,
// else its backup, else a new record), and then both are written again at once.

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/house_data.h"
#include "game/data/play_data.h"
#include "game/data/record_value.h"
#include "game/data/save_store.h"

/// File names in the data directory.
inline constexpr const char* kPlayDataFile = "Car.bin";
inline constexpr const char* kHouseDataFile = "House.bin";

/// The generations of the two records' fields.
inline constexpr std::uint16_t kPlayDataVersion = 1;
inline constexpr std::uint16_t kHouseDataVersion = 1;
/// The field that ties the two files of one save together (see above).
inline constexpr const char* kSaveStampField = "saveStamp";

/// What LoadOrCreate found and did.
struct RecordsLoad {
  /// "Car.bin" did not exist: both records are new and both files were written.
  bool firstStart = false;
  /// How each file was read (empty reports on a first start).
  LoadReport car;
  LoadReport house;
  /// A record that could not be read was started afresh and both files were written.
  bool startedAfresh = false;
  /// Both records were read, but from different saves with no earlier pair to fall back on:
  /// each is used as found and both files were written.
  bool mismatched = false;
};

class SaveRecords {
 public:
  /// The records as value trees, fields in stored order.
  static RecordValue ToValue(const PlayData& data);
  static RecordValue ToValue(const HouseData& data);
  /// Fills a record from a value tree (see the versioning rule above); the record starts from
  /// its new-save values. False, with a reason, when the tree cannot be used.
  static bool FromValue(const RecordValue& value, PlayData& data, std::string& error);
  static bool FromValue(const RecordValue& value, HouseData& data, std::string& error);

  /// The bytes of one file, with the save's stamp (0: none, as games before it wrote).
  static std::vector<std::uint8_t> Encode(const PlayData& data, std::int32_t stamp = 0);
  static std::vector<std::uint8_t> Encode(const HouseData& data, std::int32_t stamp = 0);
  /// Reads one file's bytes; false, with a reason, when they cannot be used (data is then a
  /// new record). stamp: the save's stamp, 0 when the file has none.
  static bool Decode(const std::vector<std::uint8_t>& bytes, PlayData& data, std::string& error);
  static bool Decode(const std::vector<std::uint8_t>& bytes, HouseData& data, std::string& error);
  static bool Decode(const std::vector<std::uint8_t>& bytes, PlayData& data, std::string& error, std::int32_t& stamp);
  static bool Decode(const std::vector<std::uint8_t>& bytes, HouseData& data, std::string& error, std::int32_t& stamp);

  /// Writes "Car.bin", then "House.bin", as one save with a new stamp (save_store.h). False when
  /// either failed: then every backup still holds the last complete save, which a load finds.
  static bool Write(SaveStore& store, const PlayData& data, const HouseData& houseData);
  /// Reads both records, or makes new ones. A first start is one with neither "Car.bin" nor a
  /// good backup of it (a missing "Car.bin", or a link to nothing, is restored from a good
  /// backup): both records then take their new-save values and both files are written,
  /// "House.bin" first (one from an earlier installation is replaced; backups without their
  /// file are kept aside). Otherwise the two records are read as one save (see above); damaged
  /// files are kept aside, a backup used is copied back over its file, and a record that cannot
  /// be read at all (a missing or damaged "House.bin" beside a good "Car.bin" included) starts
  /// afresh, after which both files are written at once.
  static RecordsLoad LoadOrCreate(SaveStore& store, PlayData& data, HouseData& houseData);
  /// Whether both files exist and decode, without changing anything (the headless report).
  static bool FilesParse(const SaveStore& store);
};
