// The small scene effects on a bare engine, built from templates as scenes and pages carry them:
// UIZoom's endless pulse and plane's steady drift towards -z, at more than one frame rate.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/headless/headless_platform.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/scene_loading.h"
#include "engine/scene/node.h"
#include "game/app/game_components.h"

namespace {

struct Bare {
  explicit Bare(float frameTime) : platform(Config(frameTime)), engine(platform, UNPARK_SOURCE_DIR "/assets") {
    RegisterGameComponents();
  }
  static engine::HeadlessConfig Config(float frameTime) {
    engine::HeadlessConfig config;
    config.frameTime = frameTime;
    config.dataDirectory = "";
    return config;
  }
  engine::HeadlessPlatform platform;
  engine::Engine engine;
};

TEST(UIZoom, PulsesBetweenItsScaleAndTheTopForEver) {
  Bare bare(1.0f / 60.0f);
  engine::Node* badge = engine::Instantiate(
      bare.engine, nlohmann::json::parse(R"({"name": "Badge", "components": [{"type": "UIZoom"}]})"));
  // The defaults: +0.1 at the top, 0.5 s up and 0.5 s down, OutQuad. The first frame starts it
  // and already counts.
  struct Sample {
    int frame;
    float scale;
  };
  const std::vector<Sample> samples = {
      {15, 1.075f},  // half way up: OutQuad has covered three quarters
      {30, 1.1f},    // the top
      {60, 1.0f},    // back at rest
      {90, 1.1f},    // and again, for ever
      {600, 1.0f},
  };
  int frame = 0;
  for (const Sample& s : samples) {
    bare.engine.RunFrames(s.frame - frame);
    frame = s.frame;
    const engine::Vec3 scale = badge->GetTransform().LocalScale();
    EXPECT_NEAR(scale.x, s.scale, 1e-3f) << "frame " << s.frame;
    EXPECT_NEAR(scale.y, s.scale, 1e-3f) << "frame " << s.frame;
    EXPECT_NEAR(scale.z, s.scale, 1e-3f) << "frame " << s.frame;
  }
}

TEST(UIZoom, RidesOnTheScaleItStartsWith) {
  Bare bare(1.0f / 60.0f);
  engine::Node* big = engine::Instantiate(bare.engine, nlohmann::json::parse(R"({
      "transform": {"scale": [2, 2, 2]},
      "components": [{"type": "UIZoom", "value": 0.5, "time": 0.25}]})"));
  bare.engine.RunFrames(15);
  EXPECT_NEAR(big->GetTransform().LocalScale().x, 2.5f, 1e-3f);
  bare.engine.RunFrames(15);
  EXPECT_NEAR(big->GetTransform().LocalScale().x, 2.0f, 1e-3f);
}

TEST(Plane, DriftsTowardsMinusZAtItsSpeedWhateverTheFrameRate) {
  struct Case {
    float frameTime;
    const char* tree;
    float perSecond;
  };
  const std::vector<Case> cases = {
      {1.0f / 60.0f, R"({"transform": {"position": [3, 1, 2]}, "components": [{"type": "plane"}]})", 0.1f},
      {1.0f / 20.0f, R"({"transform": {"position": [3, 1, 2]}, "components": [{"type": "plane"}]})", 0.1f},
      {1.0f / 30.0f,
       R"({"transform": {"position": [3, 1, 2]}, "components": [{"type": "plane", "m_ForwardSpeeed": 2.5}]})", 2.5f},
  };
  for (const Case& c : cases) {
    Bare bare(c.frameTime);
    engine::Node* boat = engine::Instantiate(bare.engine, nlohmann::json::parse(c.tree));
    const int frames = static_cast<int>(4.0f / c.frameTime + 0.5f);  // four seconds
    bare.engine.RunFrames(frames);
    const engine::Vec3 p = boat->GetTransform().Position();
    EXPECT_FLOAT_EQ(p.x, 3.0f);
    EXPECT_FLOAT_EQ(p.y, 1.0f);
    EXPECT_NEAR(p.z, 2.0f - 4.0f * c.perSecond, 1e-4f) << "frame time " << c.frameTime;
  }
}

}  // namespace
