/*
 * Writes a byte string through one descriptor, repeating write until all bytes are taken; a
 * failure on the way can leave a partial file behind.
 */
#include "engine/core/file_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* why) {
  auto fail = [&](int error) {
    if (why) *why = path + ": " + std::strerror(error);
    return false;
  };
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return fail(errno);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Saved first, since close may overwrite errno; a write of 0 sets none, so EIO is reported.
      const int error = n < 0 ? errno : EIO;
      ::close(fd);
      return fail(error);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) return fail(errno);
  return true;
}

}  // namespace engine
