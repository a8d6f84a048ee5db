#pragma once
// The engine's log: one line per message, tagged with the module that speaks.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

/// Writes one line "[tag] message" to stderr (and to the sink, when one is set).
void Log(LogLevel level, std::string_view tag, std::string_view message);
inline void LogInfo(std::string_view tag, std::string_view message) { Log(LogLevel::Info, tag, message); }
inline void LogWarning(std::string_view tag, std::string_view message) { Log(LogLevel::Warning, tag, message); }
inline void LogError(std::string_view tag, std::string_view message) { Log(LogLevel::Error, tag, message); }

/// Receives every line as well; tests use it to read what the engine said. Pass {} to remove.
using LogSink = std::function<void(LogLevel, std::string_view tag, std::string_view message)>;
void SetLogSink(LogSink sink);
/// Silences stderr output (the sink still receives lines); headless tests keep their output short.
void SetLogQuiet(bool quiet);

}  // namespace engine
