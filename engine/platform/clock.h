#pragma once
// Local calendar time, as the game's daily rules read it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct LocalTime {
  int year = 2000, month = 1, day = 1;  ///< calendar date
  int hour = 0, minute = 0, second = 0;
  /// Days since 1970-01-01 of the calendar date.
  int64_t DayNumber() const;
  /// Seconds since 1970-01-01 00:00 of this local time (no zone: local wall-clock arithmetic).
  int64_t Seconds() const { return DayNumber() * 86400 + hour * 3600 + minute * 60 + second; }
  static LocalTime FromSeconds(int64_t seconds);
  /// "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS"; nullopt when malformed or out of range.
  static std::optional<LocalTime> Parse(std::string_view text);
  std::string ToString() const;
  bool operator==(const LocalTime&) const = default;
};

}  // namespace engine
