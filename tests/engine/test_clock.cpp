// The local time the game reads from --now and from its saves' stamps.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/clock.h"

using engine::LocalTime;

TEST(Clock, LocalTimesReadWithOrWithoutSecondsAndOnlyRealDates) {
  struct Case {
    std::string text;
    bool ok;
    LocalTime time;
  };
  const Case cases[] = {
      {"2026-03-07 10:00", true, {2026, 3, 7, 10, 0, 0}},
      {"2026-03-07 10:05:09", true, {2026, 3, 7, 10, 5, 9}},
      {"2026-3-7 9:5", true, {2026, 3, 7, 9, 5, 0}},
      {" 2026-03-07  10:00", true, {2026, 3, 7, 10, 0, 0}},
      {"2024-02-29 00:00:00", true, {2024, 2, 29, 0, 0, 0}},
      // After the minutes, anything but ":SS" is let be, as the saves have always been read.
      {"2026-03-07 10:00 UTC", true, {2026, 3, 7, 10, 0, 0}},
      {"2026-03-07 10:00:", true, {2026, 3, 7, 10, 0, 0}},
      {"2026-03-07 10:00:00 ", false, {}},  // after the seconds nothing may follow
      {"2026-03-07 10:00:00x", false, {}},
      {"2026-02-30 10:00", false, {}},
      {"2026-13-01 10:00", false, {}},
      {"2026-03-07 24:00", false, {}},
      {"2026-03-07 10:60", false, {}},
      {"2026-03-07 10:00:60", false, {}},
      {"0-03-07 10:00", false, {}},
      {"2026-03-07", false, {}},
      {"2026/03/07 10:00", false, {}},
      {"yesterday", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    const auto t = LocalTime::Parse(c.text);
    ASSERT_EQ(t.has_value(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(*t, c.time) << c.text;
    }
  }
  EXPECT_EQ(LocalTime::Parse(LocalTime{2026, 12, 14, 21, 3, 9}.ToString()), (LocalTime{2026, 12, 14, 21, 3, 9}));
}
