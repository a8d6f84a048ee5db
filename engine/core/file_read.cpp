#include "engine/core/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {
namespace {

FileReadStatus StatusOfErrno(int error) {
  return error == ENOENT || error == ENOTDIR || error == ELOOP ? FileReadStatus::Missing : FileReadStatus::Failed;
}

template <class Buffer>
FileReadStatus ReadInto(const std::string& path, std::size_t maxBytes, Buffer& out, std::string* why) {
  out.clear();
  auto fail = [&](FileReadStatus status, const std::string& detail = {}) {
    out.clear();
    out.shrink_to_fit();
    if (why) *why = path + ": " + (detail.empty() ? FileReadProblem(status, maxBytes) : detail);
    return status;
  };
  // A FIFO, device or directory is refused before it is opened: opening one may wait for a
  // writer (a FIFO) or have effects of its own, and reading one may never end (/dev/zero).
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    const int error = errno;
    return fail(StatusOfErrno(error), StatusOfErrno(error) == FileReadStatus::Missing ? "" : std::strerror(error));
  }
  if (!S_ISREG(info.st_mode)) return fail(FileReadStatus::NotRegular);
  if (static_cast<std::uint64_t>(info.st_size) > maxBytes) return fail(FileReadStatus::TooLarge);
  // O_NONBLOCK: should the path have been swapped for a FIFO since the stat, the open still
  // returns at once, and the fstat below refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    const int error = errno;
    return fail(StatusOfErrno(error), std::strerror(error));
  }
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return fail(FileReadStatus::NotRegular);
  }
  if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
    ::close(fd);
    return fail(FileReadStatus::TooLarge);
  }
  out.resize(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (true) {
    if (done == out.size()) {
      // Full: a file that grew since the fstat may go on within the cap; one byte past it refuses.
      if (out.size() >= maxBytes) {
        char probe = 0;
        ssize_t n = 0;
        do n = ::read(fd, &probe, 1);
        while (n < 0 && errno == EINTR);
        ::close(fd);
        if (n > 0) return fail(FileReadStatus::TooLarge);
        if (n < 0) return fail(FileReadStatus::Failed);
        return FileReadStatus::Ok;
      }
      out.resize(std::min(maxBytes, out.size() + std::max<std::size_t>(out.size(), 4096u)));
    }
    const ssize_t n = ::read(fd, reinterpret_cast<char*>(out.data()) + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return fail(FileReadStatus::Failed, std::strerror(error));
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  out.resize(done);  // shrunk while being read: what is there is the file
  return FileReadStatus::Ok;
}

}  // namespace

std::string FileReadProblem(FileReadStatus status, std::size_t maxBytes) {
  switch (status) {
    case FileReadStatus::Ok:
      return "read";
    case FileReadStatus::Missing:
      return "no such file";
    case FileReadStatus::NotRegular:
      return "not a regular file";
    case FileReadStatus::TooLarge:
      return "larger than " + std::to_string(maxBytes) + " bytes";
    case FileReadStatus::Failed:
      return "cannot be read";
  }
  return "cannot be read";
}

FileReadStatus ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& out, std::string* why) {
  return ReadInto(path, maxBytes, out, why);
}

FileReadStatus ReadRegularFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out,
                               std::string* why) {
  return ReadInto(path, maxBytes, out, why);
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string Excerpt(std::string_view text, std::size_t maxChars) {
  std::size_t keep = text.size();
  bool cut = false;
  if (keep > maxChars) {
    keep = maxChars;
    // Back off continuation bytes so the cut never splits a UTF-8 character.
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0u) == 0x80u) --keep;
    cut = true;
  }
  std::string out;
  out.reserve(keep + 3);
  for (std::size_t i = 0; i < keep; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    out += c < 0x20u || c == 0x7Fu ? '?' : static_cast<char>(c);
  }
  if (cut) out += "...";
  return out;
}

}  // namespace engine
