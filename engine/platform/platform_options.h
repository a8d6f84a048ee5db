#pragma once
// What a platform backend is opened with: the part of a program's options the machine layer
// needs. The app front's options (engine/app/app.h) extend it with what the app itself uses.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/platform/clock.h"

namespace engine {

/// The system language a headless run reports unless told another (PlatformOptions::locale).
inline constexpr const char* kHeadlessLocale = "zh-CN";

struct PlatformOptions {
  bool headless = false;          ///< no window: SDL's offscreen driver, fixed 1/60 s frames
  std::string dataDir;            ///< the data directory; empty: the platform's default
  uint64_t seed = 0;              ///< 0: seeded from the clock
  std::optional<LocalTime> now;   ///< the local clock starts there
  int width = 540, height = 960;  ///< window size in pixels (portrait)
  /// Stands in for the system's preferred language ("en-US", "zh-CN"). Empty asks the system,
  /// except in a headless run, which never asks it so that runs are alike on every machine and
  /// reports kHeadlessLocale instead.
  std::string locale;
};

}  // namespace engine
