// The frame loop as a whole: the order of its phases, the frame-time clamp, and determinism.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/routine/routine_manager.h"
#include "engine/runtime/camera.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/tween/tween_manager.h"

using namespace engine;

namespace {

/// Notes every phase it takes part in, tagged with the frame.
class PhaseProbe : public Component {
 public:
  // The vector stays with the test and is held by reference, so it must outlive the component's
  // last callback.
  explicit PhaseProbe(std::vector<std::string>& log) : log_(log) {}
  void Start() override {
    Note("Start");
    // The routine yields once per frame and has no end of its own. The test thereby also shows
    // that destroying the node stops it, as no routine entry may appear in frame 2.
    StartRoutine(*this, Routine().Repeat([this] {
      Note("routine");
      return Wait::Frame();
    }));
    // Ten seconds is far longer than the three frames the test runs, so the tween is still active
    // when the node is destroyed.
    GetEngine().Tweens().Float(this, 0.0f, 1.0f, 10.0f, [this](float) { Note("tween"); });
  }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnTriggerStay(Collider&) override { Note("physics"); }
  void OnMouseDown() override { Note("pointer"); }
  void OnDestroy() override { Note("destroy"); }

 private:
  // Entries read like '1 physics', so one comparison checks both the order of the phases and the
  // frame they fell in.
  void Note(const char* what) { log_.push_back(std::to_string(GetEngine().GetTime().frameCount) + " " + what); }
  std::vector<std::string>& log_;
};

// Looks straight down from 20 units above the origin, so the middle of the screen lies over the
// origin. The pointer tests below rely on that to hit something.
Node* MakeTopDownCamera(Scene& scene) {
  Node* cam = scene.CreateNode("Camera");
  cam->GetTransform().SetPosition({0.0f, 20.0f, 0.0f});
  cam->GetTransform().SetEulerAngles({90.0f, 0.0f, 0.0f});
  cam->AddComponent<Camera>();
  return cam;
}

}  // namespace

TEST(EngineFrame, PhasesRunInTheirOrder) {
  HeadlessPlatform platform;
  Engine engine(platform, "assets");
  Scene& scene = engine.GetScene();
  MakeTopDownCamera(scene);
  std::vector<std::string> log;

  Node* probe = scene.CreateNode("Probe");
  probe->AddComponent<BoxCollider>()->isTrigger = true;
  probe->AddComponent<Rigidbody>();
  probe->AddComponent<PhaseProbe>(log);
  // Neither node is moved, so both boxes sit at the same place and overlap from the start, which
  // gives the probe its trigger contact.
  scene.CreateNode("Other")->AddComponent<BoxCollider>();
  engine.Frame();  // frame 0: Start, Update, LateUpdate; the routine and the tween begin
  log.clear();

  // Half the screen size is the centre, directly above Probe. The press is queued and delivered
  // during the next Frame.
  platform.QueuePointerDown(platform.ScreenSize() * 0.5f);
  engine.Frame();
  // Destroy takes effect later: OnDestroy is logged with frame 2, so it runs inside the Frame call
  // that follows.
  scene.Destroy(probe);
  engine.Frame();
  // Frame 1 holds one 0.02 s step. Once destroyed, nothing but the end-of-frame OnDestroy reaches it.
  EXPECT_EQ(log, (std::vector<std::string>{"1 physics", "1 pointer", "1 Update", "1 routine", "1 tween", "1 LateUpdate",
                                           "2 destroy"}));
}

TEST(EngineFrame, FrameTimeIsClampedAndPhysicsStepsAreFixed) {
  struct Case {
    float frame;
    float delta;
    // Total time divided by the 0.02 s step, rounded down: 10 frames of 1/60 s make 0.167 s, so 8
    // steps. Frames of 0.5 s count as 0.1 s each, so 1 s gives 50 steps and not 250.
    long steps;  // after 10 frames
  };
  const Case cases[] = {{1.0f / 60.0f, 1.0f / 60.0f, 8}, {0.02f, 0.02f, 10}, {0.05f, 0.05f, 25}, {0.5f, 0.1f, 50}};
  for (const Case& c : cases) {
    HeadlessConfig config;
    config.frameTime = c.frame;
    // Each row gets its own platform and engine, so the step count starts from zero.
    HeadlessPlatform platform(config);
    Engine engine(platform, "assets");
    engine.RunFrames(10);
    EXPECT_FLOAT_EQ(engine.GetTime().deltaTime, c.delta) << c.frame;
    EXPECT_EQ(static_cast<long>(engine.Physics().StepCount()), c.steps) << c.frame;
  }
}

namespace {

/// Spawns sliding boxes at random places and logs every contact; its state is the test's output.
class Spawner : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  void Start() override {
    StartRoutine(*this, Routine().Repeat([this] {
      // Counts before it spawns: runs 1 to 12 each make a box, and run 13 ends the routine.
      if (++spawned_ > 12) return Wait::Stop();
      // This is the generator that config.seed starts, and RunScript draws from it as well.
      // Adding, removing or reordering a draw shifts the later ones and changes the whole script.
      Random& rng = GetEngine().GetPlatform().Rng();
      Node* box = GetNode().GetScene().CreateNode("Box" + std::to_string(spawned_), &GetNode());
      // Values in braces are evaluated from left to right, so x is drawn before z.
      box->GetTransform().SetPosition({rng.Range(-6.0f, 6.0f), 0.0f, rng.Range(-6.0f, 6.0f)});
      box->GetTransform().SetEulerAngles({0.0f, static_cast<float>(rng.Range(0, 4)) * 90.0f, 0.0f});
      auto* collider = box->AddComponent<BoxCollider>();
      collider->size = {2.0f, 1.0f, static_cast<float>(rng.Range(2, 5))};
      collider->isTrigger = true;
      box->AddComponent<Rigidbody>();
      // The log pointer is null until it is set here, and the callbacks use it unchecked, so it
      // must be set before the first contact.
      box->AddComponent<Logger>()->log = log;
      GetEngine()
          .Tweens()
          .Move(box, {rng.Range(-6.0f, 6.0f), 0.0f, rng.Range(-6.0f, 6.0f)}, rng.Range(0.5f, 2.0f))
          .SetEase(static_cast<Ease>(rng.Range(0, kEaseCount)))
          .SetLoops(2, LoopType::Yoyo);
      return Wait::Seconds(rng.Range(0.05f, 0.3f));
    }));
  }
  struct Logger : Component {
    std::vector<std::string>* log = nullptr;
    void OnTriggerEnter(Collider& other) override { Note("enter", other); }
    void OnTriggerExit(Collider& other) override { Note("exit", other); }
    void OnMouseDown() override { log->push_back(GetNode().Name() + " pressed"); }
    void Note(const char* what, Collider& other) {
      // Stamped with the physics step, so a contact that comes one step later already makes two
      // runs differ.
      log->push_back(std::to_string(GetEngine().Physics().StepCount()) + " " + GetNode().Name() + " " + what + " " +
                     other.GetNode().Name());
    }
  };

 private:
  int spawned_ = 0;
};

// Builds a whole engine from the seed and returns the final box positions and the contact log as
// one string. Nothing is carried over between calls, so equal seeds can be compared by text.
std::string RunScript(uint64_t seed) {
  HeadlessConfig config;
  config.seed = seed;
  HeadlessPlatform platform(config);
  Engine engine(platform, "assets");
  Scene& scene = engine.GetScene();
  MakeTopDownCamera(scene);
  std::vector<std::string> log;
  scene.CreateNode("Spawner")->AddComponent<Spawner>()->log = &log;
  for (int frame = 0; frame < 240; ++frame) {
    // Presses fall on frames 5, 25 and so on up to 225, with a release three frames after each.
    // The x position is drawn from the shared generator, so the seed decides where they land too.
    if (frame % 20 == 5) platform.QueuePointerDown({platform.Rng().Range(300.0f, 780.0f), 960.0f});
    if (frame % 20 == 8) platform.QueuePointerUp({540.0f, 960.0f});
    engine.Frame();
  }
  nlohmann::json state;
  // The spawner creates the boxes as children of its own node, so its children are exactly the
  // boxes.
  for (const auto& box : scene.Find("Spawner")->Children()) {
    const Vec3 p = box->GetTransform().Position();
    // The JSON value starts out null and turns into an array at the first push_back.
    state["boxes"].push_back({box->Name(), p.x, p.y, p.z});
  }
  state["log"] = log;
  return state.dump();
}

}  // namespace

TEST(EngineFrame, TheSameScriptGivesTheSameState) {
  const std::string first = RunScript(7);
  EXPECT_EQ(first, RunScript(7));
  // Guards the check above: a script that ignored its seed would pass it as well.
  EXPECT_NE(first, RunScript(8));
  EXPECT_NE(first.find("enter"), std::string::npos) << "the script should produce contacts";
}
