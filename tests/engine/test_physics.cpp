// Physics: which pairs raise trigger events and on which steps, oriented-box overlap, ray casts,
// pointer presses through a camera, callbacks that tear down the other side, and a replay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/physics/broadphase.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/runtime/camera.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene.h"

using namespace engine;

namespace {

using Log = std::vector<std::string>;

/// Writes "<node>.<Event>(<other node>)@<step>" for trigger events and "<node>.<Hook>" for
/// pointer hooks.
class Recorder : public Component {
 public:
  explicit Recorder(Log* log) : log_(log) {}
  void OnTriggerEnter(Collider& other) override {
    Note("Enter", other);
    if (onEnter) onEnter(other);
  }
  void OnTriggerStay(Collider& other) override { Note("Stay", other); }
  void OnTriggerExit(Collider& other) override { Note("Exit", other); }
  void OnMouseDown() override { log_->push_back(GetNode().Name() + ".Down"); }
  void OnMouseDrag() override { log_->push_back(GetNode().Name() + ".Drag"); }
  void OnMouseUp() override { log_->push_back(GetNode().Name() + ".Up"); }
  std::function<void(Collider&)> onEnter;

 private:
  void Note(const char* event, Collider& other) {
    log_->push_back(GetNode().Name() + "." + event + "(" + other.GetNode().Name() + ")@" +
                    std::to_string(GetEngine().Physics().StepCount()));
  }
  Log* log_;
};

struct BoxDef {
  Vec3 position{0.0f};
  bool trigger = false;
  bool rigid = false;
  Vec3 size{1.0f};
  Vec3 euler{0.0f};
  Node* parent = nullptr;
};

Node* MakeBox(Scene& scene, Log& log, const std::string& name, const BoxDef& def) {
  Node* n = scene.CreateNode(name, def.parent);
  n->GetTransform().SetLocalPosition(def.position);
  n->GetTransform().SetLocalEulerAngles(def.euler);
  auto* box = n->AddComponent<BoxCollider>();
  box->isTrigger = def.trigger;
  box->size = def.size;
  if (def.rigid) n->AddComponent<Rigidbody>();
  n->AddComponent<Recorder>(&log);
  return n;
}

class PhysicsTest : public ::testing::Test {
 protected:
  Node* Box(const std::string& name, const BoxDef& def) { return MakeBox(scene, log, name, def); }
  /// Runs frames until the given number of fixed steps has passed (60 Hz frames: 5 steps in 6).
  void RunSteps(int steps) {
    const long target = physics.StepCount() + steps;
    while (physics.StepCount() < target) engine.Frame();
  }
  void Clear() {
    for (Node* root : scene.Roots()) scene.Destroy(root);
    engine.Frame();
    log.clear();
  }
  int CountPrefix(const std::string& prefix) const {
    int n = 0;
    for (const auto& line : log) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }

  HeadlessPlatform platform;
  Engine engine{platform, "assets"};
  Scene& scene = engine.GetScene();
  PhysicsWorld& physics = engine.Physics();
  Log log;
};

/// What A and B hear over two steps of touching, starting after step s.
Log TouchTwoSteps(long s) {
  const std::string first = "@" + std::to_string(s + 1), second = "@" + std::to_string(s + 2);
  return {"A.Enter(B)" + first, "B.Enter(A)" + first, "A.Stay(B)" + first,
          "B.Stay(A)" + first,  "A.Stay(B)" + second, "B.Stay(A)" + second};
}

}  // namespace

TEST_F(PhysicsTest, WhichPairsRaiseEvents) {
  enum class Layout { Siblings, RigidbodyOnBsParent, BChildOfA, SameNode };
  enum class Off { Nothing, BCollider, BRigidbody };
  struct Case {
    const char* name;
    bool aTrigger, aRigid, bTrigger, bRigid;
    Layout layout;
    Off off;
    bool events;
  };
  const Case cases[] = {
      {"trigger meets a rigid body", true, false, false, true, Layout::Siblings, Off::Nothing, true},
      {"rigid trigger meets a plain solid", true, true, false, false, Layout::Siblings, Off::Nothing, true},
      {"two triggers, one rigid", true, false, true, true, Layout::Siblings, Off::Nothing, true},
      {"rigid body on an ancestor", true, false, false, false, Layout::RigidbodyOnBsParent, Off::Nothing, true},
      {"two rigid solids", false, true, false, true, Layout::Siblings, Off::Nothing, false},
      {"two triggers, no rigid body", true, false, true, false, Layout::Siblings, Off::Nothing, false},
      {"disabled collider", true, true, false, true, Layout::Siblings, Off::BCollider, false},
      {"disabled rigid body", true, false, false, true, Layout::Siblings, Off::BRigidbody, false},
      {"child of the other", true, true, false, true, Layout::BChildOfA, Off::Nothing, false},
      {"two colliders on one node", true, true, false, false, Layout::SameNode, Off::Nothing, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* a = Box("A", {.position = {0, 0, 0}, .trigger = c.aTrigger, .rigid = c.aRigid});
    Node* b = nullptr;
    if (c.layout == Layout::SameNode) {
      a->AddComponent<BoxCollider>()->isTrigger = c.bTrigger;
    } else {
      Node* parent = c.layout == Layout::BChildOfA ? a : nullptr;
      if (c.layout == Layout::RigidbodyOnBsParent) {
        parent = scene.CreateNode("Holder");
        parent->AddComponent<Rigidbody>();
      }
      b = Box("B", {.position = {0.5f, 0, 0}, .trigger = c.bTrigger, .rigid = c.bRigid, .parent = parent});
    }
    if (c.off == Off::BCollider) b->GetComponent<BoxCollider>()->SetEnabled(false);
    if (c.off == Off::BRigidbody) b->GetComponent<Rigidbody>()->SetEnabled(false);
    const long s = physics.StepCount();
    RunSteps(2);
    EXPECT_EQ(log, c.events ? TouchTwoSteps(s) : Log{});
    Clear();
  }
}

TEST_F(PhysicsTest, EnterThenStayEveryStepThenExit) {
  Box("Gate", {.trigger = true});
  Node* car = Box("Car", {.position = {5, 0, 0}, .rigid = true});
  engine.RunFrames(6);
  EXPECT_EQ(physics.StepCount(), 5);
  EXPECT_TRUE(log.empty());

  car->GetTransform().SetLocalPosition({0.5f, 0, 0});
  engine.RunFrames(60);  // one second: 50 steps, not 60 frames
  ASSERT_EQ(physics.StepCount(), 55);
  EXPECT_EQ(Log(log.begin(), log.begin() + 4),
            (Log{"Gate.Enter(Car)@6", "Car.Enter(Gate)@6", "Gate.Stay(Car)@6", "Car.Stay(Gate)@6"}));
  EXPECT_EQ(CountPrefix("Gate.Enter"), 1);
  EXPECT_EQ(CountPrefix("Gate.Stay(Car)"), 50);
  EXPECT_EQ(CountPrefix("Car.Stay(Gate)"), 50);
  EXPECT_EQ(log.back(), "Car.Stay(Gate)@55");
  EXPECT_EQ(physics.ContactCount(), 1);

  log.clear();
  car->GetTransform().SetLocalPosition({1.0f, 0, 0});  // faces touching: no longer overlapping
  RunSteps(1);
  EXPECT_EQ(log, (Log{"Gate.Exit(Car)@56", "Car.Exit(Gate)@56"}));
  RunSteps(3);
  EXPECT_EQ(log.size(), 2u);
  EXPECT_EQ(physics.ContactCount(), 0);
}

TEST_F(PhysicsTest, OrientedBoxOverlap) {
  // A is a rigid trigger at the origin, B a unit solid. sqrt(2) = 1.414: two cubes turned 45
  // degrees about crossing axes meet edge to edge at that height.
  struct Case {
    const char* name;
    Vec3 aEuler, aSize, aCenter, aScale, bPosition, bEuler;
    bool overlap;
  };
  const Vec3 o{0.0f}, one{1.0f};
  const Case cases[] = {
      {"faces touching", o, one, o, one, {1, 0, 0}, o, false},
      {"faces just inside", o, one, o, one, {0.999f, 0, 0}, o, true},
      // Cars turned a quarter sit on whole cells too; the turn must not make touching boxes meet.
      {"yawed 90, faces touching", {0, 90, 0}, {2, 1, 1}, o, one, {1, 0, 0}, o, false},
      {"yawed 90, faces just inside", {0, 90, 0}, {2, 1, 1}, o, one, {0.999f, 0, 0}, o, true},
      {"long box, unturned, misses", o, {4, 1, 0.5f}, o, one, {0, 0, 1.5f}, o, false},
      {"long box yawed 90 reaches", {0, 90, 0}, {4, 1, 0.5f}, o, one, {0, 0, 1.5f}, o, true},
      {"yawed 45, corner reaches", {0, 45, 0}, one, o, one, {1.2f, 0, 0}, o, true},
      {"bounds overlap, boxes do not", {0, 45, 0}, one, o, one, {1.1f, 0, 1.1f}, o, false},
      {"crossed edges a gap apart", {45, 0, 0}, one, o, one, {0, 1.464f, 0}, {0, 0, 45}, false},
      {"crossed edges overlapping", {45, 0, 0}, one, o, one, {0, 1.364f, 0}, {0, 0, 45}, true},
      {"scaled box reaches", o, one, o, {3, 1, 1}, {1.9f, 0, 0}, o, true},
      {"scaled box touching", o, one, o, {3, 1, 1}, {2, 0, 0}, o, false},
      {"offset centre turns with the node", {0, 90, 0}, one, {0, 0, 2}, one, {2, 0, 0}, o, true},
      {"offset centre, unturned spot empty", {0, 90, 0}, one, {0, 0, 2}, one, {0, 0, 2}, o, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* a = Box("A", {.trigger = true, .rigid = true, .size = c.aSize, .euler = c.aEuler});
    a->GetComponent<BoxCollider>()->center = c.aCenter;
    a->GetTransform().SetLocalScale(c.aScale);
    Box("B", {.position = c.bPosition, .euler = c.bEuler});
    RunSteps(1);
    EXPECT_EQ(CountPrefix("A.Enter(B)"), c.overlap ? 1 : 0);
    Clear();
  }
}

namespace {
std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
  std::vector<std::string> out;
  for (const auto& h : hits) out.push_back(h.collider->GetNode().Name());
  return out;
}
bool Near(Vec3 a, Vec3 b) { return glm::length(a - b) < 1e-4f; }
}  // namespace

TEST_F(PhysicsTest, RaycastOrderNearestAndFilters) {
  Node* far = Box("Far", {.position = {0, 0, 10}});
  Box("Near", {.position = {0, 0, 5}});
  Box("Trigger", {.position = {0, 0, 7}, .trigger = true});
  Box("Skip", {.position = {0, 0, 3}})->SetLayer(kIgnoreRaycastLayer);
  Box("Around", {.size = Vec3(2.0f)});  // holds the ray's origin
  Box("Off", {.position = {0, 0, 8}})->GetComponent<BoxCollider>()->SetEnabled(false);
  Box("Beside", {.position = {3, 0, 6}});
  const Ray ray{{0, 0, 0}, {0, 0, 1}};

  EXPECT_EQ(Names(physics.RaycastAll(ray)), (std::vector<std::string>{"Far", "Near", "Trigger"}));
  const auto nearest = physics.Raycast(ray);
  ASSERT_TRUE(nearest);
  EXPECT_EQ(nearest->collider->GetNode().Name(), "Near");
  EXPECT_FLOAT_EQ(nearest->distance, 4.5f);
  EXPECT_TRUE(Near(nearest->point, {0, 0, 4.5f}));
  EXPECT_TRUE(Near(nearest->normal, {0, 0, -1}));

  EXPECT_EQ(physics.Raycast(ray, kUnlimitedDistance, kAllLayersMask)->collider->GetNode().Name(), "Skip");
  EXPECT_FALSE(physics.Raycast(ray, 4.0f));
  EXPECT_TRUE(physics.RaycastAll(ray, kUnlimitedDistance, 1u << 5).empty());
  far->SetLayer(5);
  EXPECT_EQ(Names(physics.RaycastAll(ray, kUnlimitedDistance, 1u << 5)), (std::vector<std::string>{"Far"}));
  // The order is the order colliders became active: re-enabling moves one to the end.
  far->GetComponent<BoxCollider>()->SetEnabled(false);
  far->GetComponent<BoxCollider>()->SetEnabled(true);
  EXPECT_EQ(Names(physics.RaycastAll(ray)), (std::vector<std::string>{"Near", "Trigger", "Far"}));
  // A direction that is not unit length still measures in world units.
  EXPECT_FLOAT_EQ(physics.Raycast({{0, 0, 0}, {0, 0, 2}})->distance, 4.5f);
}

TEST_F(PhysicsTest, RaycastAgainstTurnedAndScaledBoxes) {
  struct Case {
    const char* name;
    Vec3 euler, scale;
    Ray ray;
    float maxDistance;
    float expected;  // negative: no hit
  };
  const Vec3 o{0.0f}, one{1.0f}, toZ{0, 0, 1};
  const Case cases[] = {
      {"straight on", o, one, {o, toZ}, 100, 4.5f},
      {"yawed 45: the edge comes first", {0, 45, 0}, one, {o, toZ}, 100, 5.0f - std::sqrt(0.5f)},
      {"scaled 4 along z", o, {1, 1, 4}, {o, toZ}, 100, 3.0f},
      {"from the side", o, one, {{-5, 0, 5}, {1, 0, 0}}, 100, 4.5f},
      {"passing beside", o, one, {{0.6f, 0, 0}, toZ}, 100, -1},
      {"box behind", o, one, {o, {0, 0, -1}}, 100, -1},
      {"origin inside", o, one, {{0, 0, 5}, toZ}, 100, -1},
      {"origin on the surface", o, one, {{0, 0, 4.5f}, toZ}, 100, -1},
      {"too short", o, one, {o, toZ}, 4.0f, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* n = Box("Box", {.position = {0, 0, 5}, .euler = c.euler});
    n->GetTransform().SetLocalScale(c.scale);
    const auto hits = physics.RaycastAll(c.ray, c.maxDistance);
    if (c.expected < 0) {
      EXPECT_TRUE(hits.empty());
    } else {
      ASSERT_EQ(hits.size(), 1u);
      EXPECT_NEAR(hits[0].distance, c.expected, 1e-4f);
      EXPECT_TRUE(Near(hits[0].point, c.ray.At(c.expected)));
    }
    Clear();
  }
}

TEST_F(PhysicsTest, CallbackThatTearsDownTheOtherSide) {
  // Gate meets Car and Walker in the same step; on meeting Car it takes Car out of the world.
  // Car's pair is dropped without an exit; Walker's pair goes on untouched.
  enum class Action { DestroyNode, DeactivateNode, DisableCollider, DestroyCollider };
  const Action actions[] = {Action::DestroyNode, Action::DeactivateNode, Action::DisableCollider,
                            Action::DestroyCollider};
  for (const Action action : actions) {
    SCOPED_TRACE(static_cast<int>(action));
    Node* gate = Box("Gate", {.trigger = true, .rigid = true});
    Node* car = Box("Car", {.position = {0.5f, 0, 0}});
    Box("Walker", {.position = {-0.5f, 0, 0}});
    bool done = false;
    gate->GetComponent<Recorder>()->onEnter = [&](Collider& other) {
      if (done || other.GetNode().Name() != "Car") return;
      done = true;
      switch (action) {
        case Action::DestroyNode:
          scene.Destroy(&other.GetNode());
          break;
        case Action::DeactivateNode:
          other.GetNode().SetActive(false);
          break;
        case Action::DisableCollider:
          other.SetEnabled(false);
          break;
        case Action::DestroyCollider:
          scene.Destroy(&other);
          break;
      }
    };
    RunSteps(2);
    const std::string first = "@" + std::to_string(physics.StepCount() - 1);
    const std::string second = "@" + std::to_string(physics.StepCount());
    EXPECT_EQ(log, (Log{"Gate.Enter(Car)" + first, "Gate.Enter(Walker)" + first, "Walker.Enter(Gate)" + first,
                        "Gate.Stay(Walker)" + first, "Walker.Stay(Gate)" + first, "Gate.Stay(Walker)" + second,
                        "Walker.Stay(Gate)" + second}));
    EXPECT_EQ(physics.ContactCount(), 1);
    EXPECT_EQ(physics.ColliderCount(), 2);
    // Brought back, the car starts afresh with an enter.
    if (action == Action::DeactivateNode || action == Action::DisableCollider) {
      log.clear();
      car->SetActive(true);
      car->GetComponent<BoxCollider>()->SetEnabled(true);
      RunSteps(1);
      EXPECT_EQ(CountPrefix("Gate.Enter(Car)"), 1);
      EXPECT_EQ(CountPrefix("Car.Enter(Gate)"), 1);
    }
    Clear();
  }
}

TEST_F(PhysicsTest, ChangesMadeByCallbacksCountFromTheNextStep) {
  Node* gate = Box("Gate", {.trigger = true, .rigid = true});
  Node* car = Box("Car", {.position = {0.5f, 0, 0}});
  gate->GetComponent<Recorder>()->onEnter = [&](Collider& other) {
    if (&other.GetNode() != car) return;
    car->GetTransform().SetLocalPosition({5, 0, 0});
    Box("Late", {.position = {-0.5f, 0, 0}});
  };
  RunSteps(2);
  EXPECT_EQ(log, (Log{"Gate.Enter(Car)@1", "Car.Enter(Gate)@1", "Gate.Stay(Car)@1", "Car.Stay(Gate)@1",
                      "Gate.Exit(Car)@2", "Car.Exit(Gate)@2", "Gate.Enter(Late)@2", "Late.Enter(Gate)@2",
                      "Gate.Stay(Late)@2", "Late.Stay(Gate)@2"}));
}

TEST_F(PhysicsTest, PointerPressThroughACameraLookingDown) {
  Node* eye = scene.CreateNode("Camera");
  eye->GetTransform().SetLocalPosition({0, 10, 0});
  eye->GetTransform().SetLocalEulerAngles({90, 0, 0});
  Camera* camera = eye->AddComponent<Camera>();
  Box("Centre", {.size = {2, 1, 2}});
  Box("Right", {.position = {3, 0, 0}});
  Box("Hidden", {.position = {0, 0, -3}})->SetLayer(kIgnoreRaycastLayer);
  auto screen = [&](Vec3 world) {
    const Vec3 s = camera->WorldToScreenPoint(world);
    return Vec2(s.x, s.y);
  };
  auto press = [&](Vec3 world) {
    platform.QueuePointerDown(screen(world));
    engine.Frame();
    engine.Frame();
    platform.QueuePointerUp(screen(world));
    engine.Frame();
  };
  press({0, 0.5f, 0});
  EXPECT_EQ(log, (Log{"Centre.Down", "Centre.Drag", "Centre.Up"}));
  log.clear();
  press({3, 0.5f, 0});
  EXPECT_EQ(log, (Log{"Right.Down", "Right.Drag", "Right.Up"}));
  log.clear();
  press({0, 0.5f, -3});  // ignore-raycast layer
  press({-4, 0.5f, 4});  // empty ground
  EXPECT_TRUE(log.empty());
}

TEST(Broadphase, FindsExactlyTheBruteForcePairs) {
  // Boxes from a fixed generator: small ones spanning cell borders (negative coordinates too),
  // a few covering many cells, some touching exactly, a third of them triggers.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  std::vector<BroadphaseProxy> proxies;
  for (int i = 0; i < 400; ++i) {
    const Vec3 centre{next() * 60.0f - 30.0f, next() * 2.0f, next() * 60.0f - 30.0f};
    const float side = i % 50 == 0 ? 40.0f : 0.5f + next() * 5.0f;
    const Vec3 half = Vec3(side, 1.0f, side * (0.5f + next())) * 0.5f;
    proxies.push_back({centre - half, centre + half, i % 3 == 0});
  }
  proxies.push_back({{0, 0, 0}, {1, 1, 1}, true});  // touching at x = 1: not a pair
  proxies.push_back({{1, 0, 0}, {2, 1, 1}, false});

  std::vector<std::pair<int, int>> expected;
  for (int i = 0; i < static_cast<int>(proxies.size()); ++i)
    for (int j = i + 1; j < static_cast<int>(proxies.size()); ++j) {
      const BroadphaseProxy &a = proxies[static_cast<size_t>(i)], &b = proxies[static_cast<size_t>(j)];
      if ((a.trigger || b.trigger) && glm::all(glm::lessThan(a.min, b.max)) && glm::all(glm::lessThan(b.min, a.max)))
        expected.emplace_back(i, j);
    }
  ASSERT_GT(expected.size(), 100u);

  // At 50 units a cell holds even the largest boxes, so the large list stays empty.
  for (const float cell : {0.5f, 4.0f, 50.0f}) {
    SCOPED_TRACE(cell);
    BroadphaseGrid grid;
    grid.SetCellSize(cell);
    std::vector<std::pair<int, int>> found;
    grid.FindPairs(proxies, found);
    EXPECT_EQ(grid.LargeCount() > 0, cell < 50.0f);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);  // sorted and equal: nothing missed, nothing twice
  }
}

namespace {

/// Moves its node along a fixed figure, from the frame count alone.
class Wander : public Component {
 public:
  Wander(Vec3 home, float speed) : home_(home), speed_(speed) {}
  void Update() override {
    const float t = static_cast<float>(GetEngine().GetTime().frameCount) * 0.02f * speed_;
    GetTransform().SetLocalPosition(home_ + Vec3(2.0f * std::sin(t), 0.0f, 1.5f * std::cos(1.3f * t)));
    GetTransform().SetLocalEulerAngles({0.0f, 40.0f * t, 0.0f});
  }

 private:
  Vec3 home_;
  float speed_;
};

Log ScriptedRun() {
  HeadlessPlatform platform;
  Engine engine(platform, "assets");
  Scene& scene = engine.GetScene();
  Log log;
  std::vector<Node*> nodes;
  for (int i = 0; i < 16; ++i) {
    const Vec3 home{static_cast<float>(i % 4) * 1.5f, 0.0f, static_cast<float>(i / 4) * 1.5f};
    Node* n = MakeBox(scene, log, "N" + std::to_string(i),
                      {.position = home, .trigger = i % 3 == 0, .rigid = i % 2 == 0, .size = {1.0f, 1.0f, 0.6f}});
    n->AddComponent<Wander>(home, 1.0f + 0.1f * static_cast<float>(i));
    nodes.push_back(n);
  }
  for (int frame = 0; frame < 240; ++frame) {
    if (frame == 60) scene.Destroy(nodes[4]);
    if (frame == 90) nodes[7]->SetActive(false);
    if (frame == 150) nodes[7]->SetActive(true);
    engine.Frame();
  }
  return log;
}

}  // namespace

TEST(PhysicsDeterminism, SameScriptSameEvents) {
  const Log first = ScriptedRun();
  const Log second = ScriptedRun();
  auto count = [&first](const char* event) {
    int n = 0;
    for (const auto& line : first) n += line.find(event) != std::string::npos ? 1 : 0;
    return n;
  };
  EXPECT_GT(count(".Enter("), 10);
  EXPECT_GT(count(".Exit("), 10);
  EXPECT_EQ(first, second);
}

namespace {

/// Notes, per step, every pair it hears a stay of, as "lower id name|other name".
class StayLog : public Component {
 public:
  explicit StayLog(std::vector<std::string>* stays) : stays_(stays) {}
  void OnTriggerStay(Collider& other) override {
    const std::string a = GetNode().Name(), b = other.GetNode().Name();
    stays_->push_back(a < b ? a + "|" + b : b + "|" + a);
  }

 private:
  std::vector<std::string>* stays_;
};

/// Moves its node to and fro along x, from the frame count alone.
class Sway : public Component {
 public:
  Sway(Vec3 home, float phase) : home_(home), phase_(phase) {}
  void Update() override {
    const float t = static_cast<float>(GetEngine().GetTime().frameCount) * 0.05f + phase_;
    GetTransform().SetLocalPosition(home_ + Vec3(1.7f * std::sin(t), 0.0f, 0.0f));
  }

 private:
  Vec3 home_;
  float phase_;
};

bool HasRigidbodyAbove(const Node& node) {
  for (const Node* n = &node; n; n = n->Parent())
    for (const Rigidbody* r : n->GetComponents<Rigidbody>())
      if (r->IsActiveAndEnabled()) return true;
  return false;
}

/// What a step that tested every collider against every other would find now: the pairs that
/// raise events, each named once ("a|b", names in order), sorted.
std::vector<std::string> EveryPairTested(Scene& scene) {
  std::vector<BoxCollider*> all;
  for (Node* root : scene.Roots())
    for (BoxCollider* c : root->GetComponentsInChildren<BoxCollider>())
      if (c->IsActiveAndEnabled()) all.push_back(c);
  std::vector<std::string> pairs;
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size(); ++j) {
      const BoxCollider &p = *all[i], &q = *all[j];
      const Node &a = p.GetNode(), &b = q.GetNode();
      if (!(p.isTrigger || q.isTrigger) || a.IsChildOf(b) || b.IsChildOf(a)) continue;
      if (!HasRigidbodyAbove(a) && !HasRigidbodyAbove(b)) continue;
      const OrientedBox x = p.WorldBox(), y = q.WorldBox();
      const Vec3 hx = AabbHalfExtents(x), hy = AabbHalfExtents(y);
      const BroadphaseProxy bx{x.center - hx, x.center + hx, p.isTrigger},
          by{y.center - hy, y.center + hy, q.isTrigger};
      if (!BoundsOverlap(bx, by) || !Overlaps(x, y)) continue;
      pairs.push_back(a.Name() < b.Name() ? a.Name() + "|" + b.Name() : b.Name() + "|" + a.Name());
    }
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

}  // namespace

TEST(PhysicsAtRest, EveryStepFindsWhatTestingEveryPairWouldFind) {
  // A lot of still boxes (solids and triggers, some under rigid bodies) with swaying rigid
  // triggers among them, a parent that carries a child collider, a ground trigger too large for
  // the grid, and changes that come without a move of their own: a rigid body switched on and
  // off, colliders disabled and destroyed, a still box taken under a swaying parent, a box
  // reshaped, the grid's cell size changed. Each step's stays must be the pairs a full test of
  // every collider finds at that moment.
  HeadlessPlatform platform;
  Engine engine(platform, "assets");
  Scene& scene = engine.GetScene();
  std::vector<std::string> stays;
  auto box = [&](const std::string& name, Vec3 at, Vec3 size, bool trigger, bool rigid, Node* parent = nullptr) {
    Node* n = scene.CreateNode(name, parent);
    n->GetTransform().SetLocalPosition(at);
    auto* c = n->AddComponent<BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
    if (rigid) n->AddComponent<Rigidbody>();
    n->AddComponent<StayLog>(&stays);
    return n;
  };
  std::vector<Node*> still;
  for (int i = 0; i < 48; ++i) {
    const Vec3 at{2.0f * static_cast<float>(i % 8), 0.0f, 2.0f * static_cast<float>(i / 8)};
    still.push_back(box("S" + std::to_string(i), at, {1.8f, 1.0f, 1.8f}, i % 3 == 0, i % 5 == 0));
  }
  for (int i = 0; i < 4; ++i) {
    Node* n = box("M" + std::to_string(i), {1.0f + 4.0f * static_cast<float>(i % 2), 0.0f, 1.0f + 4.0f * i},
                  {1.2f, 1.0f, 1.2f}, true, true);
    n->AddComponent<Sway>(n->GetTransform().LocalPosition(), static_cast<float>(i));
  }
  Node* carrier = scene.CreateNode("Carrier");
  carrier->GetTransform().SetLocalPosition({7.0f, 0.0f, 9.0f});
  carrier->AddComponent<Sway>(Vec3(7.0f, 0.0f, 9.0f), 0.5f);
  box("Carried", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, false, true, carrier);
  box("Ground", {7.0f, -0.4f, 5.0f}, {40.0f, 1.0f, 40.0f}, true, false);
  // Long enough to be too large for the grid once its cells shrink.
  box("Sweep", {7.0f, 0.0f, 3.0f}, {20.0f, 1.0f, 0.8f}, true, true)->AddComponent<Sway>(Vec3(7.0f, 0.0f, 3.0f), 2.0f);

  Node* late = nullptr;
  const std::map<int, std::function<void()>> changes = {
      {40, [&] { still[11]->AddComponent<Rigidbody>(); }},
      {80, [&] { still[11]->GetComponent<Rigidbody>()->SetEnabled(false); }},
      {100, [&] { still[0]->GetComponent<Rigidbody>()->SetEnabled(false); }},
      {120, [&] { still[7]->GetComponent<BoxCollider>()->SetEnabled(false); }},
      {150, [&] { scene.Destroy(still[12]); }},
      {170, [&] { still[20]->SetParent(carrier, true); }},
      {200,
       [&] {
         BoxCollider* c = still[25]->GetComponent<BoxCollider>();
         c->size = {3.6f, 1.0f, 3.6f};
         c->Reshaped();
       }},
      {230, [&] { engine.Physics().Broadphase().SetCellSize(1.5f); }},
      {260, [&] { still[7]->GetComponent<BoxCollider>()->SetEnabled(true); }},
      {300,
       [&] {
         late = box("Late", {5.0f, 0.0f, 5.0f}, {2.0f, 1.0f, 2.0f}, true, false);
       }},
      {340, [&] { scene.Destroy(late->GetComponent<BoxCollider>()); }},
  };
  for (int frame = 0; frame < 420; ++frame) {
    if (const auto change = changes.find(frame); change != changes.end()) change->second();
    // Motion happens in the update phase, so the next step sees the scene as it stands now.
    const std::vector<std::string> expected = EveryPairTested(scene);
    const long before = engine.Physics().StepCount();
    stays.clear();
    engine.Frame();
    if (engine.Physics().StepCount() == before) continue;
    std::sort(stays.begin(), stays.end());
    stays.erase(std::unique(stays.begin(), stays.end()), stays.end());
    ASSERT_EQ(stays, expected) << "frame " << frame;
    ASSERT_EQ(engine.Physics().ContactCount(), static_cast<int>(expected.size())) << "frame " << frame;
  }
  EXPECT_GT(engine.Physics().ContactCount(), 4);
}

TEST(PhysicsAtRest, StillCollidersAreNotReadAgain) {
  HeadlessPlatform platform;
  Engine engine(platform, "assets");
  Scene& scene = engine.GetScene();
  Log log;
  for (int i = 0; i < 200; ++i)
    MakeBox(scene, log, "S" + std::to_string(i),
            {.position = {2.0f * static_cast<float>(i % 20), 0, 2.0f * static_cast<float>(i / 20)}, .trigger = true});
  Node* mover = MakeBox(scene, log, "Mover", {.position = {1, 0, 1}, .rigid = true, .size = {1.5f, 1, 1.5f}});
  mover->AddComponent<Sway>(Vec3(1.0f, 0.0f, 1.0f), 0.0f);
  engine.RunFrames(2);
  EXPECT_EQ(engine.Physics().ColliderCount(), 201);
  // Only the mover's collider is read in a step; the others rest, and still meet it.
  for (int i = 0; i < 60; ++i) {
    engine.Frame();
    EXPECT_EQ(engine.Physics().MovingCount(), 1);
  }
  EXPECT_GT(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("Mover.Enter", 0) == 0; }),
            1);
}
