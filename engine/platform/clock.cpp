/*
 * Converts between a calendar date with wall-clock time and a plain count of seconds, so that date
 * arithmetic becomes integer arithmetic. Both directions count years from March, which puts the
 * leap day last, and work in 400-year eras of 146097 days. Parse depends on the two being exact
 * inverses: it turns its fields into seconds and back to find dates that do not exist.
 */
#include "engine/platform/clock.h"

#include <cstdio>

#include "engine/core/text_number.h"

namespace engine {

// Howard Hinnant's civil-date algorithms.
int64_t LocalTime::DayNumber() const {
  // January and February belong to the year before, so 1970-01-01 is worked out as part of 1969.
  const int y = year - (month <= 2);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // March is month 0 and February month 11; (153 * m + 2) / 5 is the number of days before month
  // m, such as 31 for April.
  const unsigned doy = (153 * static_cast<unsigned>(month + (month > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(day) - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 days lie between 0000-03-01 and 1970-01-01. For 1970-01-01 the era is 4, yoe 369, doy
  // 306 and doe 135080, and 584388 + 135080 - 719468 gives 0.
  return static_cast<int64_t>(era) * 146097 + static_cast<int64_t>(doe) - 719468;
}

LocalTime LocalTime::FromSeconds(int64_t seconds) {
  int64_t days = seconds / 86400;
  int64_t rest = seconds % 86400;
  // Division truncates toward zero, so times before 1970 borrow a day: -1 becomes day -1 with
  // 86399 seconds left, 1969-12-31 23:59:59.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  const int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing by 365; the last term keeps the era's final day,
  // 146096, in year 399 instead of 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  LocalTime t;
  t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  t.year = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (t.month <= 2));
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

std::optional<LocalTime> LocalTime::Parse(std::string_view text) {
  // "YYYY-MM-DD HH:MM[:SS]", each number read as C's "%d" reads one. Without ":SS" after the
  // minutes the seconds are 0 and the rest is let be; after the seconds nothing may follow.
  LocalTime t;
  // No TakeChar stands between day and hour because a "%d" read skips the blank itself.
  if (!TakeInt(text, t.year) || !TakeChar(text, '-') || !TakeInt(text, t.month) || !TakeChar(text, '-') ||
      !TakeInt(text, t.day) || !TakeInt(text, t.hour) || !TakeChar(text, ':') || !TakeInt(text, t.minute))
    return std::nullopt;
  if (!TakeChar(text, ':') || !TakeInt(text, t.second))
    t.second = 0;
  else if (!text.empty())
    return std::nullopt;
  // Runs before the conversion below, whose month formula and unsigned casts need fields in range.
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
      t.minute > 59 || t.second < 0 || t.second > 59 || t.year < 1 || t.year > 9999)
    return std::nullopt;
  // The round trip turns 2026-02-30 into 2026-03-02, which differs from what was read.
  if (FromSeconds(t.Seconds()) != t) return std::nullopt;  // 2026-02-30 and the like
  return t;
}

std::string LocalTime::ToString() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  return buf;
}

}  // namespace engine
