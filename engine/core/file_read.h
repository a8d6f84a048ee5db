#pragma once
// The one way the engine and the game read a whole file: regular files only, up to a size cap.
//
// Every file read comes from outside the program (assets, saves, scripts, preferences, pictures
// given on the command line), so none may stall or exhaust the process: a FIFO, a device or a
// directory is refused at once (the open never waits for a writer), and a file over the cap is
// refused before its bytes are read. Messages name the path and never echo the contents.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// How a bounded read ended.
enum class FileReadStatus {
  Ok,          ///< the whole file is in the buffer
  Missing,     ///< no such file (or a dangling symbolic link)
  NotRegular,  ///< a directory, FIFO, socket or device
  TooLarge,    ///< more bytes than the cap
  Failed,      ///< it exists but could not be opened or read (permissions, I/O error)
};

/// "missing", "not a regular file", "larger than N bytes", ... for messages.
std::string FileReadProblem(FileReadStatus status, std::size_t maxBytes);

/// Reads a regular file of at most maxBytes bytes into out (replaced). On anything but Ok, out
/// is empty and why (when given) holds "<path>: <problem>".
FileReadStatus ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& out,
                               std::string* why = nullptr);
/// The same into bytes.
FileReadStatus ReadRegularFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out,
                               std::string* why = nullptr);

/// Whether path names a regular file (following symbolic links); never blocks.
bool IsRegularFile(const std::string& path);

/// A piece of outside text fit for a message: at most maxChars bytes (cut at a UTF-8 boundary,
/// "..." appended when cut), control characters shown as '?', so one line stays one short line.
std::string Excerpt(std::string_view text, std::size_t maxChars = 80);

}  // namespace engine
