// Keyframed clips and particle bursts: what they do to nodes and particles frame by frame, on
// the headless platform (no GPU needed; the renderer only draws what these compute).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_database.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/render/animation_clip.h"
#include "engine/render/animation_clip_player.h"
#include "engine/render/particle_burst.h"
#include "engine/render/render_components.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/scene_loading.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

using namespace engine;
using nlohmann::json;

namespace {

// Pins the values that clip sampling and particle simulation give after a known number of
// fixed-length frames. The parser tests feed JSON text straight to AnimationClip::FromJson, while
// the player tests go through clip files that the fixture writes into a temporary asset root. The
// usual order is to add the component, run one frame so it starts, call Play, then advance time
// with RunFrames and read transforms or particles. The template test replaces those steps with
// playOnEnable. Because frames are 1/60 s, expected values follow from frame counts, so changing a
// key time or value in these clips means recomputing them.
constexpr const char* kBounce = R"({
  "name": "Bounce",
  "tracks": [
    {"path": "Body", "property": "position",
     "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 2, 0]}, {"time": 1, "value": [0, 0, 4]}]},
    {"property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 90, 0]}]},
    {"property": "scale", "keys": [{"time": 0.25, "value": [1, 1, 1]}, {"time": 0.75, "value": [2, 2, 2]}]}
  ]})";

// Gives each test fresh clip files and an engine whose asset root is the directory holding them.
// Players name a clip by its path under that root without the extension, so "Animations/Spin" is
// Animations/Spin.json.
struct AnimationFixture : ::testing::Test {
  // The process id keeps test processes running at the same time from writing to, or deleting, one
  // another's files.
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("unpark_render_anim_" + std::to_string(getpid()));
  HeadlessPlatform platform;  // 1/60 s frames
  std::unique_ptr<Engine> engine;

  void SetUp() override {
    Write("Animations/Bounce.json", kBounce);
    // Spin has no name in its JSON and is the one looping clip here; the looping test relies on
    // both.
    Write("Animations/Spin.json", R"({"loop": true, "tracks": [{"property": "rotation",
        "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 180, 0]}]}]})");
    // Well-formed JSON with a property the parser refuses, so it fails on content, unlike a path
    // with no file behind it.
    Write("Animations/Broken.json",
          R"({"tracks": [{"property": "colour", "keys": [{"time": 0, "value": [1, 1, 1]}]}]})");
    engine = std::make_unique<Engine>(platform, root.string());
    RegisterRenderComponents();
  }
  void TearDown() override {
    // The engine goes first, while the asset directory it was given still exists.
    engine.reset();
    std::filesystem::remove_all(root);
  }
  void Write(const std::string& relative, const std::string& text) {
    // The parent directory has to exist first, since ofstream does not create directories and
    // would fail without a message.
    std::filesystem::create_directories((root / relative).parent_path());
    std::ofstream(root / relative) << text;
  }
  /// A node with a "Body" child and a started player of the given clip files.
  AnimationClipPlayer* MakePlayer(std::vector<std::string> clips) {
    Node* node = engine->GetScene().CreateNode("Car");
    engine->GetScene().CreateNode("Body", node);
    auto* player = node->AddComponent<AnimationClipPlayer>();
    player->clips = std::move(clips);
    engine->RunFrames(1);  // Start
    return player;
  }
};

// Compares component by component, so a failure names the axis. A tolerance of 0 demands equal
// values.
void ExpectNear(Vec3 a, Vec3 b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace

TEST(AnimationClip, SamplesLinearlyAndHoldsTheEnds) {
  std::string error;
  auto clip = AnimationClip::FromJson(json::parse(kBounce), "file", error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->name, "Bounce");
  EXPECT_FLOAT_EQ(clip->Duration(), 1.0f);
  const AnimationTrack& body = clip->tracks[0];
  EXPECT_EQ(body.path, "Body");
  struct Case {
    float t;
    Vec3 expected;
  };
  // Times outside the keys hold the end values. At 0.25 the sample is halfway from (0,0,0) to
  // (0,2,0), giving y = 1; at 0.75 it is halfway from (0,2,0) to (0,0,4), giving (0,1,2).
  for (const Case& c : {Case{-1.0f, {0, 0, 0}}, Case{0.25f, {0, 1, 0}}, Case{0.5f, {0, 2, 0}}, Case{0.75f, {0, 1, 2}},
                        Case{5.0f, {0, 0, 4}}})
    ExpectNear(body.Sample(c.t), c.expected);
  ExpectNear(clip->tracks[2].Sample(0.0f), {1, 1, 1});  // before the first key: held
}

TEST(AnimationClip, RefusesMalformedClipsWithThePlace) {
  struct Case {
    const char* json;
    const char* where;
  };
  const Case cases[] = {
      {R"([1, 2])", "a clip is a JSON object"},
      {R"({"name": "x"})", "tracks"},
      {R"({"tracks": [{"property": "colour", "keys": [{"time": 0, "value": [1, 1, 1]}]}]})", "tracks[0].property"},
      {R"({"tracks": [{"property": "scale", "keys": []}]})", "tracks[0].keys"},
      {R"({"tracks": [{"property": "scale", "keys": [{"time": 1, "value": [1, 1, 1]}, {"time": 0.5, "value": [1, 1, 1]}]}]})",
       "tracks[0].keys[1].time"},
      {R"({"tracks": [{"property": "scale", "keys": [{"time": -1, "value": [1, 1, 1]}]}]})", "tracks[0].keys[0].time"},
      {R"({"tracks": [{"property": "position", "keys": [{"time": 0, "value": [1, 1]}]}]})", "tracks[0].keys[0].value"},
      {R"({"tracks": [{"property": "position", "keys": [{"time": 0}]}]})", "tracks[0].keys[0]"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(AnimationClip::FromJson(json::parse(c.json), "x", error)) << c.json;
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // message begins with the place. A longer place passes too: "tracks[0].keys[0]" also accepts
    // "tracks[0].keys[0].value".
    EXPECT_EQ(error.rfind(c.where, 0), 0u) << c.json << " -> " << error;
  }
}

TEST_F(AnimationFixture, PlaysAClipOnTheNodeAndItsChildThenStopsOnTheLastKeys) {
  AnimationClipPlayer* player = MakePlayer({"Animations/Bounce"});
  Node& car = player->GetNode();
  Node& body = *car.Find("Body");
  EXPECT_FALSE(player->IsPlaying());
  ASSERT_TRUE(player->Play("Bounce"));
  EXPECT_TRUE(player->IsPlaying("Bounce"));
  // At 0.5 s the body is on its middle key, the rotation is half of 90 degrees, and the scale,
  // whose keys run from 0.25 to 0.75, is halfway from 1 to 2.
  engine->RunFrames(30);  // 0.5 s
  ExpectNear(body.GetTransform().LocalPosition(), {0.0f, 2.0f, 0.0f});
  EXPECT_NEAR(car.GetTransform().LocalEulerAngles().y, 45.0f, 0.05f);
  ExpectNear(car.GetTransform().LocalScale(), {1.5f, 1.5f, 1.5f});
  // 59 frames are about 0.983 s, just short of the clip's 1 s; two more make 61, past the end with
  // a frame to spare for rounding.
  engine->RunFrames(29);
  EXPECT_TRUE(player->IsPlaying());
  engine->RunFrames(2);
  EXPECT_FALSE(player->IsPlaying());
  ExpectNear(body.GetTransform().LocalPosition(), {0.0f, 0.0f, 4.0f});
  EXPECT_NEAR(car.GetTransform().LocalEulerAngles().y, 90.0f, 0.01f);
  ExpectNear(car.GetTransform().LocalScale(), {2.0f, 2.0f, 2.0f});

  ASSERT_TRUE(player->Play());  // the first clip is the default; it starts over
  // No frame has run since Play, so Play itself must apply the pose at time 0; the body was still
  // at z = 4 from the first run.
  ExpectNear(body.GetTransform().LocalPosition(), {0.0f, 0.0f, 0.0f});
  player->Stop();
  EXPECT_FALSE(player->IsPlaying());
}

TEST_F(AnimationFixture, LoopingClipsWrapAndTheDefaultClipIsChosenByName) {
  AnimationClipPlayer* player = MakePlayer({"Animations/Bounce", "Animations/Spin"});
  player->defaultClip = "Spin";  // named after its file: the clip has no name of its own
  ASSERT_TRUE(player->Play());
  EXPECT_TRUE(player->IsPlaying("Spin"));
  // 0.75 s wrapped by the 0.5 s duration leaves 0.25 s, half of the 180 degree turn: 90.
  engine->RunFrames(45);  // 0.75 s: once through, then half way again
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_NEAR(player->GetNode().GetTransform().LocalEulerAngles().y, 90.0f, 0.05f);
}

TEST_F(AnimationFixture, UnknownClipsAndBrokenFilesAreReported) {
  AnimationClipPlayer* player = MakePlayer({"Animations/Broken", "Animations/Missing"});
  EXPECT_FALSE(player->Play("Bounce"));
  EXPECT_FALSE(player->Play());
  EXPECT_FALSE(player->IsPlaying());
  // One error for the refused file and one for the absent one, even though Play has been called
  // twice by now.
  EXPECT_EQ(engine->Assets().ErrorCount(), 2) << engine->Assets().LastError();
  player->clips.push_back("Animations/Bounce");  // the list is read again when it changes
  EXPECT_TRUE(player->Play("Bounce"));
  EXPECT_EQ(engine->Assets().ErrorCount(), 2) << "each bad file is reported once";
}

TEST_F(AnimationFixture, DustBurstsLiveBrieflyAndReplayWithTheSeed) {
  // Builds a separate platform and engine for each call, so the seed is the only thing that
  // differs between runs. It returns the particle positions ten frames after Play.
  auto run = [](uint64_t seed) {
    HeadlessConfig config;
    config.seed = seed;
    HeadlessPlatform p(config);
    Engine e(p, "assets");
    Node* node = e.GetScene().CreateNode("Puff");
    node->GetTransform().SetPosition({1.0f, 0.0f, 2.0f});
    auto* burst = node->AddComponent<ParticleBurst>();
    e.RunFrames(1);
    burst->Play();
    EXPECT_EQ(burst->Particles().size(), 14u) << "the dust preset's own count";
    e.RunFrames(10);
    EXPECT_TRUE(burst->IsPlaying());
    std::vector<Vec3> at;
    for (const Particle& q : burst->Particles()) at.push_back(q.position);
    e.RunFrames(60);  // one second: longer than any puff lives
    EXPECT_FALSE(burst->IsPlaying());
    return at;
  };
  const std::vector<Vec3> a = run(7), b = run(7), c = run(8);
  ASSERT_EQ(a.size(), b.size());
  // Zero tolerance: the same seed must reproduce the positions exactly, not just closely.
  for (size_t i = 0; i < a.size(); ++i) ExpectNear(a[i], b[i], 0.0f);
  EXPECT_NE(a[0], c[0]) << "another seed, another puff";
}

TEST_F(AnimationFixture, BurstsThrowAlongTheirNodesUpAndLocalSpaceOnesMoveWithIt) {
  Node* camera = engine->GetScene().CreateNode("Camera");
  camera->GetTransform().SetPosition({20.0f, 0.0f, 0.0f});
  camera->GetTransform().SetEulerAngles({90.0f, 0.0f, 0.0f});  // looking down: its up is world +z
  // Both bursts are children of the camera with no offset of their own, so they share its position
  // and rotation and differ only in localSpace.
  auto make = [&](const char* name, bool localSpace) {
    auto* b = engine->GetScene().CreateNode(name, camera)->AddComponent<ParticleBurst>();
    b->preset = "confetti";
    b->localSpace = localSpace;
    b->count = 40;
    return b;
  };
  ParticleBurst* local = make("Local", true);
  ParticleBurst* world = make("World", false);
  engine->RunFrames(1);
  local->Play();
  world->Play();
  // Averaging evens out the random spread of single particles. The burst must still have live
  // particles whenever this is called, because an empty one would divide by zero.
  auto mean = [](const ParticleBurst* b, auto value) {
    Vec3 sum(0.0f);
    for (const Particle& p : b->Particles()) sum += value(p);
    return sum / static_cast<float>(b->Particles().size());
  };
  auto velocity = [](const Particle& p) { return p.velocity; };
  auto position = [](const Particle& p) { return p.position; };

  // Sampled soon after the throw, while the upward speed still outweighs the fall.
  engine->RunFrames(3);
  EXPECT_GT(mean(world, velocity).z, 2.0f) << "thrown along the node's up, in the world";
  EXPECT_GT(mean(local, velocity).y, 2.0f) << "thrown along +y of the node's own space";
  // The same place reads as x = 20 in world space and x = 0 relative to the node; the tolerance
  // leaves room for the spread.
  EXPECT_NEAR(mean(world, position).x, 20.0f, 1.5f);
  EXPECT_NEAR(mean(local, position).x, 0.0f, 1.5f);

  engine->RunFrames(60);
  EXPECT_LT(mean(world, velocity).y, -0.5f) << "falling down the world";
  EXPECT_LT(mean(local, velocity).y, -0.5f) << "falling down the node (down the screen of a top-down camera)";

  camera->GetTransform().SetPosition({50.0f, 0.0f, 0.0f});
  engine->RunFrames(1);
  EXPECT_NEAR(mean(world, position).x, 20.0f, 1.5f) << "world particles stay where they were thrown";
  // Local particles are stored relative to the node, so their mean has to go through its transform
  // before it can be compared with the camera's new world position.
  const Vec3 drawnAt = local->GetTransform().TransformPoint(mean(local, position));
  EXPECT_NEAR(drawnAt.x, 50.0f, 1.5f) << "node-space particles go with the node";
}

TEST_F(AnimationFixture, TemplatesConfigureBurstsAndPlayers) {
  // No frame is run after this, so the checks below require playOnEnable to have started both
  // components by the time Instantiate returns. The "Body" child is there for Bounce's position
  // track to find.
  Node* node = Instantiate(*engine, json::parse(R"({"name": "Car", "children": [{"name": "Body"}],
      "components": [{"type": "AnimationClipPlayer", "clips": ["Animations/Bounce"], "playOnEnable": true},
                     {"type": "ParticleBurst", "preset": "confetti", "count": 12, "playOnEnable": true}]})"));
  EXPECT_EQ(engine->Assets().ErrorCount(), 0) << engine->Assets().LastError();
  auto* player = node->GetComponent<AnimationClipPlayer>();
  auto* burst = node->GetComponent<ParticleBurst>();
  ASSERT_TRUE(player && burst);
  EXPECT_TRUE(player->IsPlaying("Bounce"));
  EXPECT_EQ(burst->Preset(), ParticlePreset::Confetti);
  // The template's count wins over the preset's own number.
  EXPECT_EQ(burst->Particles().size(), 12u);
}
