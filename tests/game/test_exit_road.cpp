// The exit road in the real main scene: where a car joins the road and the path it is given, the
// spaced release of waiting cars, the exit that counts a car out, and the win: key and level up,
// "Level_out" with the level just won, and the page that follows.

#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/collider.h"
#include "game/play/car_trigger.h"
#include "game/play/road.h"
#include "tests/support/main_scene.h"

namespace {

using engine::Vec3;

// Measures the straight-line distance between the points, so small errors on several axes add up
// against the one 1e-4 limit instead of each axis having its own.
void ExpectNear(Vec3 actual, Vec3 expected, const std::string& what) {
  EXPECT_LT(glm::distance(actual, expected), 1e-4f)
      << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
      << expected.y << ", " << expected.z << ")";
}

// Gives the first car in list order along that axis and steps over empty entries. ADD_FAILURE does
// not end the test, so callers still have to assert on the null that follows a miss.
Car* FindCar(MainScene& game, CarState state) {
  for (Car* car : game.Cars())
    if (car && car->carState == state) return car;
  ADD_FAILURE() << "no car along " << static_cast<int>(state);
  return nullptr;
}

// Runs frames until done() holds; false when it did not within the frames given.
template <class Done>
bool RunUntil(MainScene& game, Done done, int frames = 900) {
  // The condition is tested before each frame, so one that already holds runs no frame at all. The
  // default of 900 frames is 15 seconds at 60 frames a second.
  for (int i = 0; i < frames && !done(); ++i) game.RunFrames(1);
  // Asked once more after the loop, so a condition met in the very last frame still counts.
  return done();
}

TEST(ExitRoad, JoinsStraightAcrossAndDrivesThroughTheLaterSegments) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    CarState state;
    engine::Vec2 way;
    int segment;
  };
  // Segments are numbered along the drive and end at 8. Entering at 7 leaves one later segment,
  // entering at 1 leaves seven, so the two cases cover a short and a long route.
  const Case cases[] = {
      {"X car flicked left joins the left side, then only the exit",
       {"#......#", "........", "........", "........", ".BBB....", ".BBB....", "........", "#......#"},
       CarState::X,
       kLeft,
       7},
      {"Z car flicked up joins the top, then all the way round",
       {"#......#", "........", "........", "....AA..", "....AA..", "........", "........", "#......#"},
       CarState::Z,
       kUp,
       1},
  };
  for (const Case& c : cases) {
    MainSceneOptions options;
    options.levelImage = LevelPicture(c.rows);
    MainScene game(options);
    Car* car = FindCar(game, c.state);
    ASSERT_NE(car, nullptr) << c.what;
    game.Flick(*car, c.way);
    ASSERT_TRUE(RunUntil(game, [car] { return car->isInRoad; })) << c.what;
    RoadManager& roads = game.Roads();
    const std::vector<Vec3>& path = car->roadPosList;
    // The path holds the stop, the join point and one point for each later segment up to 8: 3
    // points when entering at 7, 9 when entering at 1. A different size means the car met another
    // segment first.
    ASSERT_EQ(path.size(), static_cast<size_t>(2 + 8 - c.segment)) << c.what << ": entered another segment";

    const Vec3 stop = path[0];
    const Vec3 side = roads.roads[c.segment]->GetTransform().Position();
    // The car joins at a right angle: the left side gives x and the car keeps its z, the top gives
    // z and the car keeps its x. Both join points lie at height 0.
    const Vec3 join = c.segment == 7 ? Vec3(side.x, 0.0f, stop.z) : Vec3(stop.x, 0.0f, side.z);
    ExpectNear(path[1], join, std::string(c.what) + ", join point");
    ExpectNear(roads.GetRoadPos(*car, c.segment), join, std::string(c.what) + ", GetRoadPos");
    float distance = glm::distance(path[0], path[1]);
    for (int k = c.segment + 1; k <= 8; ++k) {
      const Vec3 p = roads.roads[k]->GetTransform().Position();
      // Points of even segments are drawn 5 percent towards the origin in x and z, those of odd
      // segments are not. A segment at x = 20 gives 19 when even and 20 when odd.
      const float pull = k % 2 == 0 ? 0.95f : 1.0f;
      // Index 0 is the stop and 1 the join, so the first later segment lands at 2: entering at 7,
      // k = 8 gives 8 - 7 + 1 = 2.
      const Vec3& point = path[static_cast<size_t>(k - c.segment + 1)];
      ExpectNear(point, Vec3(p.x * pull, 0.5f, p.z * pull), std::string(c.what) + ", segment " + std::to_string(k));
      // Adds the leg from the previous path point, so distance grows into the whole route,
      // starting with the leg from the stop to the join.
      distance += glm::distance(path[static_cast<size_t>(k - c.segment)], point);
    }
    // In spite of its name, speed is a time here: the seconds needed to cover length at 25 units
    // per second. The release spacing is taken from it.
    EXPECT_NEAR(roads.speed, roads.length / 25.0f, 1e-4f);
    // roadProgress counts down once the car drives; its full value is the route at 25 units/s.
    const float full = distance / 25.0f;
    // The car may have driven a little by the time RunUntil returns, so the progress can be
    // slightly under the full value, by less than 0.05 s or three frames, but never over it.
    EXPECT_LE(car->roadProgress, full + 1e-4f) << c.what;
    EXPECT_GT(car->roadProgress, full - 0.05f) << c.what;
  }
}

TEST(ExitRoad, OneReleasePerFrameSpacedAtTheExit) {
  // Z cars A and B, X car C.
  MainSceneOptions options;
  options.levelImage = LevelPicture({"#.......#", ".........", ".....CCC.", ".....CCC.", ".........", ".AA.BB...",
                                     ".AA.BB...", ".........", "#.......#"});
  MainScene game(options);
  std::vector<Car*> z;
  for (Car* car : game.Cars())
    if (car->carState == CarState::Z) z.push_back(car);
  ASSERT_EQ(z.size(), 2u);
  // A is simply the first Z car in list order. The checks rest on the order in which the cars
  // enter the road, not on the letters in the picture.
  Car* a = z[0];
  Car* b = z[1];
  Car* c = FindCar(game, CarState::X);
  ASSERT_NE(c, nullptr);
  RoadManager& roads = game.Roads();
  // Calls the segment's trigger by hand with the car's own collider, so all three cars can enter
  // between two frames without driving there.
  auto enter = [&roads](Car* car, int segment) {
    roads.roads[segment]->OnTriggerEnter(*car->GetNode().GetComponent<engine::BoxCollider>());
  };
  std::vector<SoundType> sounds;
  game.Sound().onEffectRequest = [&sounds](SoundType s) { sounds.push_back(s); };

  // A and B enter the left side from one spot, so their routes take the same time; C enters the
  // top, all the way round.
  b->GetTransform().SetPosition(a->GetTransform().Position());
  // The order of these calls sets the order of the road's list, and that decides who is released
  // first and who has to wait.
  enter(a, 7);
  enter(b, 7);
  enter(c, 1);
  ASSERT_EQ(roads.cars.size(), 3u);
  EXPECT_TRUE(a->isInRoad && b->isInRoad && c->isInRoad);
  ASSERT_FLOAT_EQ(a->roadProgress, b->roadProgress);
  // The least difference in arrival time between two cars, an eighth of the time in speed, in
  // seconds like roadProgress.
  const float spacing = roads.speed * 0.125f;
  // C must arrive more than two spacings after A. It then fits on the road at once and still
  // leaves room for B to arrive between them.
  ASSERT_GT(c->roadProgress - a->roadProgress, 2.0f * spacing);

  game.RunFrames(1);
  EXPECT_TRUE(a->moveInRoad) << "the first in the list goes at once";
  EXPECT_FALSE(b->moveInRoad || c->moveInRoad) << "one release per frame";
  game.RunFrames(1);
  EXPECT_TRUE(c->moveInRoad) << "a car that fits goes past one that waits";
  EXPECT_FALSE(b->moveInRoad);

  ASSERT_TRUE(RunUntil(game, [b] { return b->moveInRoad; }));
  // B's progress stands still while it waits and A's runs down, so the gap grows from 0 by one
  // frame time per frame until it reaches the spacing. Once both drive they count down together
  // and the gap stays.
  const float gap = b->roadProgress - a->roadProgress;
  EXPECT_GE(gap, spacing) << "B goes once A's arrival is far enough ahead";
  EXPECT_LT(gap, spacing + 2.0f / 60.0f) << "and not later than needed";
  // C also stood still during the first frame, but that must not sound the horn.
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), SoundType::CarHorn), 1) << "only B had to wait";
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), SoundType::CarEnginel), 3);

  ASSERT_TRUE(RunUntil(game, [&] { return a->isPass && b->isPass && c->isPass; }));
  EXPECT_EQ(game.Data().Level(), 2) << "three cars out win the level once";
}

// level and key are the values before the win. afterTwoSeconds tells whether the page is delayed
// or is pushed in the very frame that counts the win.
struct WinCase {
  int level;
  int key;
  UIPanelType page;
  bool afterTwoSeconds;
};

TEST(LevelWon, CountedOutHalfASecondAfterTheExitThenThePageThatFollows) {
  // The win raises both values before the page is chosen: level 6 with 2 keys becomes 3 keys and
  // opens the treasure page, with 0 it becomes 1 and does not. Level 4 becomes 5 and shows the
  // skin page although the keys rise to 4.
  const WinCase cases[] = {
      {1, 0, UIPanelType::WIN_PAGE, true},
      {4, 3, UIPanelType::SKIN_PAGE, false},  // the new level 5: the skin page, keys or not
      {6, 2, UIPanelType::TREASURE_PAGE, false},
      {6, 0, UIPanelType::WIN_PAGE, true},
  };
  for (const WinCase& w : cases) {
    const std::string what = "level " + std::to_string(w.level) + ", " + std::to_string(w.key) + " keys";
    MainSceneOptions options;
    options.sets = {"level=" + std::to_string(w.level), "key=" + std::to_string(w.key)};
    options.levelImage = LevelPicture({"#....#", "......", "......", "..AA..", "..AA..", "......", "#....#"});
    MainScene game(options);
    ASSERT_EQ(game.Cars().size(), 1u);
    Car* car = game.Cars()[0];
    // A reference to the running counter, not a copy, so each hook below notes the frame in which
    // it fires.
    const long& frame = game.Engine().GetTime().frameCount;
    std::vector<std::pair<SoundType, long>> sounds;
    game.Sound().onEffectRequest = [&](SoundType s) { sounds.emplace_back(s, frame); };
    std::vector<std::pair<UIPanelType, long>> pushes;
    game.Ui().onPushRequested = [&](UIPanelType t) { pushes.emplace_back(t, frame); };
    std::vector<std::pair<std::string, std::string>> stats;
    AdControl::Instance()->onStatistic = [&](const std::string& e, const std::string& v) { stats.emplace_back(e, v); };
    // Gives the frame of the first request for that sound and ignores repeats, or -1 when it was
    // never asked for.
    auto soundFrame = [&sounds](SoundType s) {
      for (const auto& [type, at] : sounds)
        if (type == s) return at;
      return -1L;
    };

    EXPECT_FALSE(game.Level().IsLevelWon());
    game.Flick(*car, kUp);
    ASSERT_TRUE(RunUntil(game, [&] { return game.Data().Level() != w.level; })) << what;
    const long won = frame - 1;  // the number the hooks saw while that frame ran
    EXPECT_TRUE(car->isPass) << what;
    EXPECT_TRUE(game.Level().IsLevelWon()) << what;
    EXPECT_EQ(game.Data().Level(), w.level + 1) << what;
    EXPECT_EQ(game.Data().Key(), w.key + 1) << what;
    const long out = soundFrame(SoundType::CarOver);
    ASSERT_GE(out, 0) << what << ": no exit sound";
    EXPECT_NEAR(static_cast<double>(won - out), 30.0, 1.0) << what << ": counted out 0.5 s after the exit";
    // Also fails when the confetti never sounded, since -1 is below any real frame number.
    EXPECT_GE(soundFrame(SoundType::Confetti), out) << what;
    EXPECT_EQ(std::count(stats.begin(), stats.end(), std::make_pair(std::string("Level_out"), std::to_string(w.level))),
              1)
        << what << ": Level_out carries the level just won";

    if (!w.afterTwoSeconds) {
      ASSERT_EQ(pushes.size(), 1u) << what;
      EXPECT_EQ(pushes[0].first, w.page) << what;
      EXPECT_EQ(pushes[0].second, won) << what << ": at once";
      // Runs beyond the two-second delay of the other branch, so a late second page or win sound
      // would show up here.
      game.RunSeconds(2.5f);
      EXPECT_EQ(soundFrame(SoundType::Win), -1L) << what << ": no win sound before this page";
      EXPECT_EQ(pushes.size(), 1u) << what;
      continue;
    }
    EXPECT_TRUE(pushes.empty()) << what;
    // The exit entered again while the won page is on its way counts nothing twice.
    auto* trigger = car->GetNode().GetComponentInChildren<CarTrigger>(true);
    ASSERT_NE(trigger, nullptr);
    trigger->OnTriggerEnter(*game.Roads().roads[8]->GetNode().GetComponent<engine::BoxCollider>());
    game.RunSeconds(2.5f);
    ASSERT_EQ(pushes.size(), 1u) << what;
    EXPECT_EQ(pushes[0].first, UIPanelType::WIN_PAGE) << what;
    // Two seconds are 120 frames at 60 a second, with one frame of leeway for rounding.
    EXPECT_NEAR(static_cast<double>(pushes[0].second - won), 120.0, 1.0) << what << ": 2 s after the count";
    EXPECT_EQ(soundFrame(SoundType::Win), pushes[0].second) << what;
    EXPECT_EQ(game.Data().Level(), w.level + 1) << what << ": won twice";
    EXPECT_EQ(game.Data().Key(), w.key + 1) << what;
    for (const engine::Collider* collider : car->GetNode().GetComponentsInChildren<engine::Collider>(true))
      EXPECT_FALSE(collider->Enabled()) << what << ": a car driven out of sight still touches others";
  }
}

}  // namespace
