// The car record and its body model, skin colours, the road registry and its length, and the
// pedestrian's walking and waiting, on the fixture templates and on a real lot.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/render/animation_clip_player.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_components.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/scene_loading.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/level/level_components.h"
#include "game/level/load_scene.h"
#include "game/manager/game_manager.h"
#include "game/play/car.h"
#include "game/play/init_car_color.h"
#include "game/play/play_components.h"
#include "game/play/road.h"
#include "game/play/road_manager.h"
#include "game/play/woman.h"
#include "tests/support/main_scene.h"

using engine::Node;
using engine::Rgba;
using engine::Vec3;

namespace {

// Runs cars, road segments and pedestrians as live components in a headless engine, on nodes built
// from templates rather than from a level. Play owns the scene and clears the start-up level; a
// test then sets component fields by hand, calls entry points such as UpdateCar, Init or OnInit,
// steps frames and reads the fields back. The managers are shared state, so a test that depends on
// the skin, palette or road values sets them first. Where a node is destroyed, a frame is run
// before its removal is checked.
void ExpectNear(Vec3 actual, Vec3 expected, const std::string& what, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

/// The main scene on the fixture assets with its start-up level cleared away.
struct Play {
  // The members below are already initialised when this body runs, so engine is usable here. The
  // extra frame lets the clearing settle before a test adds its own nodes.
  Play() {
    LoadScene::Get().ClaenLevel();
    engine.Frame();
  }
  /// A copy of a fixture template with the root's yaw set, built as a scene root.
  Node* Make(const char* path, float yaw = 0.0f) {
    // Dereferencing into a json value makes a copy, so the rotation written below does not alter
    // the loaded template. The yaw goes in before Instantiate because Car derives its axis at
    // creation.
    nlohmann::json tree = *engine.Assets().LoadTemplate(path);
    tree["transform"]["rotation"] = {0.0f, yaw, 0.0f};
    return engine::Instantiate(engine, tree);
  }
  void RunSeconds(float seconds) {
    // Counts 60 frames to the second, so 0.5 becomes 30. Rounding keeps a product that lands just
    // under a whole number from losing a frame.
    const int frames = static_cast<int>(std::lround(seconds * 60.0f));
    engine.RunFrames(frames);
  }

  // Must stay the first member: the reference and pointers below are taken from the running scene,
  // and members are initialised in declaration order.
  MainScene scene;
  engine::Engine& engine = scene.Engine();
  GameManager* game = &GameManager::Get();
  RoadManager* roads = &RoadManager::Get();
};

TEST(CarRecord, AxisFromYawAtCreation) {
  struct Case {
    float yaw;
    CarState state;
  };
  // Multiples of 180 in either direction give X and the other yaws give Z, including 45, which is
  // on neither axis.
  const Case cases[] = {{0, CarState::X},   {90, CarState::Z},  {180, CarState::X}, {270, CarState::Z},
                        {-90, CarState::Z}, {360, CarState::X}, {45, CarState::Z},  {-180, CarState::X}};
  Play play;
  for (const Case c : cases) {
    Node* node = play.Make("Car/2x2", c.yaw);
    Car* car = node->GetComponent<Car>();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->carState, c.state) << "yaw " << c.yaw;
  }
  // Yaws read back from a rotation can fall a hair short. 359.99997 has to count as 360 and give
  // X, which an exact test for multiples of 180 would miss.
  EXPECT_EQ(Car::StateFromYaw(89.99998f), CarState::Z);
  EXPECT_EQ(Car::StateFromYaw(359.99997f), CarState::X);
  EXPECT_EQ(Car::StateFromYaw(179.99998f), CarState::X);
}

TEST(CarRecord, CreationFindsTheAnimationPlayerAndKeepsDefaults) {
  Play play;
  Node* node = play.Make("Car/3x2");
  Car* car = node->GetComponent<Car>();
  ASSERT_NE(car->animationSelf, nullptr);
  // The player sits on the root's first child, the same node that UpdateCar uses as the holder for
  // the body model.
  EXPECT_EQ(car->animationSelf, node->GetChild(0)->GetComponent<engine::AnimationClipPlayer>());
  EXPECT_EQ(car->speed, 1.0f);
  EXPECT_EQ(car->secondMove, 15.0f);
  EXPECT_TRUE(car->ifPlayAnimation);
  EXPECT_FALSE(car->canMove || car->isInRoad || car->isPass || car->moveInRoad || car->isDrag);
  EXPECT_EQ(car->moveDistanceUpOrRight, 0.0f);
  EXPECT_EQ(static_cast<int>(CarState::X), 0);
  EXPECT_EQ(static_cast<int>(CarState::Z), 1);

  // nowSelectCar is static and outlives the car, so it would dangle if destruction did not reset
  // it.
  Car::nowSelectCar = car;
  play.engine.GetScene().Destroy(node);
  play.engine.Frame();
  EXPECT_EQ(Car::nowSelectCar, nullptr) << "a destroyed car is not left selected";
}

TEST(CarBody, LoadsIntoAnEmptyHolderAndReplacesOnSkinChange) {
  Play play;
  Node* node = play.Make("Car/2x2", 90.0f);
  node->GetTransform().SetPosition(Vec3(1.5f, 0.5f, -0.5f));
  Car* car = node->GetComponent<Car>();
  // No level builder runs here, so the length is set by hand before the body is loaded.
  car->carLenth = 2;
  Node* holder = node->GetChild(0);
  ASSERT_EQ(holder->ChildCount(), 0);

  car->UpdateCar();
  ASSERT_EQ(holder->ChildCount(), 1);
  Node* first = holder->GetChild(0);
  EXPECT_EQ(first->Name(), "Skin1_2x2");
  EXPECT_FALSE(first->IsDestroyPending());
  ExpectNear(first->GetTransform().LocalPosition(), Vec3(0.0f), "model at the holder's origin");
  ExpectNear(car->oldPos, Vec3(1.5f, 0.5f, -0.5f), "oldPos after loading");

  // Another skin, and a second call in the same frame: one model of the new skin remains.
  play.game->data.SetNowCar(1);
  node->GetTransform().SetPosition(Vec3(2.0f, 0.5f, 1.0f));
  car->UpdateCar();
  car->UpdateCar();
  // The replaced models are counted only after a frame, when pending destruction has been carried
  // out.
  play.engine.Frame();
  ASSERT_EQ(holder->ChildCount(), 1);
  // The saved skin number counts from 0 and the model names from 1, so SetNowCar(1) yields Skin2.
  EXPECT_EQ(holder->GetChild(0)->Name(), "Skin2_2x2");
  ExpectNear(car->oldPos, Vec3(2.0f, 0.5f, 1.0f), "oldPos follows the car");
  ExpectNear(node->GetTransform().Position(), Vec3(2.0f, 0.5f, 1.0f), "the car keeps its place");
  EXPECT_EQ(car->carState, CarState::Z);
  EXPECT_EQ(car->carLenth, 2);
}

TEST(CarBody, SkinColours) {
  // None of the three palette colours equals own, so a model that kept its colour cannot be
  // mistaken for a painted one.
  const std::vector<Rgba> palette = {{0.9f, 0.2f, 0.2f, 1.0f}, {0.2f, 0.6f, 0.9f, 1.0f}, {0.95f, 0.8f, 0.1f, 1.0f}};
  const Rgba own{0.5f, 0.5f, 0.5f, 1.0f};
  const auto model = nlohmann::json::parse(R"({"name": "Skin", "components": [
      {"type": "MeshRenderer", "color": [0.5, 0.5, 0.5, 1]}, {"type": "InitCarColor"}]})");
  Play play;
  play.game->carColors = palette;
  for (int skin = 0; skin < 12; ++skin) {
    play.game->data.SetNowCar(skin);
    // These three skins keep the colour of their own material; the other nine take one from
    // carColors.
    const bool keeps = skin == 1 || skin == 7 || skin == 9;
    // Colours are stored as vectors because std::set needs an ordering, which std::vector
    // supplies.
    std::set<std::vector<float>> seen;
    for (int i = 0; i < 12; ++i) {
      Node* node = engine::Instantiate(play.engine, model);
      auto* colour = node->GetComponent<InitCarColor>();
      ASSERT_EQ(colour->meshRenderer, node->GetComponent<engine::MeshRenderer>());
      // Read with no frame in between, so the colour has to be settled by the time Instantiate
      // returns.
      const Rgba c = colour->meshRenderer->GetMaterial(0).color;
      if (keeps) {
        EXPECT_EQ(c, own) << "skin " << skin;
      } else {
        EXPECT_NE(std::find(palette.begin(), palette.end(), c), palette.end()) << "skin " << skin;
      }
      seen.insert({c.r, c.g, c.b});
    }
    if (!keeps) {
      // With even draws from three colours, twelve equal ones in a row have a chance of 1 in 3^11,
      // or 177147, per skin.
      EXPECT_GT(seen.size(), 1u) << "each model draws its own colour: skin " << skin;
    }
  }
}

/// Nine road segments laid by hand at the given x positions (z = 0), registered through Init.
void LayRoad(Play& play, const std::vector<float>& xs) {
  for (int i = 0; i < static_cast<int>(xs.size()); ++i) {
    Node* node = play.Make(i % 2 == 0 ? "Scene/RoadCorner" : "Scene/Road");
    node->GetTransform().SetPosition(Vec3(xs[static_cast<size_t>(i)], 0.0f, 0.0f));
    Road* road = node->GetComponent<Road>();
    // The index has to be set before Init, which files the segment under roads[roadIndex].
    road->roadIndex = i;
    road->Init();
  }
}

TEST(RoadRing, RegistersSegmentsAndMeasuresTheRing) {
  Play play;
  // The start-up level measured its ring; begin from a fresh manager's values (LevelRoad checks them).
  play.roads->length = 0.0f;
  play.roads->speed = 4.5f;

  // Eight segments leave a slot empty: the measure waits for the ninth.
  LayRoad(play, {0, 10, 20, 30, 40, 50, 60, 70});
  play.roads->GetLength();
  EXPECT_EQ(play.roads->length, 0.0f);
  EXPECT_EQ(play.roads->speed, 4.5f);

  // 70 along segments 0..7, then 7.5 to the exit counted four times: 100 in all.
  Node* exit = play.Make("Scene/Road");
  exit->GetTransform().SetPosition(Vec3(77.5f, 0.0f, 0.0f));
  Road* last = exit->GetComponent<Road>();
  last->roadIndex = 8;
  last->Init();
  EXPECT_EQ(play.roads->roads[8], last);
  play.roads->GetLength();
  EXPECT_NEAR(play.roads->length, 100.0f, 1e-4f);
  // GetLength sets the speed along with the length: it stayed at 4.5 while a slot was empty and
  // becomes 4.0 once the ring measures 100.
  EXPECT_NEAR(play.roads->speed, 4.0f, 1e-6f);

  play.engine.GetScene().Destroy(exit);
  play.engine.Frame();
  // The registry holds raw pointers, so a slot left filled would point at a freed segment.
  EXPECT_EQ(play.roads->roads[8], nullptr) << "a destroyed segment does not stay registered";
}

/// A pedestrian from the fixture template walking the given path, placed as the builder does.
Woman* Walker(Play& play, std::vector<Vec3> path) {
  Node* node = play.Make("Scene/Woman");
  Woman* woman = node->GetComponent<Woman>();
  // The path must have at least one point, since posList[0] is read below, and it is set before
  // OnInit so that the walker starts with it. The parameter is moved from here, so later lines
  // read posList.
  woman->posList = std::move(path);
  woman->OnInit();
  node->GetTransform().SetPosition(woman->posList[0]);
  return woman;
}

float Yaw(const Node& node) {
  const Vec3 f = node.GetTransform().Forward();
  // Forward along +z gives 0 and along +x gives 90.
  const float yaw = std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
  // atan2 returns -180 to 180, so facing -x comes out as -90 and is shifted to 270. The -0.5
  // threshold leaves tiny negative noise around 0 alone instead of turning it into nearly 360.
  return yaw < -0.5f ? yaw + 360.0f : yaw;
}

TEST(Pedestrian, WalksToTheEndAndBack) {
  Play play;
  const std::vector<Vec3> path = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  Woman* woman = Walker(play, path);
  // Each step: turn, the body one unit ahead, then the node follows in the second half second.
  // Sampled halfway through each second: heading to, standing on, facing.
  struct Sample {
    int nowIndex;
    int standsOn;
    float yaw;
  };
  // The third row is the turn at the end: standing on point 2, the walker heads back to 1 and
  // faces 270. The fifth is the same turn at the start, from point 0 towards 1 at 90.
  const Sample samples[] = {{1, 0, 90}, {2, 1, 90}, {1, 2, 270}, {0, 1, 270}, {1, 0, 90}, {2, 1, 90}};
  play.RunSeconds(0.5f);
  for (int s = 0; s < 6; ++s) {
    const std::string what = "second " + std::to_string(s);
    EXPECT_EQ(woman->nowIndex, samples[s].nowIndex) << what;
    ExpectNear(woman->GetTransform().Position(), path[static_cast<size_t>(samples[s].standsOn)], what, 1e-3f);
    EXPECT_NEAR(Yaw(woman->GetNode()), samples[s].yaw, 0.01f) << what;
    ExpectNear(woman->GetNode().GetChild(0)->GetTransform().LocalPosition(), Vec3(0, 0, 1), "body ahead: " + what,
               0.05f);
    play.RunSeconds(1.0f);
  }
}

// A car on her next cell: she turns to it and waits on her own cell, body and all; her body never
// steps into the car. When the car comes while her body is stepping out, the step is taken back.
TEST(Pedestrian, WaitsShortOfACarOnTheNextCell) {
  struct Case {
    const char* what;
    float carComesAfter;  // seconds after her first step began
  };
  for (const Case& c : {Case{"car there before she sets off", 0.0f}, Case{"car comes while her body steps", 0.25f}}) {
    SCOPED_TRACE(c.what);
    Play play;
    const std::vector<Vec3> path = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    auto park = [&play] {
      Node* car = play.engine.GetScene().CreateNode("Car");
      car->SetTag("Car");
      car->GetTransform().SetPosition(Vec3(1.0f, 0.5f, 0.0f));
      car->AddComponent<engine::BoxCollider>()->size = Vec3(1.9f, 1.0f, 1.9f);
      return car;
    };
    Node* car = c.carComesAfter > 0.0f ? nullptr : park();
    Woman* woman = Walker(play, path);
    Node* body = woman->GetNode().GetChild(0);
    if (!car) {
      play.RunSeconds(c.carComesAfter);
      car = park();
    }
    // The car's box starts 0.05 past her cell's centre; a quarter second lets a step go back.
    play.RunSeconds(0.3f);
    float bodyAway = 0.0f, nodeAway = 0.0f;
    for (int frame = 0; frame < 180; ++frame) {
      bodyAway = std::max(bodyAway, glm::distance(body->GetTransform().Position(), path[0]));
      nodeAway = std::max(nodeAway, glm::distance(woman->GetTransform().Position(), path[0]));
      EXPECT_EQ(woman->nowIndex, 0);
      play.engine.Frame();
    }
    EXPECT_LT(bodyAway, 0.02f) << "her body stays on her cell, out of the car";
    EXPECT_LT(nodeAway, 1e-4f) << "she stays on her cell";
    EXPECT_NEAR(Yaw(woman->GetNode()), 90.0f, 0.01f) << "she faces the car";

    // The car leaves; the next retry (within a second) takes the step, one second to walk it.
    play.engine.GetScene().Destroy(car);
    play.engine.Frame();
    int framesToArrive = 0;
    while (framesToArrive < 200 && glm::distance(woman->GetTransform().Position(), path[1]) > 1e-4f) {
      play.engine.Frame();
      ++framesToArrive;
    }
    EXPECT_EQ(woman->nowIndex, 1);
    EXPECT_GT(framesToArrive, 60) << "the step waits for the retry and then walks";
    EXPECT_LE(framesToArrive, 125) << "the first retry after the car left takes the step";
    ExpectNear(body->GetTransform().LocalPosition(), Vec3(0.0f), "the body is back in place");
  }
}

TEST(Pedestrian, ShortPathStandsStill) {
  Play play;
  // With a single point there is no next cell, so the index must stay at 0 and not run past the
  // list.
  Woman* woman = Walker(play, {{3, 0, 3}});
  play.RunSeconds(2.0f);
  EXPECT_EQ(woman->nowIndex, 0);
  ExpectNear(woman->GetTransform().Position(), Vec3(3, 0, 3), "one-point path");
}

}  // namespace

namespace {

// A real lot: car A flicked down parks across her path (against the railing below it) while she
// is still at the path's far end; she walks up to it and waits. Her body, which leads each step,
// must never enter the car.
TEST(Pedestrian, StopsShortOfACarFlickedOntoHerPath) {
  MainSceneOptions options;
  options.levelImage = LevelPicture({
      "#........#",  //
      "..........",  //
      "...AA.....",  //
      "...AA.....",  //
      "..........",  //
      "..........",  //
      ".*******..",  //
      "...##.....",  //
      "..........",  //
      "#........#",
  });
  MainScene game(options);
  Car* car = game.Cars().at(0);
  Woman* woman = game.Level().GetNode().GetComponentInChildren<Woman>();
  ASSERT_TRUE(car && woman);
  const Vec3 start = woman->GetTransform().Position();
  game.Flick(*car, kDown);
  game.RunSeconds(1.0f);
  ASSERT_FALSE(car->canMove);
  const Vec3 parked = car->GetTransform().Position();
  ASSERT_NEAR(parked.z, start.z, 1.0f) << "the car stands across her path";
  ASSERT_GT(start.x, parked.x + 2.0f) << "she starts to the right of it";

  // Her cell next to the car has its centre 1.5 from the car's; her body must keep at least
  // that, give or take the car's knock-back, over several retries.
  float nearest = 1e9f;
  for (int frame = 0; frame < 8 * 60; ++frame) {
    game.RunFrames(1);
    nearest = std::min(nearest, std::abs(woman->GetNode().GetChild(0)->GetTransform().Position().x - parked.x));
  }
  EXPECT_FALSE(woman->isLost);
  EXPECT_GT(nearest, 1.3f) << "her body stepped into the car";
  EXPECT_NEAR(woman->GetTransform().Position().x, parked.x + 1.5f, 1e-3f) << "she waits on the cell beside it";
}

}  // namespace
