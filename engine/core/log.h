#pragma once
// The engine's log: one line per message, tagged with the module that speaks.
//
// Where lines go: warnings and errors to the terminal (stderr); info lines there too only when
// verbose (the default, so tests and tools see everything; the app front turns it off unless
// --verbose); every line to the log file once one is open, and to the sink when one is set.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

/// Writes one line "[tag] message" (warnings and errors as "[tag] warning: message").
void Log(LogLevel level, std::string_view tag, std::string_view message);
inline void LogInfo(std::string_view tag, std::string_view message) { Log(LogLevel::Info, tag, message); }
inline void LogWarning(std::string_view tag, std::string_view message) { Log(LogLevel::Warning, tag, message); }
inline void LogError(std::string_view tag, std::string_view message) { Log(LogLevel::Error, tag, message); }

/// Receives every line as well; tests use it to read what the engine said. Pass {} to remove.
using LogSink = std::function<void(LogLevel, std::string_view tag, std::string_view message)>;
void SetLogSink(LogSink sink);
/// Silences stderr output (the sink and the log file still receive lines); headless tests keep
/// their output short.
void SetLogQuiet(bool quiet);
/// Info lines go to stderr too (true, the default) or only to the log file and the sink.
void SetLogVerbose(bool verbose);
bool LogVerbose();

/// Keeps the lines logged from now on (up to a few hundred) until OpenLogFile writes them there:
/// for a program that learns where its log goes only once it has started.
void KeepLogLinesForFile();
/// Starts writing every line to path, one run per file: a file left by the run before is kept
/// as path + ".previous" (replacing an older one). A run stops writing at 8 MiB, saying so in the
/// file. Returns false (with a warning) when the file cannot be made; lines then go on as before.
bool OpenLogFile(const std::string& path);
/// Stops writing to the log file (the lines kept for it are dropped).
void CloseLogFile();
/// The log file being written, or empty.
const std::string& LogFilePath();

/// Runs fn with the process's own standard error (what libraries print themselves, such as a
/// sound library probing for devices) going to the log file, or nowhere when none is open. In
/// verbose mode, and where the process has no such stream to redirect (the browser), fn just runs.
void WithLibraryOutputInLog(const std::function<void()>& fn);

}  // namespace engine
