/*
 * Writes local times as slash-separated decimal stamps and parses the full date and the pay-out
 * stamp back. Parsing takes the parts left to right off one shrinking view, and the range checks
 * run only once the whole text has matched.
 */
#include "game/data/date_text.h"

#include <charconv>

std::string CalendarDayText(const engine::LocalTime& time) {
  return std::to_string(time.month) + "/" + std::to_string(time.day);
}

std::string CalendarDateText(const engine::LocalTime& time) {
  return std::to_string(time.year) + "/" + CalendarDayText(time);
}

std::string PayoutTimeText(const engine::LocalTime& time) {
  return std::to_string(time.day) + "/" + std::to_string(time.hour) + "/" + std::to_string(time.minute);
}

namespace {

// One decimal number of 1..maxDigits digits at the front of text, then the separator (or the end).
bool ReadPart(std::string_view& text, int& value, bool last, int maxDigits = 2) {
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  // The width test counts characters, so a month of "012" fails with 3 > 2, although its value
  // would be in range.
  if (ec != std::errc() || ptr == begin || ptr - begin > maxDigits) return false;
  text.remove_prefix(static_cast<size_t>(ptr - begin));
  // The last part must use up the text: "5/9/3/" still holds "/" here and is refused.
  if (last) return text.empty();
  if (text.empty() || text.front() != '/') return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

std::optional<engine::LocalTime> ParseCalendarDate(std::string_view text) {
  engine::LocalTime t;
  // The calls must stay in this order, as each one consumes its part: "2026/12/1" shrinks to
  // "12/1", then "1", then nothing.
  if (!ReadPart(text, t.year, false, 4) || !ReadPart(text, t.month, false) || !ReadPart(text, t.day, true))
    return std::nullopt;
  if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31) return std::nullopt;
  return t;
}

std::optional<PayoutTime> ParsePayoutTime(std::string_view text) {
  PayoutTime t;
  if (!ReadPart(text, t.day, false) || !ReadPart(text, t.hour, false) || !ReadPart(text, t.minute, true))
    return std::nullopt;
  if (t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59) return std::nullopt;
  return t;
}
