#pragma once
// Durable files in the data directory, for the save records.
//
// A save writes one or more files as a unit (WriteAll). For each file "Car.bin", in order:
//   1. the new bytes go to "Car.bin.tmp", which is flushed to the disk (fsync); when that fails
//      (disk full, file size limit, read-only) nothing else is touched and the save stops;
//   2. when the last complete save is known (loaded or written by this store) and the backup
//      "Car.bin.bak" does not hold it yet, its bytes are written from memory to
//      "Car.bin.bak.tmp", flushed, and renamed over the backup; when that fails the save stops;
//   3. "Car.bin.tmp" is renamed over "Car.bin", and the directory is flushed (once, for both
//      renames).
// The backup is always a file of its own with a whole earlier save in it, never a second name
// of the file being replaced. A save counts as complete only when every file of it was
// written; until then each backup keeps the last complete save. So at any moment, a kill or a
// failed write included, each file or its backup holds the last complete save, and "Car.bin"
// never goes missing once it exists.
//
// Loading: Peek reads a file and its backup without changing anything; the caller decides
// which one to use (save_records.h chooses the two records as a pair) and tells the store with
// Use, which copies a backup back over its file at once. Load does both for a single file: a
// file that decodes is used; one that does not is kept aside (copied to "Car.bin.damaged-<n>",
// the first free n of 1..999, or one past the highest n in the folder once those are all taken)
// and the backup is tried; a missing file tries the backup too. A damaged
// backup is kept aside as well. Files kept aside are never overwritten.
//
// With an empty directory (tests, tools) the store keeps its files in memory.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/// What a load found.
enum class LoadStatus {
  Missing,     ///< neither the file nor its backup exists
  FromFile,    ///< the file decoded
  FromBackup,  ///< the backup was used and copied back: the file was missing, unusable, or (for
               ///< the two records) from a save that did not finish
  Unusable,    ///< nothing usable: what existed was kept aside; start afresh
};

/// "Missing", "FromFile", ...
const char* LoadStatusName(LoadStatus status);

struct LoadReport {
  LoadStatus status = LoadStatus::Missing;
  /// Why the file (and the backup) could not be used; empty when the file was good.
  std::string error;
  /// The names (in the directory) of the files kept aside by this load.
  std::vector<std::string> keptAside;
};

class SaveStore {
 public:
  using Bytes = std::vector<std::uint8_t>;
  /// Reads bytes into a record; false, with a reason, when they cannot be used.
  using Decoder = std::function<bool(const Bytes& bytes, std::string& error)>;

  /// directory: the data directory without a trailing slash; empty keeps files in memory.
  /// maxFileBytes: larger files are not read (unusable).
  explicit SaveStore(std::string directory, std::size_t maxFileBytes = 256u * 1024u);

  const std::string& Directory() const { return directory_; }
  bool InMemory() const { return directory_.empty(); }
  /// The full path of a file name ("Car.bin" -> "<dir>/Car.bin").
  std::string PathOf(const std::string& name) const;
  /// The name of a file's backup ("Car.bin" -> "Car.bin.bak").
  static std::string BackupOf(const std::string& name) { return name + ".bak"; }

  /// Whether the file exists (a link to nothing does not).
  bool Exists(const std::string& name) const;
  /// The file's bytes, or nullopt when it is missing, unreadable or larger than the cap.
  std::optional<Bytes> ReadBytes(const std::string& name) const;

  /// Replaces the files as one save (see above), in the order given. False (logged) when any
  /// could not be made durable: the files written by then hold the new bytes, the rest their
  /// previous ones, and every backup the last complete save.
  bool WriteAll(const std::vector<std::pair<std::string, Bytes>>& files);
  /// WriteAll of one file.
  bool Write(const std::string& name, const Bytes& bytes);

  /// What a file and its backup hold, read without changing anything.
  struct Found {
    bool exists = false;  ///< the file
    std::optional<Bytes> bytes;
    bool backupExists = false;
    std::optional<Bytes> backupBytes;
  };
  Found Peek(const std::string& name) const;
  /// Where a loaded generation came from.
  enum class Source { File, Backup };
  /// Takes the generation a load settled on as the last complete save of the file: the bytes
  /// from found's file or backup. From the backup they are copied back over the file at once;
  /// false (logged) when that copy failed (the bytes are still the ones the next save keeps).
  bool Use(const std::string& name, const Found& found, Source from);

  /// Loads one file through decode, falling back to its backup (see above).
  LoadReport Load(const std::string& name, const Decoder& decode);

  /// Moves a file that will not be used out of the way as "<name>.<label>-<n>" (the first free
  /// n) and returns that name; empty when there was nothing to move or it failed (logged).
  std::string KeepAside(const std::string& name, const std::string& label);
  /// Copies bytes that will not be used aside as "<name>.<label>-<n>", leaving the file where it
  /// is (it is about to be replaced); returns that name, empty when it failed (logged).
  std::string CopyAside(const std::string& name, const Bytes& bytes, const std::string& label);

  /// The number a save of a set of files carries in each of them, so that a load can tell which
  /// files belong to one save (save_records.h): one more than any the store has seen or handed
  /// out, from 1. SeeStamp tells the store of a number found in a file.
  std::int32_t NextStamp();
  void SeeStamp(std::int32_t stamp);

  /// Successful Write / WriteAll calls so far, and writes per file name. Tests read them.
  int WriteCount() const { return writeCount_; }
  int WriteCount(const std::string& name) const;
  /// Failed WriteAll calls so far.
  int FailedWriteCount() const { return failedWriteCount_; }

 private:
  // The last complete save of one file, and where it lies on the disk besides memory.
  struct Saved {
    Bytes bytes;
    bool inFile = false;
    bool inBackup = false;
  };

  bool WriteOne(const std::string& name, const Bytes& bytes);
  bool WriteDurable(const std::string& name, const Bytes& bytes, bool syncDirectory = true);
  std::string FreeAsideName(const std::string& name, const std::string& label) const;
  void SyncDirectory() const;

  std::string directory_;
  std::size_t maxFileBytes_ = 256u * 1024u;
  // A file without an entry has no known complete save and gets no backup.
  std::map<std::string, Saved> saved_;
  std::map<std::string, Bytes> memoryFiles_;
  std::map<std::string, int> writesByName_;
  int writeCount_ = 0;
  int failedWriteCount_ = 0;
  std::int32_t stamp_ = 0;
};
