// The level builder on small level images: scan order and extents, car placement and axis
// rules, the road ring and its decorations, railings and scenery, theme pieces, the
// pedestrian's path, clearing, and the lot camera's framing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/assets/asset_database.h"
#include "engine/assets/image.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_components.h"
#include "engine/runtime/camera.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/scene_loading.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/bridge/android_control.h"
#include "game/level/level_components.h"
#include "game/level/load_scene.h"
#include "game/level/lot_camera.h"
#include "game/manager/game_manager.h"
#include "game/play/car.h"
#include "game/play/play_components.h"
#include "game/play/road.h"
#include "game/play/road_manager.h"
#include "game/play/woman.h"
#include "tests/support/main_scene.h"

using engine::Node;
using engine::Rgba;
using engine::Vec2;
using engine::Vec3;

namespace {

// In these pictures opaque white stands for a railing or scenery cell and opaque red for a cell of
// the pedestrian's path. The other colours make cars, with one car per colour in a picture.
constexpr Rgba kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Rgba kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr Rgba kBlue{0.0f, 0.0f, 1.0f, 1.0f};
constexpr Rgba kGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr Rgba kYellow{1.0f, 1.0f, 0.0f, 1.0f};

using Cell = LevelCell;

engine::Image Picture(int width, int height, const std::vector<Cell>& cells) {
  return LevelPicture(width, height, cells);
}

/// A w x h lot whose extent is fixed by white corner cells.
std::vector<Cell> Corners(int w, int h) {
  // The far corner fixes the extent at xMax = w - 1 and yMax = h - 1. A lot made from these cells
  // alone gets four railings, no car and no pedestrian, which later tests count on.
  return {{0, 0, kWhite}, {w - 1, 0, kWhite}, {0, h - 1, kWhite}, {w - 1, h - 1, kWhite}};
}

// Compares per component to 1e-4, since positions come out of float arithmetic. A mismatch is
// recorded without stopping the test, so what has to name the case.
void ExpectNear(Vec3 actual, Vec3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

/// Yaw in degrees, in [0, 360), read from where the node's +z points (a positive yaw turns +z
/// towards +x), to a thousandth.
float Yaw(const Node* node) {
  // Reading the direction instead of stored angles makes equal rotations compare equal however
  // they were set. A node facing (1, 0, 0) gives atan2(1, 0), which is 90.
  const Vec3 f = node->GetTransform().Forward();
  const float yaw = std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
  // Rounding comes before the fold at 360: a yaw of -0.0001 becomes 359.9999, rounds to 360 and
  // folds to 0. Without it, such a node would compare as 360 against an expected 0.
  return std::fmod(std::round((yaw < 0.0f ? yaw + 360.0f : yaw) * 1000.0f) / 1000.0f, 360.0f);
}

/// The main scene on the fixture assets with its start-up level cleared away: the level root
/// with its five containers, empty.
struct Lot {
  // The start-up level is removed so that child counts begin at zero. The frame is needed because
  // destroys are deferred, and the old pieces would otherwise still be counted.
  explicit Lot(MainSceneOptions options = {}) : scene(std::move(options)) {
    builder->ClaenLevel();
    engine.Frame();
  }

  Node* Container(const char* name) const { return root->Find(name); }
  /// Builds the image, then runs one frame so deferred destroys are done.
  void Build(const engine::Image& image) {
    // Build adds to what is there and does not clear first. A test that builds twice on one lot
    // calls ClaenLevel before the second build.
    builder->LoadLevel(image);
    engine.Frame();
  }
  Road* Segment(int i) const { return roads->roads[static_cast<size_t>(i)]; }

  // Members are initialised in the order written, so scene has to stay first: platform and engine
  // refer into it, and the Get() calls are made once it is up. In the same way root needs builder
  // before it.
  MainScene scene;
  engine::HeadlessPlatform& platform = scene.Platform();
  engine::Engine& engine = scene.Engine();
  GameManager* game = &GameManager::Get();
  RoadManager* roads = &RoadManager::Get();
  LoadScene* builder = &LoadScene::Get();
  Node* root = &builder->GetNode();
};

// Checks how the scan measures a picture and in what order it lists the coloured cells. The order
// matters beyond this test, because car indices and the railing list follow it.
TEST(LevelScan, ExtentsCentreAndScanOrder) {
  struct Case {
    const char* what;
    int width, height;
    std::vector<Cell> cells;
    float xMax, yMax;
    std::vector<Vec2> order;
  };
  // The 6x5 case takes xMax from one cell and yMax from another: (3, 1) gives 3 and (1, 3) gives
  // 3, although the picture has columns up to 5 and rows up to 4. Its centre is therefore (1.5,
  // 1.5).
  const std::vector<Case> cases = {
      {"the only cell at (2, 0) of a 3x3 image", 3, 3, {{2, 0, kBlue}}, 2.0f, 0.0f, {{2, 0}}},
      {"black columns and rows beyond the last cell do not count",
       6,
       5,
       {{1, 3, kBlue}, {3, 1, kWhite}},
       3.0f,
       3.0f,
       {{3, 1}, {1, 3}}},
      {"columns right to left, rows bottom to top",
       3,
       3,
       {{0, 2, kRed}, {2, 1, kBlue}, {0, 0, kRed}, {2, 0, kBlue}, {1, 1, kWhite}},
       2.0f,
       2.0f,
       {{2, 0}, {2, 1}, {1, 1}, {0, 0}, {0, 2}}},
      {"an empty image", 4, 4, {}, 0.0f, 0.0f, {}},
  };
  for (const Case& c : cases) {
    Lot lot;
    lot.Build(Picture(c.width, c.height, c.cells));
    LoadScene& b = *lot.builder;
    EXPECT_EQ(b.xMax, c.xMax) << c.what;
    EXPECT_EQ(b.yMax, c.yMax) << c.what;
    EXPECT_EQ(b.Center(), Vec2(c.xMax * 0.5f, c.yMax * 0.5f)) << c.what;
    // Columns run from the highest x down and rows within a column from 0 up. In the third case,
    // column 2 gives (2, 0) and (2, 1), then column 1 gives (1, 1), then column 0 gives (0, 0) and
    // (0, 2).
    EXPECT_EQ(b.textureVectors, c.order) << c.what;
    // A fatal check, because the loop below indexes textureInfoDic by the expected length.
    ASSERT_EQ(b.textureInfoDic.size(), c.order.size()) << c.what;
    for (size_t i = 0; i < c.order.size(); ++i) EXPECT_EQ(b.textureInfoDic[i].first, c.order[i]) << c.what;
    // The flag is set after an empty picture too, so finishing a build does not depend on having
    // found a cell.
    EXPECT_TRUE(b.isSteady) << c.what;
  }
}

TEST(LevelScan, ColoursSortIntoCarsRailingsAndPath) {
  Lot lot;
  // The alpha is written as 128 / 255 because an 8-bit channel holds that value exactly, which
  // lets the colour be compared with plain equality below.
  const Rgba halfRed{1.0f, 0.0f, 0.0f, 128.0f / 255.0f};
  // A car ending at column 3 and one reaching column 9: the scan meets column 9 first.
  std::vector<Cell> cells = {{2, 0, kGreen},  {3, 0, kGreen},  {2, 1, kGreen},  {3, 1, kGreen},
                             {8, 4, kBlue},   {9, 4, kBlue},   {8, 5, kBlue},   {9, 5, kBlue},
                             {5, 7, halfRed}, {5, 8, halfRed}, {4, 7, halfRed}, {4, 8, halfRed},
                             {0, 9, kWhite},  {6, 2, kWhite},  {1, 5, kRed},    {1, 6, kRed}};
  // The extent is 9 by 9, from the blue car's column 9 and the white cell in row 9, so the centre
  // is (4.5, 4.5). Going from column 9 down, the scan meets blue first, then half red at column 5,
  // then green at column 3.
  lot.Build(Picture(10, 10, cells));
  LoadScene& b = *lot.builder;
  ASSERT_EQ(b.carColors.size(), 3u) << "red at half alpha is a car colour, not the path";
  EXPECT_EQ(b.carColors[0], kBlue);
  EXPECT_EQ(b.carColors[1], halfRed);
  EXPECT_EQ(b.carColors[2], kGreen);
  ASSERT_EQ(b.cars.size(), 3u);
  // A car sits at the mean of its cells less the centre: columns 8 and 9 average 8.5, giving x =
  // 4, and rows 4 and 5 average 4.5, giving z = 0.
  ExpectNear(b.cars[0]->GetTransform().Position(), Vec3(8.5f - 4.5f, 0.5f, 4.5f - 4.5f), "car 0 is the rightmost");
  ExpectNear(b.cars[2]->GetTransform().Position(), Vec3(2.5f - 4.5f, 0.5f, 0.5f - 4.5f), "car 2 is the leftmost");
  // Both lists keep picture cells, not world positions. Column 6 is scanned before column 0, so
  // (6, 2) comes ahead of (0, 9).
  EXPECT_EQ(b.railingList, (std::vector<Vec3>{{6, 2, 0}, {0, 9, 0}}));
  EXPECT_EQ(b.womanList, (std::vector<Vec2>{{1, 5}, {1, 6}}));
  // The road manager's list holds cars that have entered the road, so a fresh build leaves it
  // empty although the builder has three cars.
  EXPECT_TRUE(lot.roads->cars.empty());
}

// Checks that a car's cells decide its axis, length, position and template. Wider than tall gives
// X with yaw 0; taller than wide, or square, gives Z with yaw 90.
TEST(LevelCars, PlacementAxisAndLength) {
  struct Case {
    const char* what;
    std::vector<Vec2> cells;
    CarState state;
    int length;
    Vec3 position;
    float yaw;
    const char* name;  // template root name + car index 0
  };
  // In a 9 x 9 lot (centre (4, 4)).
  const std::vector<Case> cases = {
      {"2 x 2 square", {{5, 3}, {6, 3}, {5, 4}, {6, 4}}, CarState::Z, 2, {1.5f, 0.5f, -0.5f}, 90.0f, "Car2x20"},
      {"3 wide, 2 tall",
       {{0, 7}, {1, 7}, {2, 7}, {0, 8}, {1, 8}, {2, 8}},
       CarState::X,
       3,
       {-3.0f, 0.5f, 3.5f},
       0.0f,
       "Car3x20"},
      {"2 wide, 3 tall",
       {{4, 0}, {5, 0}, {4, 1}, {5, 1}, {4, 2}, {5, 2}},
       CarState::Z,
       3,
       {0.5f, 0.5f, -3.0f},
       90.0f,
       "Car3x20"},
      {"4 wide, 2 tall",
       {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 2}},
       CarState::X,
       4,
       {-1.5f, 0.5f, -2.5f},
       0.0f,
       "Car4x20"},
      {"5 cells give length 2",
       {{1, 4}, {2, 4}, {1, 5}, {2, 5}, {1, 6}},
       CarState::Z,
       2,
       {1.4f - 4.0f, 0.5f, 4.8f - 4.0f},
       90.0f,
       "Car2x20"},
  };
  for (const Case& c : cases) {
    Lot lot;
    // The white cell at (8, 8) pins the extent, so the centre stays (4, 4) wherever the car's
    // cells lie.
    std::vector<Cell> cells = {{8, 8, kWhite}};
    for (Vec2 v : c.cells) cells.push_back({static_cast<int>(v.x), static_cast<int>(v.y), kYellow});
    lot.Build(Picture(9, 9, cells));
    ASSERT_EQ(lot.builder->cars.size(), 1u) << c.what;
    Car* car = lot.builder->cars[0].Get();
    Node& node = car->GetNode();
    EXPECT_EQ(car->carState, c.state) << c.what;
    // Length is the cell count halved and rounded down, the cars being two cells wide: 6 cells
    // give 3, 8 give 4, and 5 give 2.
    EXPECT_EQ(car->carLenth, c.length) << c.what;
    EXPECT_EQ(node.Name(), c.name) << c.what;
    EXPECT_EQ(node.Parent(), lot.Container("Car")) << c.what;
    // The uneven five-cell case shows that the position is a mean of cells, not the middle of
    // their box: the columns 1, 2, 1, 2, 1 average 1.4 and the rows 4, 4, 5, 5, 6 average 4.8.
    ExpectNear(node.GetTransform().Position(), c.position, c.what);
    EXPECT_NEAR(Yaw(&node), c.yaw, 1e-3f) << c.what;
    // The body model of skin 0 for that length sits in the holder, and oldPos is the start.
    Node* holder = node.GetChild(0);
    // Fatal, because the next check reads child 0 of the holder.
    ASSERT_EQ(holder->ChildCount(), 1) << c.what;
    EXPECT_EQ(holder->GetChild(0)->Name(), "Skin1_" + std::to_string(c.length) + "x2") << c.what;
    ExpectNear(car->oldPos, c.position, c.what);
  }
}

// Checks that a second level leaves nothing of the first: neither its car node, nor its place in
// the builder's list, nor its entry in the road manager's list.
TEST(LevelCars, RebuildReplacesTheCarsAndTheirOrder) {
  Lot lot;
  lot.Build(Picture(6, 6, {{0, 0, kBlue}, {1, 0, kBlue}, {0, 1, kBlue}, {1, 1, kBlue}, {5, 5, kWhite}}));
  ASSERT_EQ(lot.builder->cars.size(), 1u);
  lot.roads->cars.push_back(lot.builder->cars[0]);  // as if it had entered the road

  // Clear and load run back to back with no frame between them, so the new pieces are made while
  // the old ones may still await their deferred destroy. The counts are read after the next frame.
  lot.builder->ClaenLevel();
  lot.builder->LoadLevel(Picture(6, 6,
                                 {{4, 0, kGreen},
                                  {5, 0, kGreen},
                                  {4, 1, kGreen},
                                  {5, 1, kGreen},
                                  {0, 4, kBlue},
                                  {1, 4, kBlue},
                                  {0, 5, kBlue},
                                  {1, 5, kBlue}}));
  lot.engine.Frame();
  ASSERT_EQ(lot.builder->cars.size(), 2u);
  EXPECT_EQ(lot.Container("Car")->ChildCount(), 2);
  // Indices start again at 0 for the new level. Green reaches column 5 and is scanned first, so it
  // takes index 0; blue, in columns 0 and 1, takes index 1.
  EXPECT_EQ(lot.builder->cars[0]->GetNode().Name(), "Car2x20");
  EXPECT_EQ(lot.builder->cars[1]->GetNode().Name(), "Car2x21");
  // The entry added by hand above must be gone, or the manager would go on holding a car from the
  // cleared level.
  EXPECT_TRUE(lot.roads->cars.empty());
}

// Pins the whole ring for one lot. The segments run 1.5 outside the lot's half size, so their
// centre lines lie at x = 4.5 and z = 5.5 for X = 3 and Y = 4.
TEST(LevelRoad, RingLayoutFor6x8Lot) {
  Lot lot;
  lot.Build(Picture(6, 8, Corners(6, 8)));  // xMax 5, yMax 7: X = 3, Y = 4
  struct Expect {
    const char* name;
    Vec3 position;
    float yaw;
    Vec3 scale;  // (0, 0, 0): the template's own
    Vec3 heading;
  };
  // Entries are in roadIndex order, which is also child order. Yaw is how the piece is laid and
  // heading is the eulerAngles stored on the segment; the two differ on several segments, so they
  // are checked apart.
  const Expect ring[9] = {
      {"RoadCorner", {-1.5f, 0, 5.5f}, 180, {}, {0, -180, 0}}, {"Road", {1.5f, 0, 5.5f}, 270, {3, 1, 3}, {0, -180, 0}},
      {"RoadCorner", {4.5f, 0, 5.5f}, 0, {}, {0, -90, 0}},     {"Road", {4.5f, 0, 0}, 0, {3, 1, 8}, {0, -90, 0}},
      {"RoadCorner", {4.5f, 0, -5.5f}, 90, {}, {0, 0, 0}},     {"Road", {0, 0, -5.5f}, 90, {3, 1, 6}, {0, 0, 0}},
      {"RoadCorner", {-4.5f, 0, -5.5f}, 180, {}, {0, 90, 0}},  {"Road", {-4.5f, 0, 0}, 0, {3, 1, 8}, {0, 90, 0}},
      {"Road", {-4.5f, 0, 5.5f}, 0, {3, 1, 3}, {0, 90, 0}},
  };
  Node* container = lot.Container("Road");
  // Fatal, since fixed child indices are used below: 0 to 8 are the segments, 9 the marking strip
  // and 10 the floor.
  ASSERT_EQ(container->ChildCount(), 11) << "nine segments, one marking strip and the floor";
  for (int i = 0; i < 9; ++i) {
    const std::string what = "segment " + std::to_string(i);
    Node* node = container->GetChild(i);
    Road* road = lot.Segment(i);
    ASSERT_NE(road, nullptr) << what;
    // The manager's slot i must hold the very component on child i, so that an index means the
    // same segment in both places.
    EXPECT_EQ(&road->GetNode(), node) << what;
    EXPECT_EQ(node->Name(), ring[i].name) << what;
    EXPECT_TRUE(node->CompareTag("Road")) << what;
    EXPECT_EQ(road->roadIndex, i) << what;
    EXPECT_EQ(road->eulerAngles, ring[i].heading) << what;
    // Just the last segment, the exit stretch at index 8, carries the flag.
    EXPECT_EQ(road->isOver, i == 8) << what;
    ExpectNear(node->GetTransform().Position(), ring[i].position, what);
    EXPECT_NEAR(Yaw(node), ring[i].yaw, 1e-3f) << what;
    // An all-zero scale in the table marks a corner piece, whose expected scale is then (1, 1, 1).
    const Vec3 scale = ring[i].scale == Vec3(0.0f) ? Vec3(1.0f) : ring[i].scale;
    ExpectNear(node->GetTransform().LocalScale(), scale, what);
  }
  Node* strip = container->GetChild(9);
  EXPECT_EQ(strip->Name(), "line");
  ExpectNear(strip->GetTransform().Position(), Vec3(0, 0, -2), "marking strip");
  // With a yaw of 90 the strip's local z lies along world x, so the 6 matches the lot's six
  // columns, and the 4 runs along world z.
  ExpectNear(strip->GetTransform().LocalScale(), Vec3(4, 1, 6), "marking strip scale");
  EXPECT_NEAR(Yaw(strip), 90.0f, 1e-3f);
  EXPECT_EQ(strip->GetComponent<engine::MeshRenderer>()->GetMaterial(0).textureScale, Vec2(1.0f, 3.0f));
  Node* floor = container->GetChild(10);
  EXPECT_EQ(floor->Name(), "line1");
  ExpectNear(floor->GetTransform().Position(), Vec3(0, -0.001f, 0), "floor");
  ExpectNear(floor->GetTransform().LocalScale(), Vec3(8, 1, 6), "floor scale");

  // Distances 3, 3, 5.5, 5.5, 4.5, 4.5, 5.5, 5.5, and the exit stretch 3 more times.
  EXPECT_NEAR(lot.roads->length, 53.5f, 1e-4f);
  // The eight distances add up to 37 and the three extra exit stretches to 16.5, which makes 53.5.
  // Dividing by 25 gives a speed of 2.14.
  EXPECT_NEAR(lot.roads->speed, 53.5f / 25.0f, 1e-5f);
}

// The boundary lies between yMax 8 and yMax 9: lots of eight and nine rows have one strip, and a
// lot of ten rows has two.
TEST(LevelRoad, SecondMarkingStripFromNineRowsUp) {
  struct Case {
    int rows;  // yMax + 1
    int strips;
  };
  for (const Case c : {Case{8, 1}, Case{9, 1}, Case{10, 2}}) {
    Lot lot;
    lot.Build(Picture(6, c.rows, Corners(6, c.rows)));
    int strips = 0;
    Node* container = lot.Container("Road");
    // The comparison needs the full name, because the floor is called "line1" and a prefix match
    // would count it as a strip.
    for (int i = 0; i < container->ChildCount(); ++i)
      if (container->GetChild(i)->Name() == "line") ++strips;
    EXPECT_EQ(strips, c.strips) << "yMax " << c.rows - 1;
    if (c.strips == 2) {
      // The second strip is made after the floor, so it is the last child. For ten rows Y is 5,
      // which puts it at z = 3, turned half round from the first strip.
      Node* second = container->GetChild(container->ChildCount() - 1);
      const float Y = c.rows * 0.5f;
      ExpectNear(second->GetTransform().Position(), Vec3(0, 0.001f, Y - 2.0f), "second strip");
      EXPECT_NEAR(Yaw(second), 270.0f, 1e-3f);
    }
  }
}

// Checks that a rebuild replaces both the measured length and the registered segments.
TEST(LevelRoad, LargerLotReregistersEverySegment) {
  {
    MainSceneOptions loadOnly;
    // With start-up off no road is built, which is the one way here to see the speed the manager
    // begins with. The braces end that scene before the Lot below creates another behind the same
    // RoadManager::Get().
    loadOnly.startUp = false;
    const MainScene fresh(loadOnly);
    EXPECT_EQ(RoadManager::Get().speed, 4.5f) << "before any road is measured";
  }
  Lot lot;
  lot.Build(Picture(6, 8, Corners(6, 8)));
  const float small = lot.roads->length;

  lot.builder->ClaenLevel();
  lot.builder->LoadLevel(Picture(9, 12, Corners(9, 12)));
  lot.engine.Frame();
  EXPECT_GT(lot.roads->length, small);
  // Speed is always length / 25, so the measured length takes the same time on a small ring as on
  // a large one.
  EXPECT_NEAR(lot.roads->speed, lot.roads->length / 25.0f, 1e-5f);
  Node* container = lot.Container("Road");
  for (int i = 0; i < 9; ++i) {
    ASSERT_NE(lot.Segment(i), nullptr);
    // The parent check catches a slot that still points at a segment of the cleared ring. The
    // frame before it has carried out the destroys, so such a segment would no longer be in the
    // container.
    EXPECT_EQ(lot.Segment(i)->GetNode().Parent(), container) << "segment " << i << " is a live one";
    EXPECT_EQ(lot.Segment(i)->roadIndex, i);
  }
}

// Checks which white cells become railings and which become scenery: a cell on the edge of the
// extent makes a railing, and an inner one such as (2, 2) makes scenery.
TEST(LevelRailing, BorderRailingsAndScenery) {
  Lot lot;
  // xMax 5, yMax 7 (the corner (5, 7) fixes the extent).
  lot.Build(
      Picture(6, 8, {{0, 0, kWhite}, {3, 0, kWhite}, {2, 2, kWhite}, {5, 4, kWhite}, {3, 7, kWhite}, {5, 7, kWhite}}));
  struct Expect {
    Vec3 position;
    bool railing;
    float yaw;
  };
  // In scan order: column 5 (rows 4, 7), column 3 (rows 0, 7), column 2, column 0.
  const Expect pieces[] = {
      {{2.5f, 0, 0.5f}, true, 90}, {{2.5f, 0, 3.5f}, true, 90},   {{0.5f, 0, -3.5f}, true, 0},
      {{0.5f, 0, 3.5f}, true, 0},  {{-0.5f, 0, -1.5f}, false, 0}, {{-2.5f, 0, -3.5f}, true, 90},
  };
  // The centre is (2.5, 3.5), so cell (5, 4) lands at (2.5, 0.5). Railings on the left and right
  // columns have yaw 90 and those on the bottom and top rows yaw 0. The corners (5, 7) and (0, 0)
  // have 90, so the column decides there.
  Node* container = lot.Container("Railing");
  ASSERT_EQ(container->ChildCount(), 6);
  for (int i = 0; i < 6; ++i) {
    Node* node = container->GetChild(i);
    const std::string what = "piece " + std::to_string(i) + " " + node->Name();
    if (pieces[i].railing)
      EXPECT_EQ(node->Name(), "Railing") << what;
    else
      EXPECT_EQ(node->Name().rfind("Scenery", 0), 0u) << what;
    ExpectNear(node->GetTransform().Position(), pieces[i].position, what);
    EXPECT_NEAR(Yaw(node), pieces[i].yaw, 1e-3f) << what;
  }

  // The one blue cell still fixes the extent at 5 by 7, which shows that border railings come from
  // white cells and are not added along the edge.
  Lot bare;
  bare.Build(Picture(6, 8, {{5, 7, kBlue}}));
  EXPECT_EQ(bare.Container("Railing")->ChildCount(), 0);
}

// Fills the inside of the lot with a hundred white cells, so that missing one of the seven kinds
// by chance is very unlikely. Comparing whole sets also fails on an unexpected name.
TEST(LevelRailing, SceneryDrawsAllSevenPieces) {
  Lot lot;
  std::vector<Cell> cells = Corners(12, 12);
  for (int x = 1; x <= 10; ++x)
    for (int y = 1; y <= 10; ++y) cells.push_back({x, y, kWhite});
  lot.Build(Picture(12, 12, cells));
  std::set<std::string> kinds;
  Node* container = lot.Container("Railing");
  for (int i = 0; i < container->ChildCount(); ++i) kinds.insert(container->GetChild(i)->Name());
  EXPECT_EQ(kinds, (std::set<std::string>{"Railing", "Scenery0", "Scenery1", "Scenery2", "Scenery3", "Scenery4",
                                          "Scenery5", "Scenery6"}));
}

TEST(LevelTheme, PiecesOfTheChosenTheme) {
  struct Case {
    int theme;
    const char* prefix;
  };
  for (const Case c : {Case{0, "Theme1_"}, Case{8, "Theme9_"}}) {
    Lot lot;
    // The theme has to be chosen before the build, which picks its pieces then. The index counts
    // from 0 and the names from 1, so 0 gives "Theme1_" and 8 gives "Theme9_".
    lot.game->data.SetNowHouse(c.theme);
    lot.Build(Picture(6, 8, Corners(6, 8)));
    Node* container = lot.Container("Theme");
    ASSERT_NE(container, nullptr);
    ASSERT_EQ(container->ChildCount(), 3);
    // Pieces 2 and 3 share one position, so their order is told from the names alone.
    const Vec3 at[3] = {{-0.5f, 0, 0}, {-0.5f, 0, 1.5f}, {-0.5f, 0, 1.5f}};
    for (int p = 0; p < 3; ++p) {
      const std::string what = "theme " + std::to_string(c.theme) + " piece " + std::to_string(p + 1);
      EXPECT_EQ(container->GetChild(p)->Name(), c.prefix + std::to_string(p + 1)) << what;
      ExpectNear(container->GetChild(p)->GetTransform().Position(), at[p], what);
    }
  }
}

// Checks how loose red cells are put into walking order, and that the pedestrian and her drawn
// tiles follow that order.
TEST(LevelWoman, PathOrder) {
  struct Case {
    const char* what;
    std::vector<Vec2> red;
    std::vector<Vec2> path;
    /// The yaw of each drawn tile: its footprints point the way she walks on.
    std::vector<float> yaws;
  };
  // The walk starts at the first scanned cell with a single red neighbour. In the third case (4,
  // 1) is scanned first but touches (4, 2) and (3, 1), so (4, 2) starts. A tile's yaw is 0 for a
  // step up, 90 right, 180 down and 270 left, and the last tile repeats the yaw before it.
  const std::vector<Case> cases = {
      {"straight", {{2, 1}, {2, 2}, {2, 3}}, {{2, 1}, {2, 2}, {2, 3}}, {0, 0, 0}},
      {"L-shaped: the lower end of the rightmost column",
       {{4, 0}, {4, 1}, {3, 1}},
       {{4, 0}, {4, 1}, {3, 1}},
       {0, 270, 270}},
      {"the first cell met is not an end",
       {{4, 1}, {4, 2}, {3, 1}, {2, 1}},
       {{4, 2}, {4, 1}, {3, 1}, {2, 1}},
       {180, 270, 270, 270}},
      {"no end: the walk starts at (0, 0) and takes the first free step each time",
       {{0, 0}, {0, 1}, {1, 0}, {1, 1}},
       {{0, 0}, {0, 1}, {1, 1}, {1, 0}},
       {0, 90, 180, 180}},
  };
  for (const Case& c : cases) {
    Lot lot;
    std::vector<Cell> cells = {{5, 5, kWhite}};  // centre (2.5, 2.5)
    for (Vec2 v : c.red) cells.push_back({static_cast<int>(v.x), static_cast<int>(v.y), kRed});
    lot.Build(Picture(6, 6, cells));
    // After the build womanList holds the walking order, no longer the scan order: the third case
    // begins with (4, 2) although (4, 1) was scanned first.
    EXPECT_EQ(lot.builder->womanList, c.path) << c.what;
    Node* container = lot.Container("Woman");
    ASSERT_EQ(container->ChildCount(), 2) << "the pedestrian and her drawn path: " << c.what;
    Woman* woman = container->GetChild(0)->GetComponent<Woman>();
    ASSERT_NE(woman, nullptr);
    // Fatal, as the loop below and the start position check index posList.
    ASSERT_EQ(woman->posList.size(), c.path.size()) << c.what;
    for (size_t i = 0; i < c.path.size(); ++i)
      EXPECT_EQ(woman->posList[i], Vec3(c.path[i].x - 2.5f, 0.0f, c.path[i].y - 2.5f)) << c.what;
    ExpectNear(woman->GetTransform().Position(), woman->posList[0], c.what);
    EXPECT_EQ(woman->nowIndex, 1) << "walking to the second point: " << c.what;
    Node* drawn = container->GetChild(1);
    EXPECT_EQ(drawn->Name(), "WalkPath") << c.what;
    ASSERT_EQ(drawn->ChildCount(), static_cast<int>(c.path.size())) << "one tile per cell: " << c.what;
    for (size_t i = 0; i < c.path.size(); ++i) {
      const Node* tile = drawn->GetChild(static_cast<int>(i));
      ExpectNear(tile->GetTransform().Position(), woman->posList[i], c.what);
      EXPECT_NEAR(Yaw(tile), c.yaws[i], 0.01f) << c.what << ", tile " << i;
    }
  }

  // Without red cells the container stays empty: neither a pedestrian nor an empty WalkPath node
  // is made.
  Lot none;
  none.Build(Picture(6, 6, {{5, 5, kWhite}}));
  EXPECT_EQ(none.Container("Woman")->ChildCount(), 0);
}

TEST(LevelBuild, ALotIsAtMost256CellsEachWay) {
  // A larger picture builds nothing and says why: its pieces would number in the tens of
  // thousands. The largest lot builds.
  struct Case {
    int width, height;
    int railings;
  };
  for (const Case c : {Case{257, 6, 0}, Case{6, 257, 0}, Case{256, 256, 4}}) {
    Lot lot;
    std::vector<std::string> errors;
    // The sink is set after the Lot is up, so errors logged while the scene starts are not
    // collected. It captures errors by reference and is therefore reset before the vector goes out
    // of scope.
    engine::SetLogSink([&](engine::LogLevel level, std::string_view, std::string_view message) {
      if (level == engine::LogLevel::Error) errors.emplace_back(message);
    });
    lot.Build(Picture(c.width, c.height, Corners(c.width, c.height)));
    engine::SetLogSink({});
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    EXPECT_EQ(lot.Container("Railing")->ChildCount(), c.railings) << size;
    // Four corner cells make four railings when the lot is built, so an expected count of 0 marks
    // a refused picture.
    const bool refused = c.railings == 0;
    // Looks for the size in the message, so unrelated errors do not count. The comparison works
    // both ways: a refused picture must log it, and the 256 x 256 one must not.
    EXPECT_EQ(
        std::any_of(errors.begin(), errors.end(),
                    [&](const std::string& e) { return e.find(size + " cells, more than the 256 x 256") != e.npos; }),
        refused)
        << size;
  }
}

// CheckPos appends a cell to the path and returns true when the cell is red and not yet on it.
// Otherwise it returns false and leaves the path as it was.
TEST(LevelWoman, CheckPos) {
  Lot lot;
  // The red cells are set by hand, so the step rule is tested without building a picture.
  lot.builder->womanList = {{1, 1}, {1, 2}};
  std::vector<Vec2> path = {{1, 1}};
  EXPECT_FALSE(lot.builder->CheckPos(path, {1, 1})) << "already on the path";
  EXPECT_FALSE(lot.builder->CheckPos(path, {2, 1})) << "not a red cell";
  EXPECT_EQ(path.size(), 1u);
  EXPECT_TRUE(lot.builder->CheckPos(path, {1, 2}));
  EXPECT_EQ(path, (std::vector<Vec2>{{1, 1}, {1, 2}}));
}

namespace {

/// The first shipped level with a pedestrian, as the level tool recorded it; null when none.
nlohmann::json FirstPedestrianLevel() {
  std::ifstream in(UNPARK_SOURCE_DIR "/assets/Level/levels.json");
  // With exceptions turned off, a malformed file parses to a discarded value, and a missing file
  // gives null. Neither is an object, so both end at the null return below.
  const nlohmann::json record = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
  if (record.is_object())
    for (const nlohmann::json& level : record.value("levels", nlohmann::json::array()))
      if (level.value("pedestrian", false)) return level;
  return nullptr;
}

/// Whether she stands, and walks in her next two steps, clear of the two lanes car slides along
/// (a slide takes a second at most, she steps once a second).
bool PedestrianClearOf(const Woman& woman, const Car& car) {
  // A car moves along one axis, so just the distance across that axis counts. How far ahead or
  // behind she is makes no difference.
  const bool alongZ = car.carState == CarState::Z;
  const Vec3 c = car.GetTransform().Position();
  // A car's centre lies between its two lanes, whose cell centres are 0.5 to either side; the next
  // cells out are at 1.5. A car at x = 1.5 covers 1 and 2, so she is clear at 3 but not at 2. The
  // small allowance absorbs float error.
  auto clear = [&](Vec3 p) { return std::abs(alongZ ? p.x - c.x : p.z - c.z) >= 1.5f - 1e-3f; };
  const int last = static_cast<int>(woman.posList.size()) - 1;
  // Clamped because the index is used to read posList and may stand outside it while she turns
  // round.
  const int now = std::clamp(woman.nowIndex, 0, last);
  // Works out which way she goes after reaching point now: back from the last point, onwards from
  // the first, and by isAddIndex in between.
  const bool onwards = now >= last ? false : now <= 0 ? true : woman.isAddIndex;
  // Tests where she is, the point she is heading for and the one after it. The path needs at least
  // two points, since with a single one the last index would be -1.
  return clear(woman.GetTransform().Position()) && clear(woman.posList[static_cast<size_t>(now)]) &&
         clear(woman.posList[static_cast<size_t>(now + (onwards ? 1 : -1))]);
}

}  // namespace

// Her path drawn on a shipped level, in the real main scene with the game's own pedestrian: a
// tile on the ground of every cell she walks, under the cars, invisible to rays, and the level's
// recorded solution, flicks across her path included, still wins.
TEST(LevelWoman, WalkPathOnTheGroundOfAShippedLevel) {
  const nlohmann::json level = FirstPedestrianLevel();
  ASSERT_TRUE(level.is_object()) << "no shipped level has a pedestrian";
  SCOPED_TRACE("level " + std::to_string(level["level"].get<int>()));
  MainSceneOptions options;
  options.sets = {"level=" + std::to_string(level["level"].get<int>())};
  std::ifstream shipped(UNPARK_SOURCE_DIR "/assets/Scene/Woman.json");
  // Puts the shipped pedestrian in place of the fixture's own file, so the walk is tested with the
  // timing and parts the game uses.
  options.files["Scene/Woman.json"] = std::string(std::istreambuf_iterator<char>(shipped), {});
  MainScene game(options);
  Node* container = game.Level().GetNode().Find("Woman");
  ASSERT_NE(container, nullptr);
  Woman* woman = container->GetComponentInChildren<Woman>();
  Node* drawn = container->Find("WalkPath");
  ASSERT_NE(woman, nullptr);
  ASSERT_NE(drawn, nullptr);
  // PedestrianClearOf reads the neighbour of a path point, so it needs two or more of them.
  ASSERT_GE(woman->posList.size(), 2u);

  ASSERT_EQ(drawn->ChildCount(), static_cast<int>(woman->posList.size()));
  for (size_t i = 0; i < woman->posList.size(); ++i) {
    const Vec3 p = woman->posList[i];
    const std::string what = "tile " + std::to_string(i);
    const Node* tile = drawn->GetChild(static_cast<int>(i));
    const auto* renderer = tile->GetComponentInChildren<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr) << what;
    ASSERT_NE(renderer->GetMesh(), nullptr) << what << ": the tile's model is missing";
    // The cell is covered, on the ground and below a car's underside (the cars' ground is y 0).
    const engine::Bounds box = renderer->WorldBounds();
    // The model must reach more than 0.35 from the cell's centre on all four sides, that is, cover
    // over 0.7 of a cell that is 1 wide.
    EXPECT_LT(box.min.x, p.x - 0.35f) << what;
    EXPECT_GT(box.max.x, p.x + 0.35f) << what;
    EXPECT_LT(box.min.z, p.z - 0.35f) << what;
    EXPECT_GT(box.max.z, p.z + 0.35f) << what;
    EXPECT_GE(box.min.y, -0.01f) << what;
    EXPECT_LT(box.max.y, 0.03f) << what;
    EXPECT_FALSE(renderer->castShadows) << what;
    // The rays cars and the pedestrian cast see nothing of it.
    for (const engine::RaycastHit& hit :
         game.Engine().Physics().RaycastAll(engine::Ray{p + Vec3(0.0f, 3.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f)}))
      EXPECT_FALSE(hit.collider->GetNode().IsChildOf(*drawn)) << what << " is hit by a ray";
  }

  // The recorded solution, waiting her out before each flick across her path, as a player would.
  const std::map<std::string, engine::Vec2> ways = {{"up", kUp}, {"down", kDown}, {"left", kLeft}, {"right", kRight}};
  // Counted so that a recorded solution with no move across the path fails the test instead of
  // passing without trying one.
  int crossings = 0;
  for (const nlohmann::json& move : level["solution"]) {
    Car* car = game.Cars().at(move["car"].get<size_t>());
    ASSERT_NE(car, nullptr);
    const bool across = move.value("crossesPath", false);
    // Waits at most 3600 frames for her to be clear, and does not wait at all for a move that
    // stays off her path. If the limit runs out the flick is made anyway, and the checks below
    // judge the result.
    for (int i = 0; across && i < 60 * 60 && !PedestrianClearOf(*woman, *car); ++i) game.RunFrames(1);
    const Vec3 from = car->GetTransform().Position();
    game.Flick(*car, ways.at(move["move"].get<std::string>()));
    // Lets the car finish before the next move: it goes on while the car slides, or while it is on
    // the road and has not passed. The limit of 1200 frames turns a stuck car into a failed check,
    // not an endless loop.
    for (int i = 0; i < 20 * 60 && (car->canMove || (car->isInRoad && !car->isPass)); ++i) game.RunFrames(1);
    if (across) {
      ++crossings;
      // Reaching the road or moving a whole cell counts as a slide. A car that was blocked and
      // bounced back to its place does neither.
      EXPECT_TRUE(car->isInRoad || glm::distance(car->GetTransform().Position(), from) >= 1.0f)
          << "the flick of car " << move["car"] << " across her path did not slide";
    }
  }
  EXPECT_GT(crossings, 0);
  // The win may come some frames after the last car has passed, so up to 300 more are allowed.
  for (int i = 0; i < 5 * 60 && !game.Level().IsLevelWon(); ++i) game.RunFrames(1);
  EXPECT_TRUE(game.Level().IsLevelWon());
  EXPECT_FALSE(woman->isLost) << "a car ran into her";
}

TEST(LevelClear, EmptiesEveryContainerAndTheNextBuildStandsAlone) {
  Lot lot;
  // The cells are chosen to put something in each of the five containers: corners and (2, 2) for
  // railings and scenery, a blue car and a red path. Road and theme come with the lot. Without
  // that, the empty counts below would prove little.
  std::vector<Cell> cells = Corners(6, 8);
  cells.insert(
      cells.end(),
      {{2, 2, kWhite}, {3, 3, kBlue}, {4, 3, kBlue}, {3, 4, kBlue}, {4, 4, kBlue}, {1, 5, kRed}, {1, 6, kRed}});
  lot.Build(Picture(6, 8, cells));
  for (const char* name : {"Car", "Railing", "Theme", "Road", "Woman"})
    EXPECT_GT(lot.Container(name)->ChildCount(), 0) << name;

  lot.builder->ClaenLevel();
  lot.engine.Frame();
  for (const char* name : {"Car", "Railing", "Theme", "Road", "Woman"})
    EXPECT_EQ(lot.Container(name)->ChildCount(), 0) << name;
  // Clearing removes the containers' children but keeps the containers, which the next build fills
  // again.
  EXPECT_EQ(lot.root->ChildCount(), 5) << "the containers stay";

  lot.builder->ClaenLevel();  // nothing to clear: harmless
  lot.Build(Picture(6, 8, Corners(6, 8)));
  // The same counts as for a lot built from these corners alone: nine segments, a strip and the
  // floor make 11. A piece left from the earlier level would raise one of them.
  EXPECT_EQ(lot.Container("Road")->ChildCount(), 11);
  EXPECT_EQ(lot.Container("Railing")->ChildCount(), 4);
  EXPECT_EQ(lot.Container("Theme")->ChildCount(), 3);
  EXPECT_EQ(lot.Container("Car")->ChildCount(), 0);
}

TEST(LevelLoad, ReportsTheLevelToTheHostAndReadsPngRowsBottomUp) {
  MainSceneOptions options;
  options.hasHost = true;
  Lot lot(options);
  // Set before the build because the report sent to the host carries the level number.
  lot.game->data.SetLevel(7);
  // The start-up level has already made host calls, so the comparison covers just those added
  // after this point.
  const size_t before = lot.platform.HostCalls().size();
  // Through the PNG codec: a car in the top-right corner must stay there.
  std::string error;
  const engine::Image image = engine::DecodePng(
      engine::EncodePng(Picture(6, 8, {{4, 6, kBlue}, {5, 6, kBlue}, {4, 7, kBlue}, {5, 7, kBlue}, {0, 0, kWhite}})),
      error);
  ASSERT_TRUE(image.IsValid()) << error;
  lot.Build(image);

  ASSERT_EQ(lot.builder->cars.size(), 1u);
  // With the centre at (2.5, 3.5), columns 4 and 5 give x = 2 and rows 6 and 7 give z = 3. Were
  // the rows read top down, the car would land at z = -3.
  ExpectNear(lot.builder->cars[0]->GetTransform().Position(), Vec3(2.0f, 0.5f, 3.0f), "top-right car");
  std::vector<std::string> calls;
  for (size_t i = before; i < lot.platform.HostCalls().size(); ++i) {
    const engine::HostCall& call = lot.platform.HostCalls()[i];
    std::string line = call.method;
    for (const engine::HostArg& arg : call.args) line += " " + arg.s;
    calls.push_back(line);
  }
  // Compares the complete list, so the order counts and an extra or repeated report fails as well.
  EXPECT_EQ(calls, (std::vector<std::string>{"showBanner", "umengOnEvent Level_in 7"}));
}

// Covers two ways of having no picture, a null pointer and an asset name with nothing behind it.
// The lot starts empty, so a piece built by either call would show in the counts.
TEST(LevelLoad, MissingImageBuildsNothing) {
  Lot lot;
  lot.builder->LoadLevel(std::shared_ptr<const engine::Image>());
  lot.builder->LoadLevel(lot.engine.Assets().LoadImage("Level/404"));
  lot.engine.Frame();
  for (const char* name : {"Car", "Railing", "Theme", "Road", "Woman"})
    EXPECT_EQ(lot.Container(name)->ChildCount(), 0) << name;
}

// Builds six lot sizes on five screens, landscape included, and projects the ring's corners to see
// that they fit the part of the screen left free by the insets.
TEST(LotCameraFraming, RingCornersInsideTheScreenForEveryLotAndAspect) {
  const Vec2 screens[] = {{1080, 1920}, {720, 1280}, {1170, 2532}, {1536, 2048}, {1920, 1080}};
  const Vec2 lots[] = {{4, 6}, {6, 8}, {8, 12}, {10, 16}, {12, 12}, {16, 24}};  // cells across, down
  for (const Vec2 screen : screens) {
    MainSceneOptions options;
    options.screenSize = screen;
    Lot lot(options);
    // This camera is made by the test with its own margin and insets. The top 0.2 and bottom 0.05
    // of the height are kept free, which leaves 0.75 of it for the ring.
    Node* cameraNode = engine::Instantiate(lot.engine, nlohmann::json::parse(R"({"name": "Main Camera", "components": [
          {"type": "Camera", "fieldOfView": 40},
          {"type": "LotCamera", "margin": 1, "topInset": 0.2, "bottomInset": 0.05}]})"));
    auto* camera = cameraNode->GetComponent<engine::Camera>();
    ASSERT_NE(cameraNode->GetComponent<LotCamera>(), nullptr);
    for (const Vec2 size : lots) {
      const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
      const std::string what = std::to_string(w) + "x" + std::to_string(h) + " lot on " +
                               std::to_string(static_cast<int>(screen.x)) + "x" +
                               std::to_string(static_cast<int>(screen.y));
      lot.builder->ClaenLevel();
      // The frame run inside Build lets the camera fit itself to the new lot before it is
      // measured.
      lot.Build(Picture(w, h, Corners(w, h)));
      ExpectNear(cameraNode->GetTransform().Forward(), Vec3(0, -1, 0), "looking down: " + what);
      ExpectNear(cameraNode->GetTransform().Up(), Vec3(0, 0, 1), "+z up on the screen: " + what);

      const Vec2 half = LotCamera::RingHalfExtent(lot.builder->xMax, lot.builder->yMax);
      // Two percent of the shorter side, so 21.6 pixels on a 1080 x 1920 screen.
      const float pad = 0.02f * std::min(screen.x, screen.y);
      // Each bound starts at the opposite edge of the screen, so the first projected point
      // replaces it.
      float left = screen.x, right = 0.0f, bottom = screen.y, top = 0.0f;
      for (const float sx : {-1.0f, 1.0f})
        for (const float sz : {-1.0f, 1.0f})
          for (const float height : {0.0f, 1.0f}) {
            // The corners are taken at ground level and at height 1. Seen from above, the higher
            // points are nearer the camera and appear further from the middle, so testing the
            // ground alone could miss an overflow.
            const Vec3 p = camera->WorldToScreenPoint(Vec3(sx * half.x, height, sz * half.y));
            // A point behind the camera can still project to a plausible x and y, so the depth is
            // checked as well.
            EXPECT_GT(p.z, 0.0f) << what;
            // Left and right must not be mirrored, or a flick would seem to send a car the wrong
            // way.
            EXPECT_EQ(p.x > screen.x * 0.5f, sx > 0.0f) << "+x is right on the screen: " << what;
            EXPECT_EQ(p.y > screen.y * 0.5f, sz > 0.0f) << "+z is up on the screen: " << what;
            left = std::min(left, p.x), right = std::max(right, p.x);
            bottom = std::min(bottom, p.y), top = std::max(top, p.y);
          }
      EXPECT_GE(left, pad) << what;
      EXPECT_LE(right, screen.x - pad) << what;
      // On a 1920 pixel high screen the ring has to lie between 96 and 1536, counted from the
      // bottom.
      EXPECT_GE(bottom, screen.y * 0.05f) << what;
      EXPECT_LE(top, screen.y * 0.8f) << what;
      // Not simply far away: the ring fills the free width or the free height to 70 % at least.
      const float fill = std::max((right - left) / screen.x, (top - bottom) / (screen.y * 0.75f));
      EXPECT_GT(fill, 0.7f) << what;
    }
  }
}

}  // namespace
