// The first minute through the real program under its headless driver: a first start opens the
// sign-in calendar over level 1, and the level's lesson (a pointer gliding along the car's way)
// shows only once the calendar has closed, and goes with the first flick. Each step is a first
// start of its own over a fresh data directory, its report read at the step's end.
#include <gtest/gtest.h>

#include <string>

#include "tests/scenario/driver_run.h"

namespace {

// The lesson's pointer in a report, or null when it is not on screen.
nlohmann::json Lesson(const nlohmann::json& report) {
  for (const nlohmann::json& pointer : report["pointers"])
    if (pointer["name"] == "LessonPointer") return pointer;
  return nullptr;
}

}  // namespace

TEST(FirstMinute, CalendarFirstThenTheLessonUntilTheFirstFlick) {
  DriverRun run("first-minute");
  run.signIn = true;
  struct Step {
    const char* what;
    const char* script;
    nlohmann::json panels;
    bool lesson;
  };
  const Step steps[] = {
      {"the first start opens the calendar over level 1", "wait 0.6\n", {"HomePage", "SignPage"}, false},
      {"the calendar is sliding away", "wait 0.6\ntap homePageBtn\nwait 0.3\n", {"HomePage", "SignPage"}, false},
      {"the calendar has closed", "wait 0.6\ntap homePageBtn\nwait 0.6\n", {"HomePage"}, true},
      {"the first flick", "wait 0.6\ntap homePageBtn\nwait 0.6\nflick 0 down\nframes 1\n", {"HomePage"}, false},
      {"the car has left", "wait 0.6\ntap homePageBtn\nwait 0.6\nflick 0 down\nwait 1\n", {"HomePage"}, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    run.ClearData();
    ASSERT_EQ(run.Run(step.script), 0) << run.Log();
    const nlohmann::json& report = run.Report();
    EXPECT_EQ(report["level"], 1);
    EXPECT_EQ(report["panels"], step.panels);
    const nlohmann::json lesson = Lesson(report);
    EXPECT_EQ(!lesson.is_null(), step.lesson) << report["pointers"];
    if (lesson.is_null()) continue;
    // Level 1's one car can leave either way; the lesson shows the way the hint would.
    EXPECT_EQ(lesson["car"], 0);
    EXPECT_EQ(lesson["isRightOrUp"], false);
    EXPECT_EQ(report["pointers"].size(), 1u) << "no hint pointer beside it";
  }
}
