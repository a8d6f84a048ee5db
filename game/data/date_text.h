#pragma once
// The two date stamps kept in the save records, written in decimal without leading zeros.

#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/clock.h"

/// The calendar day of a start, "month/day": the first of December gives "12/1".
std::string CalendarDayText(const engine::LocalTime& time);

/// The full date of a start, "year/month/day": the first of December 2026 gives "2026/12/1".
std::string CalendarDateText(const engine::LocalTime& time);

/// Reads a full date back (time of day 0:00); nullopt for empty or malformed text or numbers out
/// of range.
std::optional<engine::LocalTime> ParseCalendarDate(std::string_view text);

/// A house pay-out stamp, "day/hour/minute": 3 minutes past 9 a.m. on the 5th gives "5/9/3".
std::string PayoutTimeText(const engine::LocalTime& time);

/// The three numbers of a pay-out stamp.
struct PayoutTime {
  int day = 1;     ///< day of the month, 1..31
  int hour = 0;    ///< 0..23
  int minute = 0;  ///< 0..59
};

/// Reads a pay-out stamp back; nullopt for empty or malformed text or numbers out of range.
std::optional<PayoutTime> ParsePayoutTime(std::string_view text);
