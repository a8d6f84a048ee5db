// Where a flicked car comes to rest in the real main scene, against the level miner's cell rules
// (the rules the levels are mined and proven in): a car that runs into a car or a piece of
// scenery rests on the last free cell before it, exactly, no two cars overlap afterwards, and the
// pedestrian walks her path clear of it.
// The shipped car, prop and pedestrian templates stand in for the fixture ones.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/oriented_box.h"
#include "game/play/woman.h"
#include "tests/support/main_scene.h"
#include "tools/miner/cell_rules.h"

namespace {

using engine::Vec2;
using engine::Vec3;

/// Runs until no car moves (four seconds at most at 60 frames a second).
void Settle(MainScene& game) {
  for (int i = 0; i < 240; ++i) {
    bool moving = false;
    for (Car* car : game.Cars()) moving = moving || (car && car->canMove);
    if (!moving) return;
    game.RunFrames(1);
  }
  ADD_FAILURE() << "a car still moves after 240 frames";
}

/// The cell step (+1 up or right, -1 down or left) of a screen direction.
int StepOf(Vec2 way) { return way.x + way.y > 0.0f ? 1 : -1; }

struct Flick {
  char car;  // its letter in the rows
  Vec2 way;
};

struct Case {
  const char* what;
  std::vector<std::string> rows;
  std::vector<Flick> flicks;  // played in order; each must stop in the lot
};

// A car two cells square runs along z.
const Case kCases[] = {
    {"X car of 3 right into a Z car, two cells short",
     {"#.......#", ".........", "AAA...BB.", "AAA...BB.", "......BB.", "#.......#"},
     {{'A', kRight}}},
    {"X car of 3 left into a Z car, one cell short",
     {"#.......#", ".........", ".BB.AAA..", ".BB.AAA..", ".BB......", "#.......#"},
     {{'A', kLeft}}},
    {"Z car of 4 up into an X car, two cells short",
     {"#......#", "..BBB...", "..BBB...", "........", "........", "...AA...", "...AA...", "...AA...", "...AA...",
      "........", "#......#"},
     {{'A', kUp}}},
    {"Z car of 2 down into an X car across one of its lanes, three cells short",
     {"#......#", "........", "...AA...", "...AA...", "........", "........", "........", "....BBB.", "....BBB.",
      "#......#"},
     {{'A', kDown}}},
    {"X car of 4 right into a parallel car of its lane",
     {"#.........#", "...........", "AAAA....BB.", "AAAA....BB.", "...........", "#.........#"},
     {{'A', kRight}}},
    {"Z car of 3 up behind scenery inside the lot",
     {"#......#", "........", "...#....", "........", "........", "...AA...", "...AA...", "...AA...", "........",
      "#......#"},
     {{'A', kUp}}},
    {"Z car of 3 held by a car in one lane, her path right ahead of the other",
     {"#......#", "........", "..AA....", "..AA....", "..AA....", "........", "........", "BBB*....", "BBB*....",
      "...*....", "#......#"},
     {{'A', kDown}}},
    {"a car stopped again and again, both ways",
     {"#.......#", ".........", ".CCC.....", ".CCC.....", ".........", ".........", "..AA.....", "..AA.....",
      ".........", ".BBB.....", ".BBB.....", "#.......#"},
     {{'A', kDown}, {'A', kUp}, {'A', kDown}}},
};

/// Every pair of cars whose boxes overlap, as "i/j".
std::vector<std::string> Overlapping(MainScene& game) {
  std::vector<std::string> out;
  const std::vector<Car*> cars = game.Cars();
  for (size_t i = 0; i < cars.size(); ++i)
    for (size_t j = i + 1; j < cars.size(); ++j) {
      const auto* a = cars[i]->GetNode().GetComponent<engine::BoxCollider>();
      const auto* b = cars[j]->GetNode().GetComponent<engine::BoxCollider>();
      if (engine::Overlaps(a->WorldBox(), b->WorldBox())) out.push_back(std::to_string(i) + "/" + std::to_string(j));
    }
  return out;
}

/// Plays every case at the given frame time.
void PlayCases(float frameTime) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    MainSceneOptions options = ShippedTemplatesLot(c.rows);
    miner::CellLot lot;
    std::string error;
    ASSERT_TRUE(miner::LotFromImage(options.levelImage, lot, error)) << error;
    const miner::CellRules rules(lot);
    MainScene game(options);
    game.Platform().SetFrameTime(frameTime);
    const std::vector<Car*> cars = game.Cars();
    ASSERT_EQ(cars.size(), lot.cars.size());
    std::vector<Vec3> built;
    for (Car* car : cars) built.push_back(car->GetTransform().Position());

    miner::State state = rules.Start();
    std::vector<miner::Flick> flicks;
    for (const Flick& f : c.flicks) {
      const engine::Image swatch = LevelPicture({std::string(1, f.car)});
      const std::uint8_t* rgba = swatch.PixelBytes(0, 0);
      int car = -1;
      for (size_t i = 0; i < lot.cars.size(); ++i)
        if (std::equal(rgba, rgba + 4, lot.cars[i].color.begin())) car = static_cast<int>(i);
      ASSERT_GE(car, 0) << "no car " << f.car;
      rules.Flicks(state, flicks);
      const int step = StepOf(f.way);
      const miner::Flick* rule = nullptr;
      for (const miner::Flick& r : flicks)
        if (r.car == car && r.step == step) rule = &r;
      ASSERT_NE(rule, nullptr) << "car " << f.car << " cannot move that way in the cell rules";
      ASSERT_FALSE(rule->leaves);
      state = rule->next[0];

      game.Flick(car, f.way);
      Settle(game);
      for (size_t i = 0; i < cars.size(); ++i) {
        const miner::CellCar& cell = lot.cars[i];
        const float cells = static_cast<float>(miner::CarPos(state, static_cast<int>(i)) - cell.pos);
        const Vec3 expected = built[i] + (cell.alongZ ? Vec3(0.0f, 0.0f, cells) : Vec3(cells, 0.0f, 0.0f));
        const Vec3 at = cars[i]->GetTransform().Position();
        EXPECT_NEAR(at.x, expected.x, 1e-3f) << "car " << i << " after flicking car " << f.car;
        EXPECT_NEAR(at.z, expected.z, 1e-3f) << "car " << i << " after flicking car " << f.car;
        EXPECT_FALSE(cars[i]->isInRoad) << "car " << i;
      }
      EXPECT_TRUE(Overlapping(game).empty()) << ::testing::PrintToString(Overlapping(game));
    }
    // Her path runs only where the rules leave her free: walking it up and down meets no car.
    for (Woman* woman : game.Level().GetNode().GetComponentsInChildren<Woman>()) {
      game.RunFrames(static_cast<int>((2.0f * static_cast<float>(lot.path.size()) + 1.0f) / frameTime));
      EXPECT_FALSE(woman->isLost) << "she walked into a car";
    }
  }
}

TEST(CellRest, ACarStoppedByACarOrSceneryRestsOnTheCellTheRulesGive) { PlayCases(1.0f / 60.0f); }

TEST(CellRest, TheSameAtTheLongestFrame) {
  // A slide goes 1.5 cells in a frame of 0.1 s (the longest the engine takes), so a car is seen
  // up to a cell and more deep in what it met before it backs out.
  PlayCases(engine::kMaxFrameTime);
}

}  // namespace
