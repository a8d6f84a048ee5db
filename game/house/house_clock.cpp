/*
 * Works out from a house record's stamps how far its cooling period has run, and writes those
 * stamps. Read gets a count of seconds from StampSeconds, which tries the full stamp and then the
 * short one, and turns its distance from now into a Reading. Nothing is kept between calls: the
 * caller passes in the record and the time, and has to act on restamp itself by calling Stamp.
 */
#include "game/house/house_clock.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "engine/core/text_number.h"
#include "game/data/house_data.h"

namespace {

constexpr int64_t kCoolingSeconds = HouseClock::kCoolingMinutes * 60;

// Seconds of the stamp the record is reckoned from; nullopt when it has none that reads.
std::optional<int64_t> StampSeconds(const HData& house, const engine::LocalTime& now) {
  if (!house.lastDateTime.empty()) {
    if (const std::optional<engine::LocalTime> full = engine::LocalTime::Parse(house.lastDateTime))
      return full->Seconds();
  }
  const int64_t old = HouseClock::SecondsOfShortStamp(house.lastTime, now);
  if (old >= 0) return old;
  return std::nullopt;
}

}  // namespace

HouseClock::Reading HouseClock::Read(const HData& house, const engine::LocalTime& now) {
  Reading reading;
  const std::optional<int64_t> stamp = StampSeconds(house, now);
  const int64_t since = stamp ? now.Seconds() - *stamp : -1;
  // The -1 for a record without a readable stamp and a stamp ahead of now leave by the same way,
  // with the elapsed time still 0.
  if (since < 0) {
    reading.restamp = true;
    return reading;
  }
  if (since >= kCoolingSeconds) {
    reading.ready = true;
    reading.elapsedMinutes = kCoolingMinutes;
    reading.elapsedSeconds = static_cast<int>(kCoolingSeconds);
    return reading;
  }
  // Whole minutes gone, so the minutes left round up: one second short of ready still shows 00:01.
  reading.elapsedSeconds = static_cast<int>(since);
  reading.elapsedMinutes = static_cast<int>(since / 60);
  return reading;
}

void HouseClock::Stamp(HData& house, const engine::LocalTime& now) {
  house.lastTime = ShortStamp(now);
  house.lastDateTime = now.ToString();
}

std::string HouseClock::ShortStamp(const engine::LocalTime& t) {
  return std::to_string(t.day) + "/" + std::to_string(t.hour) + "/" + std::to_string(t.minute);
}

int64_t HouseClock::SecondsOfShortStamp(std::string_view stamp, const engine::LocalTime& now) {
  int day = 0, hour = 0, minute = 0;
  if (!engine::TakeInt(stamp, day) || !engine::TakeChar(stamp, '/') || !engine::TakeInt(stamp, hour) ||
      !engine::TakeChar(stamp, '/') || !engine::TakeInt(stamp, minute) || !stamp.empty())
    return -1;
  if (day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 || minute > 59) return -1;
  int year = now.year, month = now.month;
  // Tries this month and the twelve before it, newest first. With now at 10:00 on 5 March,
  // "31/9/0" passes over 31 March as later than now and 31 February as no date, and gives 31
  // January, 09:00.
  for (int back = 0; back <= 12; ++back) {
    engine::LocalTime candidate{year, month, day, hour, minute, 0};
    // A month without that day (the 31st in April) is skipped.
    const bool exists = engine::LocalTime::FromSeconds(candidate.Seconds()) == candidate;
    if (exists && candidate.Seconds() <= now.Seconds()) return candidate.Seconds();
    if (--month < 1) {
      month = 12;
      --year;
    }
  }
  return -1;
}

std::string HouseClock::Countdown(int remainingMinutes) {
  const int minutes = std::clamp(remainingMinutes, 0, kCoolingMinutes);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60, minutes % 60);
  return text;
}
