// Tweens: the curves, the timing within the frame, loops, delays, relative values, kill, paths,
// rotations, owners that die and stale handles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/headless/headless_platform.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_manager.h"

using namespace engine;

namespace {

// Frames of 1/16 s add up without rounding, so sample times land on exact frames.
constexpr float kFrame = 1.0f / 16.0f;

// Each test gets its own engine on a headless platform, so time moves just when a test runs
// frames. Tests schedule tweens through tweens, step the engine with Seconds or RunFrames, and
// then read the values that the setters or transforms received.
class TweenTest : public ::testing::Test {
 protected:
  // Rounds to the nearest whole number of frames, so 0.6875 s becomes 11 frames. It assumes kFrame
  // is the platform's frame time; a test that changes the frame time has to count frames itself.
  void Seconds(float seconds) { engine.RunFrames(static_cast<int>(seconds / kFrame + 0.5f)); }
  Node* NodeAt(Vec3 position, Node* parent = nullptr) {
    Node* n = scene.CreateNode("N", parent);
    n->GetTransform().SetLocalPosition(position);
    return n;
  }

  static HeadlessConfig Config() {
    HeadlessConfig config;
    config.frameTime = kFrame;
    return config;
  }

  // The order of these members matters. The engine is built on the platform, and the two
  // references below are fetched from the engine, so each line needs the ones above it to be
  // constructed already.
  HeadlessPlatform platform{Config()};
  Engine engine{platform, "assets"};
  Scene& scene = engine.GetScene();
  TweenManager& tweens = engine.Tweens();
};

/// Runs a function once, in its first Update.
class OnFirstUpdate : public Component {
 public:
  explicit OnFirstUpdate(std::function<void()> fn) : fn_(std::move(fn)) {}
  void Update() override {
    // The exchange empties fn_ before the call, so later updates find nothing to run. An empty
    // function is skipped as well, which lets a test add this component merely as an owner for
    // tweens.
    if (fn_) std::exchange(fn_, nullptr)();
  }

 private:
  std::function<void()> fn_;
};

float Distance(Vec3 a, Vec3 b) { return glm::length(a - b); }
// The dot product of two unit quaternions is the cosine of half the angle, hence the factor of
// two. The absolute value treats q and -q as the same rotation, and the min keeps rounding above 1
// from turning acos into NaN. Near zero the result is coarse: a dot product one float step below 1
// already reads as about 0.04 degrees, which is why callers allow 0.05.
float AngleBetween(Quat a, Quat b) { return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b))))); }

}  // namespace

TEST(EaseTest, MatchesTheClosedFormsAtSampleTimes) {
  // Reference values from the closed forms in double precision; the four columns are t = 0.15,
  // 0.45, 0.6, 0.95 (both halves of the InOut curves and every bounce).
  struct Row {
    // The enum value is also printed as a number when a sample fails, since that is all that
    // identifies the row.
    Ease ease;
    float at[4];
  };
  const Row rows[] = {
      {Ease::Linear, {0.1500000f, 0.4500000f, 0.6000000f, 0.9500000f}},
      {Ease::InSine, {0.0276301f, 0.2395940f, 0.4122147f, 0.9215409f}},
      {Ease::OutSine, {0.2334454f, 0.6494480f, 0.8090170f, 0.9969173f}},
      {Ease::InOutSine, {0.0544967f, 0.4217828f, 0.6545085f, 0.9938442f}},
      {Ease::InQuad, {0.0225000f, 0.2025000f, 0.3600000f, 0.9025000f}},
      {Ease::OutQuad, {0.2775000f, 0.6975000f, 0.8400000f, 0.9975000f}},
      {Ease::InOutQuad, {0.0450000f, 0.4050000f, 0.6800000f, 0.9950000f}},
      {Ease::InCubic, {0.0033750f, 0.0911250f, 0.2160000f, 0.8573750f}},
      {Ease::OutCubic, {0.3858750f, 0.8336250f, 0.9360000f, 0.9998750f}},
      {Ease::InOutCubic, {0.0135000f, 0.3645000f, 0.7440000f, 0.9995000f}},
      {Ease::InQuart, {0.0005062f, 0.0410063f, 0.1296000f, 0.8145062f}},
      {Ease::OutQuart, {0.4779938f, 0.9084937f, 0.9744000f, 0.9999938f}},
      {Ease::InOutQuart, {0.0040500f, 0.3280500f, 0.7952000f, 0.9999500f}},
      {Ease::InQuint, {0.0000759f, 0.0184528f, 0.0777600f, 0.7737809f}},
      {Ease::OutQuint, {0.5562947f, 0.9496716f, 0.9897600f, 0.9999997f}},
      {Ease::InOutQuint, {0.0012150f, 0.2952450f, 0.8361600f, 0.9999950f}},
      {Ease::InExpo, {0.0027621f, 0.0220971f, 0.0625000f, 0.7071068f}},
      {Ease::OutExpo, {0.6464466f, 0.9558058f, 0.9843750f, 0.9986189f}},
      {Ease::InOutExpo, {0.0039062f, 0.2500000f, 0.8750000f, 0.9990234f}},
      {Ease::InCirc, {0.0113140f, 0.1069714f, 0.2000000f, 0.6877501f}},
      {Ease::OutCirc, {0.5267827f, 0.8351647f, 0.9165151f, 0.9987492f}},
      {Ease::InOutCirc, {0.0230304f, 0.2820551f, 0.8000000f, 0.9974937f}},
      {Ease::InBack, {-0.0291677f, -0.0983885f, -0.0290275f, 0.7805912f}},
      {Ease::OutBack, {0.5702837f, 1.0652526f, 1.0993517f, 1.0039163f}},
      {Ease::InOutBack, {-0.0682396f, 0.2594062f, 0.9100742f, 1.0111771f}},
      {Ease::InElastic, {0.0013811f, 0.0110485f, -0.0312500f, 0.3535534f}},
      {Ease::OutElastic, {1.3535534f, 1.0441942f, 0.9843750f, 0.9993095f}},
      {Ease::InOutElastic, {-0.0036707f, 0.0434120f, 1.1174616f, 0.9990234f}},
      {Ease::InBounce, {0.0548438f, 0.2498438f, 0.0900000f, 0.9810937f}},
      {Ease::OutBounce, {0.1701562f, 0.8189062f, 0.7725000f, 0.9845312f}},
      {Ease::InOutBounce, {0.0346875f, 0.4621875f, 0.6512500f, 0.9940625f}},
  };
  // A curve added to the enum without a row here stops the test, so no curve can go unsampled.
  ASSERT_EQ(std::size(rows), static_cast<size_t>(kEaseCount));
  const float times[4] = {0.15f, 0.45f, 0.6f, 0.95f};
  for (const Row& row : rows)
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(Evaluate(row.ease, times[i]), row.at[i], 2e-6f)
          << "ease " << static_cast<int>(row.ease) << " t " << times[i];
}

TEST(EaseTest, EveryCurveEndsExactlyAndOutMirrorsIn) {
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease e = static_cast<Ease>(i);
    // The ends are compared for equality, not closeness, because a tween has to land on its
    // target. Inputs outside 0 to 1 must clamp too: a time of 1.5 gives 1, even for curves such as
    // OutBack that overshoot on the way.
    EXPECT_EQ(Evaluate(e, 0.0f), 0.0f) << i;
    EXPECT_EQ(Evaluate(e, 1.0f), 1.0f) << i;
    EXPECT_EQ(Evaluate(e, -0.5f), 0.0f) << i;
    EXPECT_EQ(Evaluate(e, 1.5f), 1.0f) << i;
  }
  // In, Out, InOut follow each other in the enum for every family after Linear.
  for (int in = static_cast<int>(Ease::InSine); in < kEaseCount; in += 3)
    for (float t = 0.05f; t < 1.0f; t += 0.1f)
      EXPECT_NEAR(Evaluate(static_cast<Ease>(in + 1), t), 1.0f - Evaluate(static_cast<Ease>(in), 1.0f - t), 2e-5f)
          << in << " t " << t;
}

TEST_F(TweenTest, CreatedBeforeTheTweenPhaseAdvancesThatFrameCreatedInACallbackTheNext) {
  float first = -1.0f, second = -1.0f;
  long secondCreatedIn = -1;
  // The component's Update runs before the tween phase of the same frame, so this tween already
  // advances by one frame in the frame that creates it.
  scene.CreateNode("Maker")->AddComponent<OnFirstUpdate>([&] {
    tweens.Float(nullptr, 0.0f, 1.0f, 1.0f, [&](float v) { first = v; }).SetEase(Ease::Linear).OnComplete([&] {
      // Frames are counted from zero, so the sixteenth frame, in which the first tween ends,
      // reports 15.
      secondCreatedIn = engine.GetTime().frameCount;
      tweens.Float(nullptr, 0.0f, 1.0f, 1.0f, [&](float v) { second = v; }).SetEase(Ease::Linear);
    });
  });
  engine.Frame();
  EXPECT_FLOAT_EQ(first, kFrame);
  engine.RunFrames(15);
  EXPECT_EQ(first, 1.0f);
  EXPECT_EQ(secondCreatedIn, 15);
  // The value is still the -1 it was initialised with, so the new tween's setter has not been
  // called. A tween made during the tween phase waits for the next frame instead of getting a step
  // from time that passed before it existed.
  EXPECT_EQ(second, -1.0f);
  engine.Frame();
  EXPECT_FLOAT_EQ(second, kFrame);
}

TEST_F(TweenTest, EndValueIsExactUnderUnevenFramesAndTheDefaultEaseIsOutQuad) {
  // Steps of 1/60 s do not add up exactly in binary, unlike kFrame, so this run shows that the end
  // does not depend on a tidy sum. Frames are counted directly below because Seconds divides by
  // kFrame.
  platform.SetFrameTime(1.0f / 60.0f);
  Node* car = NodeAt(Vec3(0.0f));
  const Vec3 exit(1.3f, 2.7f, -5.1f);
  int completes = 0;
  const TweenHandle h = tweens.Move(car, exit, 1.0f).OnComplete([&] { ++completes; });
  engine.RunFrames(30);
  // Thirty frames are half the duration, and OutQuad(0.5) = 1 - 0.5 * 0.5 = 0.75. No ease was set,
  // so this also pins the default.
  EXPECT_NEAR(Distance(car->GetTransform().Position(), exit * 0.75f), 0.0f, 1e-4f);
  engine.RunFrames(30);
  // Equality is intended: interpolating up to the end could leave a rounding error in these
  // coordinates, while the test demands the exact target.
  EXPECT_EQ(car->GetTransform().Position(), exit);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, LoopsRestartOrYoyoAndCarryTimePastALoopEnd) {
  struct Row {
    LoopType type;
    int loops;
    float duration;
    Ease ease;
    float at;  // seconds after creation
    float value;
    int stepCompletes;
    bool active;
  };
  // Take the Restart row of 0.3 s at 0.375 s: the first loop ends inside the fifth frame, and
  // 0.075 s of the second has passed after the sixth, so the value is 0.075 / 0.3 = 0.25. If the
  // time past the end were dropped, it would be 0.0625 / 0.3, about 0.21.
  const Row rows[] = {
      {LoopType::Restart, 2, 1.0f, Ease::Linear, 0.5f, 0.5f, 0, true},
      {LoopType::Restart, 2, 1.0f, Ease::Linear, 1.25f, 0.25f, 1, true},
      {LoopType::Restart, 2, 1.0f, Ease::Linear, 2.0f, 1.0f, 2, false},
      {LoopType::Restart, 2, 1.0f, Ease::Linear, 3.0f, 1.0f, 2, false},
      {LoopType::Yoyo, 2, 1.0f, Ease::Linear, 1.25f, 0.75f, 1, true},
      {LoopType::Yoyo, 2, 1.0f, Ease::Linear, 2.0f, 0.0f, 2, false},
      {LoopType::Yoyo, 3, 1.0f, Ease::Linear, 2.5f, 0.5f, 2, true},
      {LoopType::Yoyo, 3, 1.0f, Ease::Linear, 3.0f, 1.0f, 3, false},
      // The way back replays the curve backwards in time: InQuad(1 - 0.25).
      {LoopType::Yoyo, 2, 1.0f, Ease::InQuad, 1.25f, 0.5625f, 1, true},
      {LoopType::Restart, -1, 1.0f, Ease::Linear, 5.25f, 0.25f, 5, true},
      {LoopType::Yoyo, -1, 1.0f, Ease::Linear, 5.25f, 0.75f, 5, true},
      // 0.3 s loops under 1/16 s frames: the time past each end carries on.
      {LoopType::Restart, 3, 0.3f, Ease::Linear, 0.375f, 0.25f, 1, true},
      {LoopType::Yoyo, 3, 0.3f, Ease::Linear, 0.6875f, 0.0875f / 0.3f, 2, true},
      // Loops without length: all of them in the first frame, or one per frame when endless.
      {LoopType::Yoyo, 3, 0.0f, Ease::Linear, kFrame, 1.0f, 3, false},
      {LoopType::Restart, -1, 0.0f, Ease::Linear, 0.25f, 1.0f, 4, true},
  };
  // The rows share one engine, so each tween begins wherever the previous row left the clock;
  // row.at counts from its own creation.
  for (const Row& row : rows) {
    float value = -1.0f;
    int stepCompletes = 0, completes = 0;
    const TweenHandle h = tweens.Float(nullptr, 0.0f, 1.0f, row.duration, [&](float v) { value = v; })
                              .SetEase(row.ease)
                              .SetLoops(row.loops, row.type)
                              .OnStepComplete([&] { ++stepCompletes; })
                              .OnComplete([&] { ++completes; });
    Seconds(row.at);
    const std::string where = std::string(row.type == LoopType::Yoyo ? "Yoyo " : "Restart ") +
                              std::to_string(row.loops) + " of " + std::to_string(row.duration) + " s at " +
                              std::to_string(row.at);
    EXPECT_NEAR(value, row.value, 1e-5f) << where;
    EXPECT_EQ(stepCompletes, row.stepCompletes) << where;
    EXPECT_EQ(h.IsActive(), row.active) << where;
    // A finished tween reports completion exactly once, also in the row that runs a second past
    // its end. Endless tweens stay active and do not report it.
    EXPECT_EQ(completes, row.active ? 0 : 1) << where;
    // Endless and unfinished tweens must end here, because their callbacks hold references to
    // variables of this loop body. Without the kill, the next row's frames would write to
    // variables that no longer exist. For rows already finished it does nothing.
    h.Kill();
  }
}

TEST_F(TweenTest, DelayedRelativeMoveStartsFromWhereTheNodeIsWhenTheDelayEnds) {
  Node* car = NodeAt(Vec3(1.0f, 0.0f, 0.0f));
  int starts = 0, updates = 0;
  const TweenHandle h = tweens.Move(car, Vec3(2.0f, 0.0f, 1.0f), 1.0f)
                            .SetRelative()
                            .SetDelay(0.5f)
                            .SetEase(Ease::Linear)
                            .OnStart([&] { ++starts; })
                            .OnUpdate([&] { ++updates; });
  // Four frames of the eight-frame delay pass before the node is moved, and three more after it,
  // so the delay is one frame short of its end when the checks run.
  Seconds(0.25f);
  car->GetTransform().SetPosition(Vec3(5.0f, 0.0f, 0.0f));  // moved by hand while the tween waits
  engine.RunFrames(3);
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(updates, 0);
  // A tween that is waiting counts as playing, although neither OnStart nor OnUpdate has run yet.
  EXPECT_TRUE(h.IsPlaying());
  EXPECT_EQ(car->GetTransform().Position(), Vec3(5.0f, 0.0f, 0.0f));
  engine.Frame();  // the delay ends exactly at the end of this frame
  EXPECT_EQ(starts, 1);
  // The start is read now, at x = 5 and not at the x = 1 of creation. No time is left over from
  // the delay, so the tween is at progress zero and the node stays put.
  EXPECT_EQ(car->GetTransform().Position(), Vec3(5.0f, 0.0f, 0.0f));
  Seconds(0.5f);
  // Half of the offset (2, 0, 1) is added to the start (5, 0, 0), which gives (6, 0, 0.5). An
  // absolute target would have pulled the node back towards x = 2.
  EXPECT_NEAR(Distance(car->GetTransform().Position(), Vec3(6.0f, 0.0f, 0.5f)), 0.0f, 1e-5f);
  Seconds(0.5f);
  EXPECT_EQ(car->GetTransform().Position(), Vec3(7.0f, 0.0f, 1.0f));
  EXPECT_EQ(starts, 1);

  // A relative number ends at from + to.
  float bar = 0.0f;
  tweens.Float(nullptr, 0.25f, 0.5f, 2.0f, [&](float v) { bar = v; }).SetRelative();
  Seconds(2.0f);
  EXPECT_EQ(bar, 0.75f);
}

TEST_F(TweenTest, KillStopsWhereItIsOrCompletesToTheEnd) {
  struct Row {
    const char* name;
    int loops;
    LoopType type;
    float delay;
    bool complete;
    float value;  // after the kill at 0.25 s and a second more
    int starts, completes;
  };
  // A completing kill goes to where the tween would have ended, not simply to the target: two Yoyo
  // loops end back at 0. An endless tween has no last loop, so the end of the current one is used,
  // which is 0 on a way back. Completing during the delay still raises OnStart first, while a
  // plain kill then leaves value at its initial -1.
  const Row rows[] = {
      {"plain kill", 1, LoopType::Restart, 0.0f, false, 0.25f, 1, 0},
      {"complete", 1, LoopType::Restart, 0.0f, true, 1.0f, 1, 1},
      {"complete a there-and-back", 2, LoopType::Yoyo, 0.0f, true, 0.0f, 1, 1},
      {"complete an endless yoyo in its way back", -1, LoopType::Yoyo, 0.0f, true, 0.0f, 1, 1},
      {"complete during the delay", 1, LoopType::Restart, 1.0f, true, 1.0f, 1, 1},
      {"plain kill during the delay", 1, LoopType::Restart, 1.0f, false, -1.0f, 0, 0},
  };
  for (const Row& row : rows) {
    float value = -1.0f;
    int starts = 0, completes = 0;
    const TweenHandle h = tweens.Float(nullptr, 0.0f, 1.0f, 1.0f, [&](float v) { value = v; })
                              .SetEase(Ease::Linear)
                              .SetLoops(row.loops, row.type)
                              .SetDelay(row.delay)
                              .OnStart([&] { ++starts; })
                              .OnComplete([&] { ++completes; });
    if (row.loops < 0) Seconds(1.0f);  // into the second loop, the way back
    Seconds(0.25f);
    h.Kill(row.complete);
    EXPECT_FALSE(h.IsActive()) << row.name;
    // Running on for a second shows that a killed tween gets no further steps and that its
    // callbacks are not raised late.
    Seconds(1.0f);
    EXPECT_NEAR(value, row.value, 1e-6f) << row.name;
    EXPECT_EQ(starts, row.starts) << row.name;
    EXPECT_EQ(completes, row.completes) << row.name;
  }
}

TEST_F(TweenTest, KillFromInsideItsOwnCallbacksIsSafe) {
  enum class From { Start, Update, StepComplete, Complete };
  struct Row {
    From from;
    bool complete;
    float value;  // after 3 s of a 1 s tween with 2 Restart loops
    int updates, stepCompletes, completes;
  };
  // The counts fix the order of callbacks in a frame. Killing in OnStart leaves -1, so OnStart
  // comes before the first value. Killing in OnStepComplete happens in frame 16 with the value
  // already 1 but just 15 updates counted, so it runs after the setter and before OnUpdate.
  // Completing from OnUpdate in the first frame gives no step completion.
  const Row rows[] = {
      {From::Start, false, -1.0f, 0, 0, 0},       {From::Update, false, 0.0625f, 1, 0, 0},
      {From::Update, true, 1.0f, 1, 0, 1},        {From::StepComplete, false, 1.0f, 15, 1, 0},
      {From::StepComplete, true, 1.0f, 15, 1, 1}, {From::Complete, true, 1.0f, 32, 2, 1},
  };
  for (const Row& row : rows) {
    float value = -1.0f;
    int updates = 0, stepCompletes = 0, completes = 0;
    // The handle is stored first and the callbacks are added afterwards, because they call Kill
    // through this very variable.
    TweenHandle h =
        tweens.Float(nullptr, 0.0f, 1.0f, 1.0f, [&](float v) { value = v; }).SetEase(Ease::Linear).SetLoops(2);
    auto killIf = [&](From from) {
      // In the OnComplete row this asks a tween that is already completing to complete again; the
      // expected count of 1 shows that it does not re-enter.
      if (from == row.from) h.Kill(row.complete);
    };
    h.OnStart([&] { killIf(From::Start); })
        .OnUpdate([&] { ++updates, killIf(From::Update); })
        .OnStepComplete([&] { ++stepCompletes, killIf(From::StepComplete); })
        .OnComplete([&] { ++completes, killIf(From::Complete); });
    Seconds(3.0f);
    // The row's index in the table identifies it in failure messages, as the rows have no names.
    const int i = static_cast<int>(&row - rows);
    EXPECT_FALSE(h.IsActive()) << i;
    EXPECT_EQ(value, row.value) << i;
    EXPECT_EQ(updates, row.updates) << i;
    EXPECT_EQ(stepCompletes, row.stepCompletes) << i;
    EXPECT_EQ(completes, row.completes) << i;
  }
  // Tweens killed in the middle of their own callbacks must also be released, not just marked
  // inactive.
  EXPECT_EQ(tweens.Count(), 0);
}

TEST_F(TweenTest, PathRunsAtConstantSpeedOverUnequalSegments) {
  Node* walker = NodeAt(Vec3(0.0f));
  // Segments of length 3 and 6 (the second one climbs); 9 units in 18 frames: 0.5 per frame.
  const Vec3 corner(2.0f, 1.0f, 2.0f), end = corner + Vec3(4.0f, 4.0f, 2.0f);
  // The duration is shared out by length, not evenly between segments: the corner is reached after
  // 3 of 9 units, at frame 6. An even split would put it at frame 9 and make the second half twice
  // as fast.
  tweens.Path(walker, {corner, end}, 18 * kFrame).SetEase(Ease::Linear);
  Vec3 last = walker->GetTransform().Position();
  for (int frame = 1; frame <= 18; ++frame) {
    engine.Frame();
    const Vec3 now = walker->GetTransform().Position();
    // The straight distance between two frames equals the distance travelled only because the
    // corner falls exactly on a frame. A frame that spanned the corner would cut it and measure
    // less than 0.5.
    EXPECT_NEAR(Distance(now, last), 0.5f, 1e-4f) << "frame " << frame;
    if (frame == 3) {
      EXPECT_NEAR(Distance(now, corner * 0.5f), 0.0f, 1e-5f);
    }
    if (frame == 6) {
      EXPECT_NEAR(Distance(now, corner), 0.0f, 1e-5f);
    }
    if (frame == 12) {
      // Frame 12 is 6 units along the path, so 3 units into the second segment of 6, which is its
      // midpoint.
      EXPECT_NEAR(Distance(now, corner + Vec3(2.0f, 2.0f, 1.0f)), 0.0f, 1e-5f);
    }
    last = now;
  }
  EXPECT_EQ(walker->GetTransform().Position(), end);

  // Relative points are offsets from where the node stands when the path starts.
  tweens.Path(walker, {Vec3(1.0f, 0.0f, 0.0f), Vec3(1.0f, 0.0f, 1.0f)}, 1.0f).SetRelative();
  Seconds(1.0f);
  // Both points are measured from the same start, so the walk ends at an offset of (1, 0, 1).
  // Adding each point to the previous one would give (2, 0, 1).
  EXPECT_EQ(walker->GetTransform().Position(), end + Vec3(1.0f, 0.0f, 1.0f));
}

TEST_F(TweenTest, ShortestRotationVersusPast360) {
  struct Row {
    RotateMode mode;
    Vec3 from, to;
    float at;     // seconds into a 1 s linear tween
    Vec3 expect;  // Euler angles at that moment
  };
  // From 350 to 10 the shortest way is 20 degrees up through 0, so halfway is 0. Beyond360 takes
  // the numbers as written and goes down by 340, so halfway is 180. In the same way 900 is a half
  // turn for Shortest, 45 after a quarter of the time, but two and a half turns for Beyond360, 225
  // after that quarter.
  const Row rows[] = {
      {RotateMode::Shortest, {0, 350, 0}, {0, 10, 0}, 0.5f, {0, 0, 0}},
      {RotateMode::Beyond360, {0, 350, 0}, {0, 10, 0}, 0.5f, {0, 180, 0}},
      {RotateMode::Shortest, {0, 0, 0}, {0, 0, 900}, 0.25f, {0, 0, 45}},
      {RotateMode::Beyond360, {0, 0, 0}, {0, 0, 900}, 0.25f, {0, 0, 225}},
      {RotateMode::Beyond360, {0, 0, 0}, {0, 0, 900}, 0.75f, {0, 0, 675}},
      {RotateMode::Beyond360, {0, 0, 0}, {0, 0, 900}, 1.0f, {0, 0, 180}},
      {RotateMode::Shortest, {0, 90, 0}, {90, 90, 0}, 0.5f, {45, 90, 0}},
  };
  for (const Row& row : rows) {
    Node* n = scene.CreateNode("Spinner");
    n->GetTransform().SetEulerAngles(row.from);
    tweens.Rotate(n, row.to, 1.0f, row.mode).SetEase(Ease::Linear);
    Seconds(row.at);
    // Comparing orientations hides whole turns, so 675 and 315 degrees would both pass here. The
    // wheel below covers that by adding up the movement.
    EXPECT_NEAR(AngleBetween(n->GetTransform().Rotation(), QuatFromEuler(row.expect)), 0.0f, 0.05f)
        << (row.mode == RotateMode::Shortest ? "shortest" : "past 360") << " at " << row.at;
    scene.Destroy(n);
  }

  // Turning past 360 takes the whole way: the z angle, unwrapped, grows by 900 in total.
  Node* n = scene.CreateNode("Wheel");
  float turned = 0.0f, last = 0.0f;
  tweens.Rotate(n, Vec3(0, 0, 900), 1.0f, RotateMode::Beyond360).OnUpdate([&] {
    const float z = n->GetTransform().EulerAngles().z;
    // Wrapping the difference turns a step from 350 to 10 into +20 instead of -340. This works
    // while one frame turns less than a full circle; the default OutQuad is fastest at the start,
    // where the first frame covers about 109 of the 900 degrees.
    turned += WrapDegrees360(z - last);
    last = z;
  });
  Seconds(1.0f);
  EXPECT_NEAR(turned, 900.0f, 0.05f);
}

TEST_F(TweenTest, LocalAndWorldTargetsUnderATurnedParent) {
  // The parent is moved, turned and scaled, so mixing up local and world space would change every
  // result checked below.
  Node* parent = NodeAt(Vec3(10.0f, 0.0f, 0.0f));
  parent->GetTransform().SetEulerAngles(Vec3(0, 90, 0));
  parent->GetTransform().SetLocalScale(Vec3(2.0f));
  Node* a = NodeAt(Vec3(0.0f), parent);
  Node* b = NodeAt(Vec3(0.0f), parent);
  // Position, rotation and scale of one node are tweened together, so none of them may overwrite
  // what the others set.
  tweens.Move(a, Vec3(10.0f, 0.0f, 4.0f), 0.5f);
  tweens.LocalMove(b, Vec3(1.0f, 0.0f, 0.0f), 0.5f);
  tweens.Rotate(a, Vec3(0, 180, 0), 0.5f);
  tweens.LocalRotate(b, Vec3(0, 90, 0), 0.5f);
  tweens.Scale(a, 3.0f, 0.5f);
  Seconds(0.5f);
  EXPECT_NEAR(Distance(a->GetTransform().Position(), Vec3(10.0f, 0.0f, 4.0f)), 0.0f, 1e-5f);
  EXPECT_EQ(b->GetTransform().LocalPosition(), Vec3(1.0f, 0.0f, 0.0f));
  // The local offset 1 is doubled by the parent's scale and turned onto -z, so the node ends 2
  // units from the parent's position.
  EXPECT_NEAR(Distance(b->GetTransform().Position(), Vec3(10.0f, 0.0f, -2.0f)), 0.0f, 1e-5f);  // yaw 90: +x to -z
  // The world target of 180 less the parent's yaw of 90 leaves 90 as the local rotation. For b the
  // sum goes the other way: local 90 plus 90 gives 180 in the world.
  EXPECT_NEAR(AngleBetween(a->GetTransform().LocalRotation(), QuatFromEuler(Vec3(0, 90, 0))), 0.0f, 0.05f);
  EXPECT_NEAR(AngleBetween(b->GetTransform().Rotation(), QuatFromEuler(Vec3(0, 180, 0))), 0.0f, 0.05f);
  // Scale sets the local value, so the parent's factor of 2 is not divided out.
  EXPECT_EQ(a->GetTransform().LocalScale(), Vec3(3.0f));
}

TEST_F(TweenTest, GenericValuesThroughGettersAndSetters) {
  Rgba tint{1.0f, 0.0f, 0.0f, 1.0f};
  Vec2 anchored(0.0f, 0.0f);
  Vec3 offset(1.0f);
  int coins = -1;
  float bar = 0.0f;
  // The getter supplies the value to start from and the setter receives each new one, so any type
  // that can be interpolated works without the tween knowing where it is stored. The owner is null
  // here, so these tweens depend on no node.
  tweens
      .To<Rgba>(
          nullptr, [&] { return tint; }, [&](Rgba c) { tint = c; }, Rgba{0.0f, 0.0f, 1.0f, 0.0f}, 1.0f)
      .SetEase(Ease::Linear);
  tweens
      .To<Vec2>(
          nullptr, [&] { return anchored; }, [&](Vec2 p) { anchored = p; }, Vec2(100.0f, -50.0f), 1.0f)
      .SetEase(Ease::Linear)
      .SetRelative();
  tweens
      .To(
          nullptr, [&] { return offset; }, [&](Vec3 v) { offset = v; }, Vec3(3.0f), 1.0f)
      .SetEase(Ease::Linear);
  tweens.Int(nullptr, 0, 10, 1.0f, [&](int v) { coins = v; }).SetEase(Ease::Linear);
  tweens.Float(nullptr, 0.25f, 0.5f, 2.0f, [&](float v) { bar = v; }).SetEase(Ease::Linear);
  Seconds(0.5f);
  EXPECT_EQ(tint, (Rgba{0.5f, 0.0f, 0.5f, 0.5f}));
  EXPECT_EQ(anchored, Vec2(50.0f, -25.0f));
  EXPECT_EQ(offset, Vec3(2.0f));
  EXPECT_EQ(coins, 5);
  // This tween lasts 2 s, so 0.5 s is a quarter of the way: 0.25 + 0.25 * 0.25 = 0.3125.
  EXPECT_FLOAT_EQ(bar, 0.3125f);
  Seconds(1.5f);
  EXPECT_EQ(tint, (Rgba{0.0f, 0.0f, 1.0f, 0.0f}));
  EXPECT_EQ(coins, 10);
  EXPECT_EQ(bar, 0.5f);
}

TEST_F(TweenTest, TweensDieSilentlyWithTheirOwner) {
  Node* car = NodeAt(Vec3(0.0f));
  // The component has nothing to run; it is here to own a tween, so that destroying a component
  // can be told apart from destroying its node.
  auto* probe = car->AddComponent<OnFirstUpdate>(nullptr);
  Node* other = NodeAt(Vec3(0.0f));
  int nodeSteps = 0, ownedSteps = 0, componentSteps = 0, completes = 0;
  const TweenHandle move =
      tweens.Move(car, Vec3(5.0f), 1.0f).OnUpdate([&] { ++nodeSteps; }).OnComplete([&] { ++completes; });
  const TweenHandle owned = tweens.Float(car, 0.0f, 1.0f, 1.0f, [&](float) { ++ownedSteps; });
  const TweenHandle byComponent = tweens.Float(probe, 0.0f, 1.0f, 1.0f, [&](float) { ++componentSteps; });
  const TweenHandle unrelated = tweens.Move(other, Vec3(1.0f), 1.0f);
  engine.RunFrames(4);

  scene.Destroy(probe);
  engine.Frame();  // the destroy is pending in this frame's tween phase: nothing moves any more
  EXPECT_FALSE(byComponent.IsActive());
  EXPECT_EQ(componentSteps, 4);
  // The node outlives its component, so tweens owned by the node carry on.
  EXPECT_TRUE(owned.IsActive());

  const Ref<Node> carRef = car;
  scene.Destroy(car);
  engine.Frame();  // no step in the frame of the destroy, and the node is gone after it
  ASSERT_FALSE(carRef);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(owned.IsActive());
  // Four frames came before the component was destroyed and one after it; the frame in which the
  // node was destroyed adds none.
  EXPECT_EQ(nodeSteps, 5);
  EXPECT_EQ(ownedSteps, 5);
  engine.RunFrames(20);
  // Twenty more frames would have taken the move past its end, so OnComplete would have been
  // raised if the tween had survived its owner or been completed on its death.
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(other->GetTransform().Position(), Vec3(1.0f));
  EXPECT_FALSE(unrelated.IsActive());

  // Tweening a node that is already on its way out starts nothing.
  Node* leaving = NodeAt(Vec3(0.0f));
  scene.Destroy(leaving);
  // A refused tween still returns a handle, an inactive one, so callers can chain settings on it
  // without checking.
  EXPECT_FALSE(tweens.Scale(leaving, 2.0f, 1.0f).IsActive());
  EXPECT_FALSE(tweens.Move(nullptr, Vec3(1.0f), 1.0f).IsActive());
  EXPECT_EQ(tweens.Count(), 0);
}

TEST_F(TweenTest, KillAllPauseAndPlay) {
  Node* car = NodeAt(Vec3(0.0f));
  float value = 0.0f;
  const TweenHandle a = tweens.Move(car, Vec3(1.0f), 1.0f);
  const TweenHandle b = tweens.Scale(car, 2.0f, 1.0f);
  const TweenHandle c = tweens.Float(nullptr, 0.0f, 1.0f, 1.0f, [&](float v) { value = v; }).SetEase(Ease::Linear);
  engine.Frame();
  // This completes the tweens that belong to car, so both reach their targets after a single
  // frame. The tween without an owner is left alone, which the rest of the test relies on.
  tweens.KillAll(car, true);
  EXPECT_FALSE(a.IsActive() || b.IsActive());
  EXPECT_EQ(car->GetTransform().Position(), Vec3(1.0f));
  EXPECT_EQ(car->GetTransform().LocalScale(), Vec3(2.0f));

  c.Pause();
  EXPECT_TRUE(c.IsActive());
  EXPECT_FALSE(c.IsPlaying());
  engine.RunFrames(8);
  EXPECT_FLOAT_EQ(value, kFrame);
  c.Play();
  engine.Frame();
  // Playing resumes from where the tween stopped. The eight paused frames are not made up, so the
  // value is two frames' worth and not ten.
  EXPECT_FLOAT_EQ(value, 2.0f * kFrame);
}

TEST_F(TweenTest, StaleAndDefaultHandlesAreInert) {
  float first = 0.0f, second = 0.0f;
  TweenHandle stale = tweens.Float(nullptr, 0.0f, 1.0f, 0.5f, [&](float v) { first = v; });
  Seconds(0.5f);
  ASSERT_FALSE(stale.IsActive());
  // The finished tween's slot goes to the next tween; the old handle must not reach it.
  int completes = 0;
  const TweenHandle fresh =
      tweens.Float(nullptr, 0.0f, 1.0f, 1.0f, [&](float v) { second = v; }).SetEase(Ease::Linear).OnComplete([&] {
        ++completes;
      });
  stale.Kill(true);
  // Each setting would show if it reached the new tween: InExpo gives about 0.03 at half time
  // instead of 0.5, extra loops or a pause would hold back its completion, and the replaced
  // callback would add 10 instead of 1.
  stale.SetEase(Ease::InExpo).SetLoops(3).OnComplete([&] { completes += 10; }).Pause();
  EXPECT_FALSE(stale.IsActive());
  EXPECT_FALSE(stale.IsPlaying());
  EXPECT_TRUE(fresh.IsPlaying());
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(second, 0.5f);
  Seconds(0.5f);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(first, 1.0f);

  TweenHandle none;
  // A default handle refers to no tween, so the whole chain has to pass through without effect,
  // including the completing kill.
  none.SetDuration(1.0f).SetDelay(1.0f).OnStart([] {}).Kill(true);
  none.Play();
  EXPECT_FALSE(none.IsActive());
  EXPECT_EQ(none.CompletedLoops(), 0);
}
