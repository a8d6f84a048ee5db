/*
 * Keeps named records as files, or in a map when there is no data directory, with the previous
 * generation beside each as ".bak". Write renews the backup, then puts the new bytes in a
 * temporary file, flushes it and renames it over the old one. Load tries the file, then the
 * backup, and keeps damaged bytes under a numbered name. Both share good_, the last bytes loaded
 * or written: on disk, the backup is renewed only for a name that has an entry there, so an
 * existing file should be loaded before it is first written.
 */
#include "game/core/save_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/log.h"

namespace {

constexpr const char* kTag = "save";
constexpr int kMaxAsideNumber = 999;

std::string Reason() { return std::strerror(errno); }

// Whatever has this name counts, a directory included. An error from stat, such as a path that may
// not be searched, reads as absent.
bool FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// Writes all bytes to a new file and flushes it to the disk before returning.
bool WriteAndFlush(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    engine::LogError(kTag, "cannot create " + path + ": " + Reason());
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // A signal can interrupt the call before any byte is written; the same range is then tried
    // again. A partial write instead moves done forward and the loop sends the rest.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      engine::LogError(kTag, "cannot write " + path + ": " + Reason());
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // The flush must succeed before WriteDurable renames the file. Otherwise a power loss could
  // leave the final name pointing at data that never reached the disk.
  if (::fsync(fd) != 0) {
    engine::LogError(kTag, "cannot flush " + path + ": " + Reason());
    ::close(fd);
    return false;
  }
  // Some file systems report a delayed write error only here, so a failed close counts as a failed
  // write.
  if (::close(fd) != 0) {
    engine::LogError(kTag, "cannot close " + path + ": " + Reason());
    return false;
  }
  return true;
}

}  // namespace

const char* LoadStatusName(LoadStatus status) {
  switch (status) {
    case LoadStatus::Missing:
      return "Missing";
    case LoadStatus::FromFile:
      return "FromFile";
    case LoadStatus::FromBackup:
      return "FromBackup";
    case LoadStatus::Unusable:
      return "Unusable";
  }
  return "Unknown";
}

// Trailing slashes are cut so that PathOf can add its own: "/data//" becomes "/data". A lone "/"
// is kept, because cutting it would leave an empty string.
SaveStore::SaveStore(std::string directory, std::size_t maxFileBytes)
    : directory_(std::move(directory)), maxFileBytes_(maxFileBytes) {
  while (directory_.size() > 1 && directory_.back() == '/') directory_.pop_back();
  if (InMemory()) engine::LogInfo(kTag, "no data directory: progress is kept in memory only");
}

std::string SaveStore::PathOf(const std::string& name) const { return directory_ + "/" + name; }

bool SaveStore::Exists(const std::string& name) const {
  if (InMemory()) return memoryFiles_.count(name) != 0;
  return FileExists(PathOf(name));
}

int SaveStore::WriteCount(const std::string& name) const {
  const auto it = writesByName_.find(name);
  return it == writesByName_.end() ? 0 : it->second;
}

std::optional<std::vector<std::uint8_t>> SaveStore::ReadBytes(const std::string& name) const {
  if (InMemory()) {
    const auto it = memoryFiles_.find(name);
    if (it == memoryFiles_.end()) return std::nullopt;
    return it->second;
  }
  const std::string path = PathOf(name);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  // Checked on the open descriptor, so the test and the read concern the same file. A size equal
  // to the cap is accepted; one byte more is refused before any buffer is allocated.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<std::uint64_t>(info.st_size) > maxFileBytes_) {
    if (S_ISREG(info.st_mode))
      engine::LogWarning(kTag, path + " is larger than " + std::to_string(maxFileBytes_) + " bytes");
    ::close(fd);
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(static_cast<size_t>(info.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      engine::LogWarning(kTag, "cannot read " + path + ": " + Reason());
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;  // shrank while reading: what is there is what decodes (or not)
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  // Cuts the zero bytes left at the end when the file shrank: with 100 expected and 60 read, the
  // decoder sees 60.
  bytes.resize(done);
  return bytes;
}

void SaveStore::SyncDirectory() const {
  const int fd = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // some file systems (the browser's) cannot open directories; renames are still atomic there
  ::fsync(fd);
  ::close(fd);
}

bool SaveStore::WriteDurable(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const std::string path = PathOf(name);
  // The temporary file sits in the same directory, because rename cannot move a file between file
  // systems. Readers of the final name find either the old bytes or the new ones, not a mixture.
  const std::string tmp = path + ".tmp";
  if (!WriteAndFlush(tmp, bytes)) {
    ::unlink(tmp.c_str());
    return false;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    engine::LogError(kTag, "cannot replace " + path + ": " + Reason());
    ::unlink(tmp.c_str());
    return false;
  }
  // The rename itself is an entry in the directory, so the directory is flushed too for the new
  // file to survive a power loss.
  SyncDirectory();
  return true;
}

void SaveStore::RotateBackup(const std::string& name) {
  const std::string path = PathOf(name);
  const std::string backup = path + ".bak";
  // The link gives the current file a second name without copying it. When Write later renames new
  // bytes over the first name, the old ones live on under ".bak". A leftover of this name is
  // removed first, since link fails if its target exists.
  const std::string fresh = backup + ".new";
  // The backup is replaced by a rename too, so it is never missing once it exists.
  ::unlink(fresh.c_str());
  if (::link(path.c_str(), fresh.c_str()) == 0) {
    if (::rename(fresh.c_str(), backup.c_str()) == 0) return;
    engine::LogWarning(kTag, "cannot replace " + backup + ": " + Reason());
    ::unlink(fresh.c_str());
    return;
  }
  // No hard links here (the browser's file system): copy the generation we know from memory.
  if (!WriteDurable(name + ".bak", good_[name])) engine::LogWarning(kTag, "the backup " + backup + " was not renewed");
}

bool SaveStore::Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  if (InMemory()) {
    if (const auto it = memoryFiles_.find(name); it != memoryFiles_.end()) memoryFiles_[name + ".bak"] = it->second;
    memoryFiles_[name] = bytes;
  } else {
    // A file that was not loaded or written through this store has no entry in good_, so its
    // unchecked bytes do not replace the backup. For example, after loading A and writing B, the
    // file holds B and the backup A.
    if (good_.count(name) != 0 && FileExists(PathOf(name))) RotateBackup(name);
    if (!WriteDurable(name, bytes)) return false;
  }
  // Reached only on success, so a failed write leaves good_ and the counters as they were.
  // Restoring a backup in Load does not count as a write.
  good_[name] = bytes;
  ++writeCount_;
  ++writesByName_[name];
  return true;
}

// Takes the first free number: if "Car.bin.damaged-1" exists, the result is "Car.bin.damaged-2".
// Once all 999 are taken it returns an empty name, and the callers then keep nothing aside.
std::string SaveStore::FreeAsideName(const std::string& name, const std::string& label) const {
  for (int n = 1; n <= kMaxAsideNumber; ++n) {
    std::string candidate = name + "." + label + "-" + std::to_string(n);
    if (!Exists(candidate)) return candidate;
  }
  return {};
}

std::string SaveStore::CopyAside(const std::string& name, const std::vector<std::uint8_t>& bytes,
                                 const std::string& label) {
  const std::string aside = FreeAsideName(name, label);
  if (aside.empty()) {
    engine::LogError(kTag, "no free name to keep " + name + " aside");
    return {};
  }
  if (InMemory()) {
    memoryFiles_[aside] = bytes;
  } else if (!WriteDurable(aside, bytes)) {
    return {};
  }
  engine::LogWarning(kTag, "kept " + name + " aside as " + aside);
  return aside;
}

// Unlike CopyAside, this moves the file, so the original name is free afterwards. It does not need
// the contents, which makes it fit for files that cannot be read.
std::string SaveStore::KeepAside(const std::string& name, const std::string& label) {
  if (!Exists(name)) return {};
  const std::string aside = FreeAsideName(name, label);
  if (aside.empty()) {
    engine::LogError(kTag, "no free name to keep " + name + " aside");
    return {};
  }
  if (InMemory()) {
    memoryFiles_[aside] = memoryFiles_[name];
    memoryFiles_.erase(name);
  } else {
    if (::rename(PathOf(name).c_str(), PathOf(aside).c_str()) != 0) {
      engine::LogError(kTag, "cannot keep " + name + " aside: " + Reason());
      return {};
    }
    SyncDirectory();
  }
  // The file is gone from this name, so the next Write must not take it for a known generation.
  good_.erase(name);
  engine::LogWarning(kTag, "kept " + name + " aside as " + aside);
  return aside;
}

// One call may run decode twice, on the file and then on the backup, so a decoder has to cope with
// being called again after it has failed.
LoadReport SaveStore::Load(const std::string& name, const Decoder& decode) {
  LoadReport report;
  const std::string backupName = name + ".bak";
  // Remembered now because KeepAside may move the file away below; the final status must still
  // tell a damaged file from one that was never there.
  const bool fileExists = Exists(name);
  std::string error;
  if (fileExists) {
    if (const auto bytes = ReadBytes(name)) {
      if (decode(*bytes, error)) {
        good_[name] = *bytes;
        report.status = LoadStatus::FromFile;
        return report;
      }
      // "Car.bin" must not go missing (its existence means "not a first start"), so the damaged
      // bytes are copied aside and the file itself is replaced below.
      if (std::string aside = CopyAside(name, *bytes, "damaged"); !aside.empty()) report.keptAside.push_back(aside);
    } else {
      error = "cannot be read or is over the size cap";
      if (std::string aside = KeepAside(name, "damaged"); !aside.empty()) report.keptAside.push_back(aside);
    }
    report.error = name + ": " + error;
    engine::LogWarning(kTag, report.error);
  }

  // Also tried when the main file is absent: a lost "Car.bin" with a good "Car.bin.bak" gives
  // FromBackup, not Missing.
  if (Exists(backupName)) {
    std::string backupError;
    const auto bytes = ReadBytes(backupName);
    if (bytes && decode(*bytes, backupError)) {
      if (InMemory()) {
        memoryFiles_[name] = *bytes;
      } else if (!WriteDurable(name, *bytes)) {
        engine::LogError(kTag, "the backup of " + name + " is used but could not be copied back");
      }
      good_[name] = *bytes;
      engine::LogWarning(kTag, name + " is restored from its backup");
      report.status = LoadStatus::FromBackup;
      return report;
    }
    if (!bytes) backupError = "cannot be read or is over the size cap";
    // Joins both reasons with "; " when the main file failed too. If it was merely absent, the
    // text starts with the backup's reason.
    report.error += (report.error.empty() ? "" : "; ") + backupName + ": " + backupError;
    engine::LogWarning(kTag, backupName + ": " + backupError);
    if (std::string aside = KeepAside(backupName, "damaged"); !aside.empty()) report.keptAside.push_back(aside);
    report.status = LoadStatus::Unusable;
    return report;
  }
  // With no backup, Missing is the sign of a first start, while Unusable means there was a file
  // but nothing could be loaded from it.
  report.status = fileExists ? LoadStatus::Unusable : LoadStatus::Missing;
  return report;
}
