/*
 * Formats each message into one tagged line and hands it to stderr, the log file and the sink,
 * each under its own condition. One process-wide state holds the switches, the open file and its
 * byte count. Lines logged before a file is open can be queued; opening the file replays them
 * through the same capped writer as later lines, so they count towards the 8 MiB too. Library
 * output written straight to stderr is caught by swapping the descriptor around a callback.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <deque>
#include <filesystem>

#if !defined(__EMSCRIPTEN__) && defined(__unix__)
#include <fcntl.h>
#include <unistd.h>
#define UNPARK_LOG_CAN_REDIRECT 1
#endif

namespace engine {
namespace {

// A run that writes this much is in a loop; the rest of its lines would only fill the disk.
constexpr long kMaxFileBytes = 8L * 1024L * 1024L;
// Lines kept before the log file opens: the start-up's, a few dozen in practice.
constexpr size_t kMaxKeptLines = 256;

struct LogState {
  LogSink sink;
  bool quiet = false;
  bool verbose = true;
  std::FILE* file = nullptr;
  std::string filePath;
  long fileBytes = 0;
  bool fileFull = false;
  bool keeping = false;
  std::deque<std::string> kept;
};

// Built on first use, so a static object's constructor elsewhere may already log.
LogState& State() {
  static LogState state;
  return state;
}

std::string Line(LogLevel level, std::string_view tag, std::string_view message) {
  const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
  std::string line;
  // 16 covers the longest decoration: 4 for brackets, space and newline plus 9 for "warning: "
  // makes 13.
  line.reserve(tag.size() + message.size() + 16);
  line.append("[").append(tag).append("] ").append(prefix).append(message).append("\n");
  return line;
}

void WriteToFile(LogState& s, const std::string& line) {
  if (!s.file || s.fileFull) return;
  // With 8388600 bytes written, a 20-byte line would pass 8388608, so the notice goes in its place
  // and later lines are dropped, even ones short enough to fit.
  if (s.fileBytes + static_cast<long>(line.size()) > kMaxFileBytes) {
    std::fputs("[log] the log of this run passed 8 MiB: the rest is not written\n", s.file);
    std::fflush(s.file);
    s.fileFull = true;
    return;
  }
  std::fwrite(line.data(), 1, line.size(), s.file);
  // Line by line: the lines before a crash are the ones that tell what happened.
  std::fflush(s.file);
  s.fileBytes += static_cast<long>(line.size());
}

}  // namespace

void Log(LogLevel level, std::string_view tag, std::string_view message) {
  LogState& s = State();
  const std::string line = Line(level, tag, message);
  if (!s.quiet && (level != LogLevel::Info || s.verbose)) std::fputs(line.c_str(), stderr);
  if (s.file) {
    WriteToFile(s, line);
  } else if (s.keeping) {
    // The oldest line gives way: the 257th pushes out the first.
    if (s.kept.size() == kMaxKeptLines) s.kept.pop_front();
    s.kept.push_back(line);
  }
  if (s.sink) s.sink(level, tag, message);
}

void SetLogSink(LogSink sink) { State().sink = std::move(sink); }
void SetLogQuiet(bool quiet) { State().quiet = quiet; }
void SetLogVerbose(bool verbose) { State().verbose = verbose; }
bool LogVerbose() { return State().verbose; }

void KeepLogLinesForFile() { State().keeping = true; }

bool OpenLogFile(const std::string& path) {
  LogState& s = State();
  if (s.file) std::fclose(s.file);
  // Cleared before the open is tried: the warning below goes through Log, which must not find the
  // closed file.
  s.file = nullptr;
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) std::filesystem::rename(path, path + ".previous", ec);
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) {
    s.keeping = false;
    s.kept.clear();
    LogWarning("log", "cannot write the log file " + path + ": info lines are not kept");
    return false;
  }
  s.file = file;
  s.filePath = path;
  s.fileBytes = 0;
  s.fileFull = false;
  s.keeping = false;
  for (const std::string& line : s.kept) WriteToFile(s, line);
  s.kept.clear();
  return true;
}

void CloseLogFile() {
  LogState& s = State();
  s.keeping = false;
  s.kept.clear();
  if (!s.file) return;
  std::fclose(s.file);
  s.file = nullptr;
  s.filePath.clear();
}

const std::string& LogFilePath() { return State().filePath; }

void WithLibraryOutputInLog(const std::function<void()>& fn) {
#ifdef UNPARK_LOG_CAN_REDIRECT
  LogState& s = State();
  if (s.verbose) {
    fn();
    return;
  }
  std::fflush(stderr);
  const int saved = ::dup(STDERR_FILENO);
  // A full log sends library output to /dev/null, so the cap holds for it as well.
  const int target = s.file && !s.fileFull ? ::fileno(s.file) : ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved < 0 || target < 0 || ::dup2(target, STDERR_FILENO) < 0) {
    if (saved >= 0) ::close(saved);
    // Only a descriptor opened here is closed; the log's own belongs to s.file.
    if (target >= 0 && !(s.file && target == ::fileno(s.file))) ::close(target);
    fn();
    return;
  }
  fn();
  // Flushed before the descriptor is restored, or text still buffered would come out on the
  // terminal.
  std::fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  if (!(s.file && target == ::fileno(s.file))) ::close(target);
  // What the library wrote went past the file's own count; the cap stays near enough.
  if (s.file)
    if (const long at = std::ftell(s.file); at >= 0) s.fileBytes = at;
#else
  fn();
#endif
}

}  // namespace engine
