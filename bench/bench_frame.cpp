// One headless Engine::Frame() with N nodes on a grid, each with a box collider; every tenth is a
// rigid-body trigger sliding to and fro over its neighbours, so trigger pairs start, stay and end
// all the time. per_node (seconds) staying flat as N grows is what shows the cost is linear.
//
// Frames are 1/60 s and physics steps 0.02 s, so five frames in six run a step; the numbers are
// per frame, steps averaged in.

#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene.h"

using namespace engine;

namespace {

long triggerEvents = 0;

/// Slides its node along x around its home cell, turning a little, every frame.
class Slider : public Component {
 public:
  Slider(Vec3 home, float phase) : home_(home), phase_(phase) {}
  void Update() override {
    const float t = static_cast<float>(GetEngine().GetTime().time) * 2.0f + phase_;
    GetTransform().SetLocalPosition(home_ + Vec3(1.6f * std::sin(t), 0.0f, 0.0f));
    GetTransform().SetLocalEulerAngles({0.0f, 10.0f * std::sin(0.5f * t), 0.0f});
  }
  void OnTriggerEnter(Collider&) override { ++triggerEvents; }
  void OnTriggerStay(Collider&) override { ++triggerEvents; }
  void OnTriggerExit(Collider&) override { ++triggerEvents; }

 private:
  Vec3 home_;
  float phase_;
};

void BM_Frame(benchmark::State& state) {
  SetLogQuiet(true);
  HeadlessPlatform platform;
  Engine engine(platform, "assets");
  Scene& scene = engine.GetScene();
  const int count = static_cast<int>(state.range(0));
  // A lot ten cars wide and count / 10 rows long, the sliding trigger in the middle of each row:
  // every trigger has the same neighbourhood at every N, so only N changes between the runs.
  const int columns = 10;
  for (int i = 0; i < count; ++i) {
    // Cars are 2 x 2 on a pitch of 3: a sliding trigger reaches half a cell into each neighbour.
    const Vec3 home{3.0f * static_cast<float>(i % columns), 0.0f, 3.0f * static_cast<float>(i / columns)};
    Node* node = scene.CreateNode("N" + std::to_string(i));
    node->GetTransform().SetLocalPosition(home);
    auto* box = node->AddComponent<BoxCollider>();
    box->size = {2.0f, 1.0f, 2.0f};
    if (i % columns == 5) {
      box->isTrigger = true;
      node->AddComponent<Rigidbody>();
      node->AddComponent<Slider>(home, 0.37f * static_cast<float>(i));
    }
  }
  engine.RunFrames(10);

  triggerEvents = 0;
  long contacts = 0;
  for (auto _ : state) {
    engine.Frame();
    contacts += engine.Physics().ContactCount();
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["nodes"] = count;
  state.counters["per_node"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["contacts"] = static_cast<double>(contacts) / frames;
  state.counters["events"] = static_cast<double>(triggerEvents) / frames;
}

}  // namespace

BENCHMARK(BM_Frame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
