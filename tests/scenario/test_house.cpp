// The house game through the real program under its headless driver, restarted over one data
// directory with the clock set by --now: the first house built from the home page's house
// button, paid 240 minutes later and not before, once, and nothing paid for a clock set back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/scenario/driver_run.h"

namespace {

// Into the house view; house 1 (the first) stands in the middle of the opening view, where a
// press on it opens its build slots.
const char* kOpenHouse =
    "frames 5\n"
    "tap houseBtn\n"
    "wait 1\n"
    "press 270 490\n"
    "release 270 490\n"
    "wait 1.2\n";
// Into the house view, then a press on house 1's tip.
const char* kCollect =
    "frames 5\n"
    "tap houseBtn\n"
    "wait 1\n"
    "tap Tip1\n"
    "wait 0.2\n";

std::string At(const std::string& when) { return "--now \"2026-03-07 " + when + "\" "; }

int Count(const nlohmann::json& list, const std::string& value) {
  return static_cast<int>(std::count(list.begin(), list.end(), value));
}

}  // namespace

TEST(HouseScenario, BuiltThenPaidAfter240MinutesOnceAndNothingForAClockSetBack) {
  DriverRun run("house");
  ASSERT_EQ(run.Run(std::string(kOpenHouse) + "tap BuyBtn\nwait 0.5\n", At("10:00") + "--set level=5 --set coin=200"),
            0)
      << run.Log();
  EXPECT_EQ(run.Report()["coin"], 50);
  EXPECT_EQ(run.Report()["panels"], nlohmann::json::array({"HousePage"}));
  EXPECT_EQ(Count(run.Report()["sounds"], "BuildHouse"), 1);
  EXPECT_EQ(run.Report()["saveFiles"]["parse"], true);

  struct Step {
    const char* what;
    std::string now;
    int presses;
    int coin;
    int collects;  // coin-collect sounds in the run
  };
  // House 1 at level 0 pays 40 coins.
  const Step steps[] = {
      {"one minute short", "13:59", 1, 50, 0},
      {"due: two presses pay once", "14:01", 2, 90, 1},
      {"started again at once: nothing more", "14:02", 1, 90, 0},
      {"the clock set back a day: nothing", "2026-03-06 14:30", 1, 90, 0},
      {"240 minutes on from there: paid", "2026-03-06 18:31", 1, 130, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    std::string script = kCollect;
    for (int k = 1; k < step.presses; ++k) script += "tap Tip1\nwait 0.2\n";
    const std::string now = step.now.size() > 5 ? "--now \"" + step.now + "\" " : At(step.now);
    // The day set back is a new day: every calendar day taken keeps the calendar closed.
    ASSERT_EQ(run.Run(script, now + "--set days=1,1,1,1,1,1,1"), 0) << run.Log();
    EXPECT_EQ(run.Report()["coin"], step.coin);
    EXPECT_EQ(Count(run.Report()["sounds"], "CollectCoin"), step.collects);
  }
}
