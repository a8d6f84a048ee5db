#pragma once
// Durable files in the data directory, for the save records.
//
// Writing "Car.bin":
//   1. the bytes go to "Car.bin.tmp", which is flushed to the disk (fsync);
//   2. when "Car.bin" holds a generation known to be good (loaded or written by this store),
//      it becomes the backup "Car.bin.bak": hard-linked as "Car.bin.bak.new" and renamed over
//      the backup (copied from memory where the file system has no hard links);
//   3. "Car.bin.tmp" is renamed over "Car.bin", and the directory is flushed.
// Each rename replaces its target atomically, so "Car.bin" always holds a whole generation
// (the old or the new one) and the backup always holds a whole older one: a kill at any point
// leaves a good file.
//
// Loading "Car.bin": a file that decodes is used. A file that does not is kept aside (copied to
// "Car.bin.damaged-<n>", the first free n) and the backup is tried; a good backup is copied back
// over "Car.bin" at once and used; a damaged backup is moved aside too, and the caller starts
// afresh. A missing file also tries the backup. Files kept aside are never overwritten.
//
// With an empty directory (tests, tools) the store keeps its files in memory.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

/// What a load found.
enum class LoadStatus {
  Missing,     ///< neither the file nor its backup exists
  FromFile,    ///< the file decoded
  FromBackup,  ///< the file was missing or unusable, its backup decoded and was copied back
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
  /// Reads bytes into a record; false, with a reason, when they cannot be used.
  using Decoder = std::function<bool(const std::vector<std::uint8_t>& bytes, std::string& error)>;

  /// directory: the data directory without a trailing slash; empty keeps files in memory.
  /// maxFileBytes: larger files are not read (unusable).
  explicit SaveStore(std::string directory, std::size_t maxFileBytes = 256u * 1024u);

  const std::string& Directory() const { return directory_; }
  bool InMemory() const { return directory_.empty(); }
  /// The full path of a file name ("Car.bin" -> "<dir>/Car.bin").
  std::string PathOf(const std::string& name) const;

  /// Whether the file exists.
  bool Exists(const std::string& name) const;
  /// The file's bytes, or nullopt when it is missing, unreadable or larger than the cap.
  std::optional<std::vector<std::uint8_t>> ReadBytes(const std::string& name) const;

  /// Replaces the file durably, keeping the previous good generation as "<name>.bak" (see
  /// above). False (logged) when the new bytes could not be made durable; the file then still
  /// holds its previous generation.
  bool Write(const std::string& name, const std::vector<std::uint8_t>& bytes);

  /// Loads the file through decode, falling back to its backup (see above).
  LoadReport Load(const std::string& name, const Decoder& decode);

  /// Moves a file that will not be used out of the way as "<name>.<label>-<n>" (the first free
  /// n) and returns that name; empty when there was nothing to move or it failed (logged).
  std::string KeepAside(const std::string& name, const std::string& label);

  /// Successful Write calls so far, and per file name. Tests read them.
  int WriteCount() const { return writeCount_; }
  int WriteCount(const std::string& name) const;

 private:
  bool WriteDurable(const std::string& name, const std::vector<std::uint8_t>& bytes);
  void RotateBackup(const std::string& name);
  std::string CopyAside(const std::string& name, const std::vector<std::uint8_t>& bytes, const std::string& label);
  std::string FreeAsideName(const std::string& name, const std::string& label) const;
  void SyncDirectory() const;

  std::string directory_;
  std::size_t maxFileBytes_ = 256u * 1024u;
  // The bytes of the generation each file is known to hold (loaded or written here); a file
  // without an entry is never rotated into its backup.
  std::map<std::string, std::vector<std::uint8_t>> good_;
  std::map<std::string, std::vector<std::uint8_t>> memoryFiles_;
  std::map<std::string, int> writesByName_;
  int writeCount_ = 0;
};
