/*
 * Exercises the routine scheduler from outside by running whole headless engine frames of known
 * length and checking when each step ran. Most tests put a Driver component on a node, start a
 * Routine on it from a frame callback or between frames, call RunFrames, then compare recorded
 * "label@frame" strings with an exact expected list. Because the list is compared whole, it checks
 * order, timing and the absence of extra steps at once. Frames count from 0, and a routine started
 * before the first RunFrames call counts as started in frame 0.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/routine/routine_manager.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

HeadlessConfig FrameTime(float seconds) {
  HeadlessConfig config;
  config.frameTime = seconds;
  return config;
}

// Runs test code from inside the frame, where game code starts its routines.
struct Driver : Component {
  std::function<void()> onUpdate;
  std::function<void()> onLateUpdate;
  void Update() override {
    // Either callback may be left unset, and calling an empty std::function throws
    // std::bad_function_call.
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override {
    if (onLateUpdate) onLateUpdate();
  }
};

// Gives each test its own engine, log and handle. Callbacks built here capture `this`, so they are
// valid only while the fixture lives.
class RoutineTest : public ::testing::Test {
 protected:
  RoutineTest() { SetLogQuiet(true); }
  ~RoutineTest() override {
    // A test may install a sink that captures its own locals by reference. Those are gone once the
    // test body returns, so the sink is dropped here, before the engine member is torn down.
    SetLogSink({});
    SetLogQuiet(false);
  }

  long FrameNow() const { return engine.GetTime().frameCount; }
  /// Records "label@frame".
  std::function<void()> Mark(std::string label) {
    // The frame number is read when the callback runs, not when it is built, so one Mark used in a
    // repeated callback records a new frame each time. The label is captured by value and outlives
    // the caller's string.
    return [this, label] { log.push_back(label + "@" + std::to_string(FrameNow())); };
  }
  Driver* MakeDriver(const std::string& name, Node* parent = nullptr) {
    return engine.GetScene().CreateNode(name, parent)->AddComponent<Driver>();
  }
  /// Starts `routine` from the driver's Update in frame `frame`.
  void StartInUpdate(Driver* driver, long frame, Routine routine) {
    // The routine is captured by value because it is started only later, when the frame comes.
    // Testing for one exact frame keeps Update, which runs each frame, from starting it again.
    driver->onUpdate = [this, driver, frame, routine] {
      if (FrameNow() == frame) handle = StartRoutine(*driver, routine);
    };
  }

  // 1/16 s: below the frame clamp and exact in binary, so frame counts are exact.
  HeadlessPlatform platform{FrameTime(0.0625f)};
  // Must stay declared after `platform`: members are initialised in declaration order, and the
  // engine is constructed from it.
  Engine engine{platform, "assets"};
  std::vector<std::string> log;
  RoutineHandle handle;
};

TEST_F(RoutineTest, StartRunsAtOnceAndWaitFrameResumesInNextRoutinePhase) {
  Driver* driver = MakeDriver("Driver");
  driver->onUpdate = [&] {
    Mark("update")();
    if (FrameNow() == 0) {
      handle = StartRoutine(*driver, Routine().Then(Mark("a")).WaitFrame().Then(Mark("b")));
      // Logged after "a@0", which shows that StartRoutine runs the steps up to the first wait
      // before it returns.
      Mark("started")();
    }
  };
  driver->onLateUpdate = Mark("late");
  engine.RunFrames(3);
  // In frame 1 "b" falls between "update" and "late", which places the routine phase after Update
  // and before LateUpdate.
  const std::vector<std::string> expected = {"update@0", "a@0",    "started@0", "late@0", "update@1",
                                             "b@1",      "late@1", "update@2",  "late@2"};
  EXPECT_EQ(log, expected);
  EXPECT_FALSE(handle.IsRunning());
}

TEST_F(RoutineTest, WaitSecondsResumesInFirstFrameWhoseLaterTimesReachTheWait) {
  enum class From { Update, LateUpdate, BetweenFrames };
  struct Case {
    float frameTime;
    float seconds;
    From from;
    long resumeFrame;  // started in frame 0
  };
  // With 0.0625 s frames, a 0.2 s wait ends in frame 4, since three frames give 0.1875 s and four
  // give 0.25 s; 0.26 s needs a fifth. Zero and negative waits still give up the current frame and
  // resume in frame 1.
  const Case cases[] = {
      {0.0625f, 0.25f, From::Update, 4},      {0.0625f, 0.2f, From::Update, 4},
      {0.0625f, 0.26f, From::Update, 5},      {0.0625f, 0.0625f, From::Update, 1},
      {0.0625f, 0.0f, From::Update, 1},       {0.0625f, -1.0f, From::Update, 1},
      {0.1f, 0.3f, From::Update, 3},  // three float 0.1 s frames fall just short of 0.3f
      {1.0f / 60.0f, 1.0f, From::Update, 60}, {0.25f, 0.3f, From::Update, 3},  // frames are clamped to 0.1 s
      {0.0625f, 0.125f, From::LateUpdate, 2}, {0.0625f, 0.125f, From::BetweenFrames, 2},
  };
  for (const Case& c : cases) {
    // A new platform and engine for each case hide the fixture's own, so each case has its own
    // frame length and starts counting at 0.
    HeadlessPlatform platform(FrameTime(c.frameTime));
    Engine engine(platform, "assets");
    Driver* driver = engine.GetScene().CreateNode("Driver")->AddComponent<Driver>();
    // No frame has this number, so a routine that never resumes fails the comparison.
    long resumed = -1;
    const Routine routine = Routine().WaitSeconds(c.seconds).Then([&] { resumed = engine.GetTime().frameCount; });
    auto start = [&] {
      // The update callbacks fire each frame, and without this check they would start a new
      // routine each time and overwrite `resumed`.
      if (engine.GetTime().frameCount == 0) StartRoutine(*driver, routine);
    };
    if (c.from == From::Update) driver->onUpdate = start;
    if (c.from == From::LateUpdate) driver->onLateUpdate = start;
    if (c.from == From::BetweenFrames) start();
    // Runs two frames past the expected one, so a slightly late resume is reported with its actual
    // frame number.
    engine.RunFrames(static_cast<int>(c.resumeFrame) + 3);
    EXPECT_EQ(resumed, c.resumeFrame) << "frame " << c.frameTime << " s, wait " << c.seconds << " s, from "
                                      << static_cast<int>(c.from);
  }
}

TEST_F(RoutineTest, StepsRunInOrderWithFixedAndDynamicWaits) {
  Driver* driver = MakeDriver("Driver");
  StartInUpdate(driver, 0,
                Routine()
                    .Then(Mark("a"))
                    .WaitSeconds(0.125f)
                    .Then(Mark("b"))
                    .ThenWait([this] {
                      // The callback does its work first, and the Wait it returns then decides the
                      // delay: run in frame 2 with 0.0625 s, it lets "c" run in frame 3.
                      Mark("dynamic")();
                      return Wait::Seconds(0.0625f);
                    })
                    .Then(Mark("c"))
                    .ThenWait([] { return Wait::Stop(); })  // no wait at all
                    .Then(Mark("d"))
                    .WaitFrame()
                    .Then(Mark("e")));
  engine.RunFrames(8);
  const std::vector<std::string> expected = {"a@0", "b@2", "dynamic@2", "c@3", "d@3", "e@4"};
  EXPECT_EQ(log, expected);
}

TEST_F(RoutineTest, FinishEndsTheRoutineAndSkipsLaterSteps) {
  Driver* driver = MakeDriver("Driver");
  StartInUpdate(driver, 0,
                Routine().WaitFrame().Then(Mark("a")).ThenWait([] { return Wait::Finish(); }).Then(Mark("b")));
  // Only frame 0 has run, so the routine is still held by WaitFrame and the handle must report it
  // as running.
  engine.RunFrames(1);
  EXPECT_TRUE(handle.IsRunning());
  engine.RunFrames(3);
  EXPECT_EQ(log, std::vector<std::string>{"a@1"});
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_EQ(engine.Routines().Count(), 0);
}

TEST_F(RoutineTest, RepeatRunsUntilItAnswersStopThenGoesOn) {
  Driver* driver = MakeDriver("Driver");
  int ticks = 0;
  StartInUpdate(driver, 0,
                Routine()
                    .Repeat([&]() -> Wait {
                      Mark("tick")();
                      // The first two calls return a 0.125 s wait, giving ticks in frames 0, 2 and
                      // 4. The third call returns Stop, which ends only this loop, so "after" runs
                      // in the same frame 4.
                      return ++ticks < 3 ? Wait::Seconds(0.125f) : Wait::Stop();
                    })
                    .Then(Mark("after"))
                    .Repeat([&]() -> Wait {
                      Mark("frame")();
                      // `ticks` carries on from 3: the call in frame 4 makes it 4 and waits a
                      // frame, the call in frame 5 makes it 5 and returns Finish. Unlike Stop,
                      // that ends the whole routine, so "never" is not logged.
                      return ++ticks < 5 ? Wait::Frame() : Wait::Finish();
                    })
                    .Then(Mark("never")));
  engine.RunFrames(10);
  const std::vector<std::string> expected = {"tick@0", "tick@2", "tick@4", "after@4", "frame@4", "frame@5"};
  EXPECT_EQ(log, expected);
  EXPECT_FALSE(handle.IsRunning());
}

// The routine ticks every frame from frame 0; after frame 1 its owner is changed by the case.
TEST_F(RoutineTest, StopsForGoodWhenOwnerDiesOrLeavesTheActiveHierarchy) {
  struct Case {
    const char* name;
    std::function<void(Scene&, Node& parent, Node& node, Driver& owner)> change;
    bool keepsRunning;
  };
  const Case cases[] = {
      {"destroy component", [](Scene& s, Node&, Node&, Driver& d) { s.Destroy(&d); }, false},
      {"destroy node", [](Scene& s, Node&, Node& n, Driver&) { s.Destroy(&n); }, false},
      {"destroy parent", [](Scene& s, Node& p, Node&, Driver&) { s.Destroy(&p); }, false},
      {"deactivate node", [](Scene&, Node&, Node& n, Driver&) { n.SetActive(false); }, false},
      {"deactivate parent", [](Scene&, Node& p, Node&, Driver&) { p.SetActive(false); }, false},
      {"deactivate and reactivate",
       [](Scene&, Node& p, Node&, Driver&) {
         // Reactivating before another frame runs must not revive the routine: deactivation ends
         // it rather than pausing it.
         p.SetActive(false);
         p.SetActive(true);
       },
       false},
      {"disable component", [](Scene&, Node&, Node&, Driver& d) { d.SetEnabled(false); }, true},
  };
  for (const Case& c : cases) {
    HeadlessPlatform platform(FrameTime(0.0625f));
    Engine engine(platform, "assets");
    Scene& scene = engine.GetScene();
    Node* parent = scene.CreateNode("Parent");
    Node* node = scene.CreateNode("Owner", parent);
    Driver* owner = node->AddComponent<Driver>();
    std::vector<long> ticks;
    // Started between frames, so the first tick is recorded at once as frame 0. The next comes in
    // frame 1, not in the phase of frame 0.
    const RoutineHandle h = StartRoutine(*owner, Routine().Repeat([&] {
      ticks.push_back(engine.GetTime().frameCount);
      return Wait::Frame();
    }));
    engine.RunFrames(2);
    c.change(scene, *parent, *node, *owner);
    // Checked before another frame runs, because the stop has to take effect within the change
    // itself.
    EXPECT_EQ(h.IsRunning(), c.keepsRunning) << c.name;
    engine.RunFrames(3);
    const std::vector<long> expected = c.keepsRunning ? std::vector<long>{0, 1, 2, 3, 4} : std::vector<long>{0, 1};
    EXPECT_EQ(ticks, expected) << c.name;
    EXPECT_EQ(engine.Routines().Count(), c.keepsRunning ? 1 : 0) << c.name;
  }
}

TEST_F(RoutineTest, StopAllStopsOnlyThatOwnersRoutines) {
  Driver* a = MakeDriver("A");
  Driver* b = MakeDriver("B");
  const RoutineHandle a1 = StartRoutine(*a, Routine().WaitFrame().Then(Mark("a1")));
  const RoutineHandle a2 = StartRoutine(*a, Routine().WaitFrame().Then(Mark("a2")));
  const RoutineHandle b1 = StartRoutine(*b, Routine().WaitFrame().Then(Mark("b1")));
  StopRoutines(*a);
  EXPECT_FALSE(a1.IsRunning());
  EXPECT_FALSE(a2.IsRunning());
  EXPECT_TRUE(b1.IsRunning());
  engine.RunFrames(2);
  EXPECT_EQ(log, std::vector<std::string>{"b1@1"});
}

TEST_F(RoutineTest, StartingOnAnInactiveOwnerWarnsAndRunsNothing) {
  std::vector<std::string> warnings;
  // The fixture has made the log quiet, yet the sink must still receive the warning. The message
  // is copied into a string because a string_view does not own its text.
  SetLogSink([&](LogLevel level, std::string_view tag, std::string_view message) {
    if (level == LogLevel::Warning && tag == "routine") warnings.emplace_back(message);
  });
  Node* parent = engine.GetScene().CreateNode("Parent");
  Driver* owner = MakeDriver("Sleeper", parent);
  parent->SetActive(false);
  const RoutineHandle h = StartRoutine(*owner, Routine().Then(Mark("a")).WaitFrame().Then(Mark("b")));
  EXPECT_FALSE(h.IsRunning());
  // Makes the owner active again to show that the refused start was dropped, not postponed.
  parent->SetActive(true);
  engine.RunFrames(3);
  EXPECT_TRUE(log.empty());
  // An ASSERT, so the test ends here instead of indexing an empty vector below.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Sleeper"), std::string::npos);
}

TEST_F(RoutineTest, StaleHandlesAreInert) {
  Driver* driver = MakeDriver("Driver");
  EXPECT_FALSE(RoutineHandle().IsRunning());
  RoutineHandle().Stop();

  const RoutineHandle done = StartRoutine(*driver, Routine().Then(Mark("instant")));
  EXPECT_FALSE(done.IsRunning());  // ended before any wait

  const RoutineHandle old = StartRoutine(*driver, Routine().WaitFrame().Then(Mark("old")));
  engine.RunFrames(2);
  EXPECT_FALSE(old.IsRunning());
  // The new routine takes the freed slot; the old handle must not reach it.
  const RoutineHandle fresh = StartRoutine(*driver, Routine().WaitFrame().Then(Mark("fresh")));
  old.Stop();
  // Stopping through the manager must respect staleness just as stopping through the handle does.
  engine.Routines().Stop(old);
  EXPECT_FALSE(old.IsRunning());
  EXPECT_TRUE(fresh.IsRunning());
  engine.RunFrames(2);
  // "fresh" was started after frames 0 and 1 had run, so it counts as started in frame 2 and
  // resumes in frame 3.
  const std::vector<std::string> expected = {"instant@0", "old@1", "fresh@3"};
  EXPECT_EQ(log, expected);
}

TEST_F(RoutineTest, StopFromInsideItsOwnStepIsSafe) {
  Driver* driver = MakeDriver("Driver");
  // A capture big enough to live on the heap: reading it after Stop must still be valid.
  const std::string tail(200, 'x');
  // The leading WaitFrame matters: steps before the first wait run inside StartRoutine, when
  // `handle` has not yet been assigned and Stop would not reach this routine.
  handle = StartRoutine(*driver, Routine()
                                     .WaitFrame()
                                     .Then([this, tail] {
                                       handle.Stop();
                                       log.push_back("stopped " + std::to_string(tail.size()));
                                     })
                                     .Then(Mark("never")));
  engine.RunFrames(3);
  EXPECT_EQ(log, std::vector<std::string>{"stopped 200"});
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_EQ(engine.Routines().Count(), 0);
}

TEST_F(RoutineTest, RoutinesChangedDuringThePhaseWaitForTheNextOne) {
  Driver* driver = MakeDriver("Driver");
  RoutineHandle second;
  // In frame 1 the first routine stops the second and starts a third, which takes the second's
  // slot. The second must not run; the third runs its first step at once and resumes next frame.
  StartRoutine(*driver, Routine().WaitFrame().Then([&] {
    // `second` is captured by reference because it is assigned only after this routine has been
    // started. The lambda runs in frame 1, when it holds the real handle.
    second.Stop();
    // Even a zero wait must not be satisfied in the phase that is already under way, hence "third
    // end" in frame 2.
    StartRoutine(*driver, Routine().Then(Mark("third start")).WaitSeconds(0.0f).Then(Mark("third end")));
  }));
  // Started after the first routine, and the test relies on the first resuming ahead of it;
  // otherwise "second@1" would be logged before the stop.
  second = StartRoutine(*driver, Routine().WaitFrame().Then(Mark("second")));
  engine.RunFrames(3);
  const std::vector<std::string> expected = {"third start@1", "third end@2"};
  EXPECT_EQ(log, expected);
}

}  // namespace
}  // namespace engine
