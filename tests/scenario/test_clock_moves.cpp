// The daily reset, the sign-in calendar and the house's payout timer through the real program,
// restarted over one data directory while the clock is moved back and forth with --now: one
// start with the clock set ahead must hold neither the days nor a house hostage.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/data/house_data.h"
#include "game/data/play_data.h"
#include "game/data/save_records.h"
#include "game/data/save_store.h"
#include "tests/scenario/driver_run.h"

namespace {

struct Stored {
  PlayData data;
  HouseData house;
};

Stored Read(const DriverRun& run) {
  SaveStore store(run.Path("data"));
  Stored out;
  SaveRecords::LoadOrCreate(store, out.data, out.house);
  return out;
}

int Count(const nlohmann::json& list, const std::string& value) {
  return static_cast<int>(std::count(list.begin(), list.end(), value));
}

std::string At(const std::string& when) { return "--now \"" + when + "\" "; }

}  // namespace

TEST(ClockMoves, EveryNewDayResetsTheTasksOnceWhereverTheClockStoodBefore) {
  DriverRun run("days");
  run.signIn = true;  // day one is never taken, so every new day opens the calendar
  struct Step {
    const char* now;
    bool newDay;
  };
  const Step steps[] = {
      {"2027-03-01 09:00", true},                                // the first start
      {"2030-01-01 09:00", true},                                // one start with the clock set years ahead
      {"2027-03-02 09:00", true},                                // the clock right again: the next day is a new day
      {"2027-03-02 21:00", false},                               // the same day, later
      {"2027-06-03 09:00", true},  {"2027-03-01 09:00", false},  // set back to a day already counted
      {"2027-06-03 20:00", false},                               // and forth to the last day reset
      {"2031-05-05 09:00", true},                                // set ahead ...
      {"2027-06-03 22:00", false},                               // ... and put right on the same day: no second reset
      {"2027-06-04 09:00", true},  {"2030-01-01 12:00", false},  // the first jump ahead again: counted then
  };
  size_t days = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.now);
    if (days > 0) {
      // Tasks part done and one reward taken since the last start.
      Stored before = Read(run);
      for (Task& task : before.data.tasks) task.progress = 2;
      before.data.tasks[0].isGet = true;
      SaveStore store(run.Path("data"));
      ASSERT_TRUE(SaveRecords::Write(store, before.data, before.house));
    }
    ASSERT_EQ(run.Run("frames 5\n", At(step.now)), 0) << run.Log();
    EXPECT_EQ(Count(run.Report()["pushes"], "SIGN_PAGE"), step.newDay ? 1 : 0);
    const Stored after = Read(run);
    if (step.newDay) ++days;
    EXPECT_EQ(after.data.DaysList().size(), days);
    for (const Task& task : after.data.tasks) EXPECT_EQ(task.progress, step.newDay ? 0 : 2);
    EXPECT_EQ(after.data.tasks[0].isGet, !step.newDay);
  }
}

TEST(ClockMoves, AHouseStampedWithTheClockAheadCoolsFromTheNextStart) {
  DriverRun run("house-clock");
  // Every calendar day taken: the new days below open no calendar over the home page.
  const std::string allTaken = "--set days=1,1,1,1,1,1,1 ";
  // House 1 built with the clock years ahead (it pays 40 coins at level 0).
  ASSERT_EQ(run.Run("frames 5\ntap houseBtn\nwait 1\npress 270 490\nrelease 270 490\nwait 1.2\ntap BuyBtn\nwait 0.5\n",
                    At("2030-01-01 10:00") + allTaken + "--set level=5 --set coin=200"),
            0)
      << run.Log();
  ASSERT_EQ(run.Report()["coin"], 50);
  struct Step {
    const char* now;
    int coin;
    const char* stamp;  // the stored stamp after the press, to the minute
  };
  const Step steps[] = {
      {"2027-03-02 10:00", 50, "2027-03-02 10:00"},  // the stamp in the future starts afresh
      {"2027-03-02 13:59", 50, "2027-03-02 10:00"},
      {"2027-03-02 14:01", 90, "2027-03-02 14:01"},  // 240 minutes on: paid, once
      {"2027-03-02 14:30", 90, "2027-03-02 14:01"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.now);
    ASSERT_EQ(
        run.Run("frames 5\ntap houseBtn\nwait 1\ntap Tip1\nwait 0.2\ntap Tip1\nwait 0.2\n", At(step.now) + allTaken), 0)
        << run.Log();
    EXPECT_EQ(run.Report()["coin"], step.coin);
    EXPECT_EQ(Read(run).house.hDatas[0].lastDateTime.substr(0, 16), step.stamp);
  }
}
