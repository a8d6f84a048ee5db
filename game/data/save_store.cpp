#include "game/data/save_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include "engine/core/file_read.h"
#include "engine/core/log.h"

namespace {

constexpr const char* kTag = "save";
constexpr int kMaxAsideNumber = 999;

std::string Reason() { return std::strerror(errno); }

bool FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// Writes all bytes to a new file and flushes it to the disk before returning.
bool WriteAndFlush(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // Whatever is left under this name goes first, and the open never waits: a FIFO there would
  // block it for ever.
  ::unlink(path.c_str());
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) {
    engine::LogError(kTag, "cannot create " + path + ": " + Reason());
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      engine::LogError(kTag, "cannot write " + path + ": " + Reason());
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    engine::LogError(kTag, "cannot flush " + path + ": " + Reason());
    ::close(fd);
    return false;
  }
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

SaveStore::SaveStore(std::string directory, std::size_t maxFileBytes)
    : directory_(std::move(directory)), maxFileBytes_(maxFileBytes) {
  while (directory_.size() > 1 && directory_.back() == '/') directory_.pop_back();
  if (InMemory()) {
    engine::LogInfo(kTag, "no data directory: progress is kept in memory only");
    return;
  }
#ifdef SIGXFSZ
  // A file over the process's size limit must fail its write (EFBIG), which a save survives,
  // rather than end the game.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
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
  // Regular files only, within the cap: a FIFO or device named like a save never blocks or floods.
  std::vector<std::uint8_t> bytes;
  std::string why;
  const engine::FileReadStatus status = engine::ReadRegularFile(PathOf(name), maxFileBytes_, bytes, &why);
  if (status == engine::FileReadStatus::Ok) return bytes;
  if (status != engine::FileReadStatus::Missing) engine::LogWarning(kTag, why);
  return std::nullopt;
}

void SaveStore::SyncDirectory() const {
  const int fd = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // some file systems (the browser's) cannot open directories; renames are still atomic there
  ::fsync(fd);
  ::close(fd);
}

bool SaveStore::WriteDurable(const std::string& name, const Bytes& bytes, bool syncDirectory) {
  const std::string path = PathOf(name);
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
  if (syncDirectory) SyncDirectory();
  return true;
}

bool SaveStore::WriteOne(const std::string& name, const Bytes& bytes) {
  const auto known = saved_.find(name);
  Saved* saved = known == saved_.end() ? nullptr : &known->second;
  if (InMemory()) {
    if (saved && !saved->inBackup) memoryFiles_[BackupOf(name)] = saved->bytes;
    memoryFiles_[name] = bytes;
    if (saved) {
      saved->inBackup = true;
      saved->inFile = false;
    }
    return true;
  }
  // The new bytes are whole on the disk before anything the last save left is touched.
  const std::string path = PathOf(name);
  const std::string tmp = path + ".tmp";
  if (!WriteAndFlush(tmp, bytes)) {
    ::unlink(tmp.c_str());
    return false;
  }
  // The backup is a copy of its own, written from memory: it never shares the file's storage,
  // so nothing that later happens to the file can reach it.
  if (saved && !saved->inBackup) {
    // The directory is flushed once, after the file's own rename below.
    if (!WriteDurable(BackupOf(name), saved->bytes, false)) {
      engine::LogError(kTag, "the backup of " + path + " could not be renewed; the file is left as it was");
      ::unlink(tmp.c_str());
      return false;
    }
    saved->inBackup = true;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    engine::LogError(kTag, "cannot replace " + path + ": " + Reason());
    ::unlink(tmp.c_str());
    return false;
  }
  if (saved) saved->inFile = false;
  SyncDirectory();
  return true;
}

bool SaveStore::WriteAll(const std::vector<std::pair<std::string, Bytes>>& files) {
  for (const auto& [name, bytes] : files) {
    if (WriteOne(name, bytes)) continue;
    ++failedWriteCount_;
    return false;
  }
  for (const auto& [name, bytes] : files) {
    saved_[name] = Saved{bytes, true, false};
    ++writesByName_[name];
  }
  ++writeCount_;
  return true;
}

bool SaveStore::Write(const std::string& name, const Bytes& bytes) { return WriteAll({{name, bytes}}); }

SaveStore::Found SaveStore::Peek(const std::string& name) const {
  Found found;
  found.exists = Exists(name);
  if (found.exists) found.bytes = ReadBytes(name);
  found.backupExists = Exists(BackupOf(name));
  if (found.backupExists) found.backupBytes = ReadBytes(BackupOf(name));
  return found;
}

bool SaveStore::Use(const std::string& name, const Found& found, Source from) {
  if (from == Source::File) {
    if (!found.bytes) return false;
    saved_[name] = Saved{*found.bytes, true, found.backupBytes && *found.backupBytes == *found.bytes};
    return true;
  }
  if (!found.backupBytes) return false;
  bool copied = true;
  if (InMemory())
    memoryFiles_[name] = *found.backupBytes;
  else
    copied = WriteDurable(name, *found.backupBytes);
  if (copied)
    engine::LogWarning(kTag, name + " is restored from its backup");
  else
    engine::LogError(kTag, "the backup of " + name + " is used but could not be copied back");
  saved_[name] = Saved{*found.backupBytes, copied, true};
  return copied;
}

std::string SaveStore::FreeAsideName(const std::string& name, const std::string& label) const {
  const std::string prefix = name + "." + label + "-";
  for (int n = 1; n <= kMaxAsideNumber; ++n) {
    std::string candidate = prefix + std::to_string(n);
    if (!Exists(candidate)) return candidate;
  }
  // Every one of those is taken: one past the highest number in the folder, so that a damaged
  // file is still kept rather than written over.
  std::uint64_t highest = kMaxAsideNumber;
  auto see = [&](const std::string& file) {
    if (file.compare(0, prefix.size(), prefix) != 0) return;
    const std::string digits = file.substr(prefix.size());
    if (digits.empty() || digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos) return;
    highest = std::max<std::uint64_t>(highest, std::stoull(digits));
  };
  if (InMemory()) {
    for (const auto& entry : memoryFiles_) see(entry.first);
  } else {
    DIR* dir = ::opendir(directory_.c_str());
    if (!dir) return {};
    while (const dirent* entry = ::readdir(dir)) see(entry->d_name);
    ::closedir(dir);
  }
  std::string candidate = prefix + std::to_string(highest + 1);
  return Exists(candidate) ? std::string() : candidate;
}

std::string SaveStore::CopyAside(const std::string& name, const Bytes& bytes, const std::string& label) {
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
  for (auto& [file, saved] : saved_) {
    if (name == file) saved.inFile = false;
    if (name == BackupOf(file)) saved.inBackup = false;
  }
  engine::LogWarning(kTag, "kept " + name + " aside as " + aside);
  return aside;
}

LoadReport SaveStore::Load(const std::string& name, const Decoder& decode) {
  LoadReport report;
  const Found found = Peek(name);
  if (found.exists) {
    std::string error;
    if (found.bytes && decode(*found.bytes, error)) {
      Use(name, found, Source::File);
      report.status = LoadStatus::FromFile;
      return report;
    }
    // "Car.bin" must not go missing (its existence means "not a first start"), so damaged
    // bytes are copied aside and the file itself is replaced below; a file that cannot even be
    // read is moved.
    std::string aside;
    if (found.bytes) {
      aside = CopyAside(name, *found.bytes, "damaged");
    } else {
      error = "cannot be read or is over the size cap";
      aside = KeepAside(name, "damaged");
    }
    if (!aside.empty()) report.keptAside.push_back(aside);
    report.error = name + ": " + error;
    engine::LogWarning(kTag, report.error);
  }
  if (found.backupExists) {
    const std::string backup = BackupOf(name);
    std::string error;
    if (found.backupBytes && decode(*found.backupBytes, error)) {
      Use(name, found, Source::Backup);
      report.status = LoadStatus::FromBackup;
      return report;
    }
    if (!found.backupBytes) error = "cannot be read or is over the size cap";
    report.error += (report.error.empty() ? "" : "; ") + backup + ": " + error;
    engine::LogWarning(kTag, backup + ": " + error);
    if (std::string aside = KeepAside(backup, "damaged"); !aside.empty()) report.keptAside.push_back(aside);
    report.status = LoadStatus::Unusable;
    return report;
  }
  report.status = found.exists ? LoadStatus::Unusable : LoadStatus::Missing;
  return report;
}

std::int32_t SaveStore::NextStamp() {
  // Far beyond any real count of saves; a stamp read from a file may still be anything.
  stamp_ = stamp_ >= INT32_MAX || stamp_ < 0 ? 1 : stamp_ + 1;
  return stamp_;
}

void SaveStore::SeeStamp(std::int32_t stamp) {
  if (stamp > stamp_) stamp_ = stamp;
}
