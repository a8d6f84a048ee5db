// Body colours of the lot's cars: which cars touch, the palette search that keeps touching cars
// apart, and every shipped level built in the real main scene, where no two touching cars wear
// one colour, before and after the shop puts another skin on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/random.h"
#include "engine/render/mesh_renderer.h"
#include "game/level/car_coloring.h"
#include "game/pages/shop_page.h"
#include "tests/support/main_scene.h"

namespace {

using engine::Node;
using engine::Rgba;
using engine::Vec2;

/// The cells of a car w x h cells large with its bottom-left cell at (x, y).
std::vector<Vec2> Block(int x, int y, int w, int h) {
  std::vector<Vec2> out;
  for (int i = 0; i < w; ++i)
    for (int j = 0; j < h; ++j) out.emplace_back(static_cast<float>(x + i), static_cast<float>(y + j));
  return out;
}

/// The colours the game's scene file gives GameManager::carColors.
std::vector<Rgba> ScenePalette() {
  MainScene game;
  return game.Game().carColors;
}

/// The touching pairs (i < j) of a touching list.
std::vector<std::pair<int, int>> Pairs(const std::vector<std::vector<int>>& touching) {
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < static_cast<int>(touching.size()); ++i)
    for (const int j : touching[static_cast<size_t>(i)])
      if (i < j) out.emplace_back(i, j);
  return out;
}

}  // namespace

TEST(CarColoring, TouchingCars) {
  struct Case {
    const char* what;
    std::vector<std::vector<Vec2>> cars;
    std::vector<std::vector<int>> touching;
  };
  const std::vector<Case> cases = {
      {"end to end along a column", {Block(0, 0, 2, 2), Block(0, 2, 2, 3)}, {{1}, {0}}},
      {"side by side", {Block(0, 0, 2, 4), Block(2, 1, 2, 2)}, {{1}, {0}}},
      {"a corner is not a side", {Block(0, 0, 2, 2), Block(2, 2, 2, 2)}, {{}, {}}},
      {"one empty cell between", {Block(0, 0, 2, 2), Block(3, 0, 2, 2)}, {{}, {}}},
      {"a long car between three, each listed once",
       {Block(0, 0, 4, 2), Block(0, 2, 2, 2), Block(2, 2, 2, 3), Block(4, 0, 2, 2)},
       {{1, 2, 3}, {0, 2}, {0, 1}, {0}}},
      {"no cars", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(TouchingCars(c.cars), c.touching) << c.what;
}

TEST(CarColoring, TouchingCarsNeverShareAColour) {
  const std::vector<Rgba> scene = ScenePalette();
  ASSERT_GE(scene.size(), 4u) << "the scene's palette";
  const std::vector<Rgba> four(scene.begin(), scene.begin() + 4);
  const std::vector<Rgba> two = {{1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}};

  // A 4 x 4 grid of 2 x 2 cars: every inner car touches four (two colours suffice, as on a
  // chessboard). A wheel: one car ringed by five that touch in turn, which needs four colours.
  std::vector<std::vector<Vec2>> grid;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) grid.push_back(Block(2 * i, 2 * j, 2, 2));
  const std::vector<std::vector<int>> wheel = {{1, 2, 3, 4, 5}, {0, 2, 5}, {0, 1, 3}, {0, 2, 4}, {0, 3, 5}, {0, 1, 4}};

  struct Case {
    const char* what;
    std::vector<std::vector<int>> touching;
    const std::vector<Rgba>* palette;
    bool lookApart;  // touching cars also kept kLookAlike apart
  };
  // A lot far bigger than any level (the largest lot a level image may hold, 256 x 256 cells):
  // too many cars to search, coloured greedily, still properly.
  std::vector<std::vector<Vec2>> hugeGrid;
  for (int i = 0; i < 128; ++i)
    for (int j = 0; j < 128; ++j) hugeGrid.push_back(Block(2 * i, 2 * j, 2, 2));
  const std::vector<Case> cases = {
      {"grid, the scene's palette", TouchingCars(grid), &scene, true},
      {"huge grid, the scene's palette", TouchingCars(hugeGrid), &scene, true},
      {"grid, two colours", TouchingCars(grid), &two, false},
      {"wheel, the scene's palette", wheel, &scene, true},
      {"wheel, four colours", wheel, &four, false},
  };
  for (const Case& c : cases) {
    std::set<int> firstCarColours;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
      engine::Random rng(seed);
      const std::vector<int> colours = PickCarColors(c.touching, *c.palette, rng);
      ASSERT_EQ(colours.size(), c.touching.size()) << c.what;
      for (const int k : colours) ASSERT_TRUE(k >= 0 && k < static_cast<int>(c.palette->size())) << c.what;
      for (const auto& [i, j] : Pairs(c.touching)) {
        EXPECT_NE(colours[i], colours[j]) << c.what << ", seed " << seed << ": cars " << i << " and " << j;
        if (c.lookApart) {
          EXPECT_GE(ColorDistance((*c.palette)[colours[i]], (*c.palette)[colours[j]]), kLookAlike)
              << c.what << ", seed " << seed << ": cars " << i << " and " << j << " look alike";
        }
      }
      firstCarColours.insert(colours[0]);
    }
    EXPECT_GT(firstCarColours.size(), 1u) << c.what << ": the colours are drawn, a rebuilt level gets new ones";
  }
}

TEST(CarColoring, PalettesTooSmallOrEmpty) {
  const std::vector<std::vector<int>> triangle = {{1, 2}, {0, 2}, {0, 1}};
  engine::Random rng(3);
  EXPECT_EQ(PickCarColors(triangle, {}, rng), (std::vector<int>{-1, -1, -1})) << "no palette: every car draws its own";
  EXPECT_EQ(PickCarColors(triangle, {{0.5f, 0.5f, 0.5f, 1.0f}}, rng), (std::vector<int>{0, 0, 0}));
  // Three cars touching each other with two colours: one pair must share, and only one.
  const std::vector<int> two = PickCarColors(triangle, {{1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}}, rng);
  int shared = 0;
  for (const auto& [i, j] : Pairs(triangle)) shared += two[i] == two[j] ? 1 : 0;
  EXPECT_EQ(shared, 1);
}

namespace {

/// A car's rectangle on the ground (world x and z), from where the level builder placed it.
struct Footprint {
  float x0, x1, z0, z1;
};

Footprint FootprintOf(const Car& car) {
  const engine::Vec3 p = car.GetTransform().Position();
  const float along = static_cast<float>(car.carLenth) * 0.5f;
  const float hx = car.carState == CarState::X ? along : 1.0f;
  const float hz = car.carState == CarState::X ? 1.0f : along;
  return {p.x - hx, p.x + hx, p.z - hz, p.z + hz};
}

/// Whether two footprints share a stretch of their sides (a shared corner is not touching).
bool Touch(const Footprint& a, const Footprint& b) {
  const float overlapX = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
  const float overlapZ = std::min(a.z1, b.z1) - std::max(a.z0, b.z0);
  return (overlapX == 0.0f && overlapZ > 0.0f) || (overlapZ == 0.0f && overlapX > 0.0f);
}

/// The body colour each car of the level wears: its skin model's first material.
std::vector<Rgba> BodyColours(MainScene& game) {
  std::vector<Rgba> out;
  for (Car* car : game.Cars()) {
    Node* holder = car->GetNode().GetChild(0);
    const auto* renderer = holder->GetComponentInChildren<engine::MeshRenderer>();
    EXPECT_NE(renderer, nullptr) << car->GetNode().Name();
    out.push_back(renderer ? renderer->GetMaterial(0).color : Rgba{});
  }
  return out;
}

/// The touching pairs of the level built, by car index.
std::vector<std::pair<int, int>> TouchingPairs(MainScene& game) {
  const std::vector<Car*> cars = game.Cars();
  std::vector<std::pair<int, int>> out;
  for (size_t i = 0; i < cars.size(); ++i)
    for (size_t j = i + 1; j < cars.size(); ++j)
      if (Touch(FootprintOf(*cars[i]), FootprintOf(*cars[j]))) out.emplace_back(i, j);
  return out;
}

void BuildLevel(MainScene& game, int level) {
  game.Data().SetLevel(level);
  game.Level().ClaenLevel();
  LevelFlow::Get().LoadLevel();
  game.RunFrames(1);
}

}  // namespace

TEST(CarColors, ShippedLevelsNeverPutOneColourOnTouchingCars) {
  MainSceneOptions options;
  options.sets = {"nowCar=0", "cars=1,1,1,1,1,1,1,1,1,1,1,1"};
  MainScene game(options);
  const std::vector<Rgba> palette = game.Game().carColors;

  int levels = 0, pairs = 0, busiest = 0;
  size_t busiestPairs = 0;
  for (int n = 1; n <= LevelFlow::kLevelImageCount; ++n) {
    if (!std::filesystem::exists(UNPARK_SOURCE_DIR "/assets/Level/" + std::to_string(n) + ".png")) continue;
    BuildLevel(game, n);
    ++levels;
    const std::vector<Rgba> colours = BodyColours(game);
    for (const Rgba& c : colours)
      EXPECT_NE(std::find(palette.begin(), palette.end(), c), palette.end()) << "level " << n << ": off the palette";
    const std::vector<std::pair<int, int>> touching = TouchingPairs(game);
    for (const auto& [i, j] : touching) {
      EXPECT_NE(colours[i], colours[j]) << "level " << n << ": touching cars " << i << " and " << j
                                        << " share a colour";
      EXPECT_GE(ColorDistance(colours[i], colours[j]), kLookAlike)
          << "level " << n << ": touching cars " << i << " and " << j << " look alike";
    }
    pairs += static_cast<int>(touching.size());
    if (touching.size() > busiestPairs) {
      busiestPairs = touching.size();
      busiest = n;
    }
  }
  ASSERT_GE(levels, 10) << "the shipped levels";
  ASSERT_GT(pairs, levels) << "the levels' cars touch: the check is not empty";

  // The shop puts another skin on every car: each keeps its colour. A skin that keeps its
  // model's livery shows it on every car.
  BuildLevel(game, busiest);
  const std::vector<Rgba> before = BodyColours(game);
  game.TapButton("shopBtn");
  game.RunSeconds(0.6f);
  ShopPage* shop = game.Top<ShopPage>();
  ASSERT_NE(shop, nullptr) << "the shop did not open";
  const struct {
    int skin;
    bool painted;
  } skins[] = {{4, true}, {7, false}, {10, true}};
  for (const auto& s : skins) {
    const auto* rect = shop->carsParent->GetChild(s.skin)->GetChild(2)->GetComponent<engine::ui::RectTransform>();
    ASSERT_NE(rect, nullptr);
    game.Tap(rect->ScreenBounds().Center());
    game.RunFrames(1);
    ASSERT_EQ(game.Data().NowCar(), s.skin);
    const std::vector<Rgba> after = BodyColours(game);
    for (size_t i = 0; i < after.size(); ++i) {
      if (s.painted)
        EXPECT_EQ(after[i], before[i]) << "skin " << s.skin << ", car " << i << " changed colour";
      else
        EXPECT_EQ(after[i], (Rgba{1.0f, 1.0f, 1.0f, 1.0f})) << "skin " << s.skin << ", car " << i << " was painted";
    }
  }
}
