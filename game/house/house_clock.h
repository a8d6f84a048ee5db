#pragma once
// When a built house pays out: every house pays its level's profit once per cooling period of
// 240 minutes after its stamp (the first build or the last collection).
//
// A house record keeps two stamps. lastTime, "day/hour/minute" ("5/9/3"), is the form older saves
// hold; it names no month or year. lastDateTime, "YYYY-MM-DD HH:MM:SS", is the full one, written
// beside it at every stamp and read first. An old save with only the short stamp is reckoned from
// the latest moment at or before now with that day of the month, hour and minute.
//
// Elapsed time is clamped to 0..240 minutes. A stamp that cannot be reckoned (missing, garbled,
// or ahead of the clock because the clock was set back) is not ready; the page restamps it at
// once, so the house pays 240 minutes later instead of waiting for the clock to catch up.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/platform/clock.h"

class HData;

class HouseClock {
 public:
  /// The cooling period of every house and level, minutes.
  static constexpr int kCoolingMinutes = 240;

  /// A house's state at a moment.
  struct Reading {
    /// Minutes of the cooling period gone, 0..240.
    int elapsedMinutes = 0;
    /// Seconds of the cooling period gone, 0..14400: when the countdown next changes.
    int elapsedSeconds = 0;
    /// Whether the profit can be collected (240 minutes or more since the stamp).
    bool ready = false;
    /// Whether the stamp could not be reckoned and should be set to now.
    bool restamp = false;
    /// Minutes left until ready (rounded up), 0..240.
    int RemainingMinutes() const { return kCoolingMinutes - elapsedMinutes; }
    /// The part of the cooling period gone, 0..1: the tip's ring.
    float Fill() const { return static_cast<float>(elapsedMinutes) / static_cast<float>(kCoolingMinutes); }
  };

  /// The house's state at now (only meaningful for a built house).
  static Reading Read(const HData& house, const engine::LocalTime& now);
  /// Writes both stamps of house as now.
  static void Stamp(HData& house, const engine::LocalTime& now);

  /// The short stamp of t: day of the month, hour and minute without leading zeros ("14/21/3").
  static std::string ShortStamp(const engine::LocalTime& t);
  /// The latest moment at or before now whose day of the month, hour and minute are the short
  /// stamp's (looking back up to a year, for a day such as the 31st); -1 when it is not one.
  static int64_t SecondsOfShortStamp(std::string_view stamp, const engine::LocalTime& now);
  /// The countdown of the tip's bubble: hours and minutes, two digits each ("02:05").
  static std::string Countdown(int remainingMinutes);
};
