/*
 * Formats each message to stderr unless quiet is set, then hands it without the prefix to the
 * sink, if any; both settings are process-wide.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine {
namespace {
LogSink& Sink() {
  static LogSink sink;
  return sink;
}
bool quietLog = false;
}  // namespace

void Log(LogLevel level, std::string_view tag, std::string_view message) {
  if (!quietLog) {
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    // The precision bounds the read, as a string_view need not end in NUL.
    std::fprintf(stderr, "[%.*s] %s%.*s\n", static_cast<int>(tag.size()), tag.data(), prefix,
                 static_cast<int>(message.size()), message.data());
  }
  if (Sink()) Sink()(level, tag, message);
}

void SetLogSink(LogSink sink) { Sink() = std::move(sink); }
void SetLogQuiet(bool quiet) { quietLog = quiet; }

}  // namespace engine
