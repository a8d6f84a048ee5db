// Dragging and sliding a car in the real main scene: the way a drag picks, presses that must be
// ignored, the slide that stops at the road, the free distances the rays measure and the hint's
// free car, the drift sound on release, the blocking car among ray hits, and the revive.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "game/hint/tip_manager.h"
#include "game/pages/home_page.h"
#include "game/play/road.h"
#include "tests/support/main_scene.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// An open lot: a Z car of length 2 (A, cells x 1..2) and an X car of length 3 (B) far from it.
const std::vector<std::string> kOpenLot = {
    "#......#",  //
    "........",  //
    ".....BBB",  //
    ".....BBB",  //
    "........",  //
    "........",  //
    ".AA.....",  //
    ".AA.....",  //
    "........",  //
    "#......#",
};

Car* FindCar(MainScene& game, CarState state) {
  for (Car* car : game.Cars())
    if (car && car->carState == state) return car;
  ADD_FAILURE() << "no car along " << static_cast<int>(state);
  return nullptr;
}

MainSceneOptions Lot(const std::vector<std::string>& rows) {
  MainSceneOptions options;
  options.levelImage = LevelPicture(rows);
  return options;
}

// The sign of the move a drag started along the car's axis: +1, -1, or 0 for no move.
int MoveSign(const Car& car) {
  if (!car.canMove) return 0;
  const Vec3 d = car.endPos - car.startPos;
  const float along = car.carState == CarState::X ? d.x : d.z;
  return along > 0.0f ? 1 : along < 0.0f ? -1 : 0;
}

TEST(CarDrag, TheFirstPointPastOnePixelDecidesTheWay) {
  struct Case {
    const char* what;
    CarState state;
    std::vector<Vec2> moves;  // pointer offsets from the press, one frame each
    int sign;
  };
  const Case cases[] = {
      {"X car dragged right", CarState::X, {{5, 0}}, 1},
      {"X car dragged left", CarState::X, {{-5, 0}}, -1},
      {"X car dragged straight up slides left", CarState::X, {{0, 5}}, -1},
      {"X car: the perpendicular part does not count", CarState::X, {{2, -30}}, 1},
      {"Z car dragged up", CarState::Z, {{0, 5}}, 1},
      {"Z car dragged down", CarState::Z, {{0, -5}}, -1},
      {"Z car dragged straight right slides down", CarState::Z, {{5, 0}}, -1},
      {"exactly one pixel starts nothing", CarState::Z, {{0, 1}, {1, 0}}, 0},
      {"decided at the first pixel past, reversal ignored", CarState::Z, {{0, 1}, {0, 2}, {0, -30}}, 1},
  };
  for (const Case& c : cases) {
    MainScene game(Lot(kOpenLot));
    Car* car = FindCar(game, c.state);
    ASSERT_NE(car, nullptr) << c.what;
    const Vec2 at = game.ScreenPoint(car->GetTransform().Position());
    game.Press(at);
    EXPECT_TRUE(car->isDrag) << c.what;
    EXPECT_EQ(Car::nowSelectCar.Get(), car) << c.what;
    int first = 0;
    for (const Vec2& m : c.moves) {
      game.Move(at + m);
      if (!first) first = MoveSign(*car);
    }
    EXPECT_EQ(first, c.sign) << c.what;
    EXPECT_EQ(MoveSign(*car), c.sign) << c.what << ": later movement changed the slide";
    if (c.sign != 0) {
      EXPECT_FALSE(car->isDrag) << c.what;
      const Vec3 d = car->endPos - car->startPos;
      EXPECT_NEAR(glm::length(d), car->secondMove, 1e-4f) << c.what;
      EXPECT_FLOAT_EQ(car->speed, 1.0f) << c.what << ": a slide takes one second";
    }
  }
}

TEST(CarDrag, PressIgnoredWhileMovingOnTheRoadOrUnderAnotherPage) {
  struct Case {
    const char* what;
    void (*prepare)(MainScene&, Car&);
  };
  const Case cases[] = {
      {"moving", [](MainScene&, Car& car) { car.SetNewMove(car.GetTransform().Position() + Vec3(0, 0, -3), 0.0f); }},
      {"on the road", [](MainScene&, Car& car) { car.isInRoad = true; }},
      {"another page on top",
       [](MainScene& game, Car&) {
         game.Ui().PushPanel(UIPanelType::LOSE_PAGE);
         ASSERT_EQ(game.Top<HomePage>(), nullptr) << "the lose page did not come up";
       }},
  };
  for (const Case& c : cases) {
    MainScene game(Lot(kOpenLot));
    Car* car = FindCar(game, CarState::Z);
    ASSERT_NE(car, nullptr);
    c.prepare(game, *car);
    const Vec3 endBefore = car->endPos;
    const bool movingBefore = car->canMove;
    const Vec2 at = game.ScreenPoint(car->GetTransform().Position());
    game.Press(at);
    game.Move(at + Vec2(0, 30));
    EXPECT_FALSE(car->isDrag) << c.what;
    EXPECT_EQ(car->canMove, movingBefore) << c.what;
    EXPECT_EQ(car->endPos, endBefore) << c.what << ": the press started a slide";
  }
}

TEST(CarSlide, StopsWhereItEntersTheRoad) {
  MainScene game(Lot(kOpenLot));
  Car* car = FindCar(game, CarState::Z);
  ASSERT_NE(car, nullptr);
  const Vec3 start = car->GetTransform().Position();
  game.Flick(*car, kDown);
  for (int i = 0; i < 120 && !car->isInRoad; ++i) game.RunFrames(1);
  ASSERT_TRUE(car->isInRoad) << "a slide down an empty lane reaches the bottom road";
  EXPECT_FALSE(car->canMove) << "entering the road stops the slide";
  ASSERT_FALSE(game.Roads().cars.empty());
  EXPECT_EQ(game.Roads().cars.front().Get(), car);
  // It stops as its box reaches the bottom segment (the lot's bottom edge), not 15 units on:
  // where it stood then starts its road path (it may be driving along that path already).
  ASSERT_FALSE(car->roadPosList.empty());
  const Vec3 stop = car->roadPosList.front();
  const float edge = -(game.Level().yMax + 1.0f) * 0.5f;
  const float front = stop.z - 0.95f;  // the fixture car's half length
  EXPECT_LT(front, edge);
  EXPECT_GT(front, edge - 0.5f) << "one frame's slide at most past the edge";
  EXPECT_NEAR(stop.x, start.x, 1e-4f);
}

// A move is a flick that moved a car: one into a blocker that knocks the car straight back is
// none, one that slides a cell or more before a blocker is one, and so is one onto the road.
TEST(CarSlide, CountsAFlickAsAMoveOnlyWhenItMovedTheCar) {
  // A: a Z car with B right below it and, five rows further down, C.
  MainScene game(Lot({
      "#......#",  //
      "........",  //
      "..AA....",  //
      "..AA....",  //
      ".BBB....",  //
      ".BBB....",  //
      "........",  //
      "........",  //
      "........",  //
      ".CCC....",  //
      ".CCC....",  //
      "#......#",
  }));
  Car* a = FindCar(game, CarState::Z);
  ASSERT_NE(a, nullptr);
  Car* b = nullptr;
  for (Car* car : game.Cars())
    if (car && car->carState == CarState::X && car->GetTransform().Position().z > -1.0f) b = car;
  ASSERT_NE(b, nullptr);
  const float rowsDown = 5.0f;

  struct Step {
    const char* what;
    Car* car;
    Vec2 way;
    int moves;  // the level's count after the flick
    float dz;   // how far A stands from where it was built, along z
  };
  const Step steps[] = {
      {"A into B, no gap: knocked straight back", a, kDown, 0, 0.0f},
      {"B out to the left road", b, kLeft, 1, 0.0f},
      {"A down five rows to C", a, kDown, 2, -rowsDown},
      {"A into C, no gap", a, kDown, 2, -rowsDown},
      {"A up onto the road", a, kUp, 3, 0.0f},
  };
  EXPECT_EQ(game.Level().moves, 0) << "a level starts with no moves";
  const Vec3 start = a->GetTransform().Position();
  for (const Step& step : steps) {
    game.Flick(*step.car, step.way);
    game.RunSeconds(1.5f);
    EXPECT_EQ(game.Level().moves, step.moves) << step.what;
    if (!a->isInRoad) {
      EXPECT_NEAR(a->GetTransform().Position().z - start.z, step.dz, 0.25f) << step.what;
    }
  }
  EXPECT_TRUE(a->isInRoad);

  // Restarting builds the level anew: no moves.
  game.TapButton("reStartBtn");
  game.RunFrames(2);
  EXPECT_EQ(game.Level().moves, 0);
}

// A Z car of length `length` in cells x 2..3 and an X car of length 3 across its lane, `gap`
// empty rows away, above or below it.
engine::Image BlockedLot(int length, int gap, bool above) {
  const int height = length + gap + 2 + 2;
  std::vector<LevelCell> cells{{0, 0, {1, 1, 1, 1}}, {7, height - 1, {1, 1, 1, 1}}};
  const int zBottom = above ? 1 : 1 + 2 + gap;
  const int xBottom = above ? 1 + length + gap : 1;
  for (int y = zBottom; y < zBottom + length; ++y)
    for (int x = 2; x <= 3; ++x) cells.push_back({x, y, LevelCarColor('A')});
  for (int y = xBottom; y < xBottom + 2; ++y)
    for (int x = 1; x <= 3; ++x) cells.push_back({x, y, LevelCarColor('B')});
  return LevelPicture(8, height, cells);
}

TEST(CarDistance, BlockedSideMeasuredFreeSideNamedForTheHint) {
  struct Case {
    int length;
    int gap;
    bool above;
  };
  const Case cases[] = {{2, 1, true}, {3, 1, true}, {2, 2, false}, {3, 0, false}};
  for (const Case& c : cases) {
    const std::string what = "length " + std::to_string(c.length) + (c.above ? ", blocked up" : ", blocked down");
    MainSceneOptions options;
    options.levelImage = BlockedLot(c.length, c.gap, c.above);
    MainScene game(options);
    Car* car = FindCar(game, CarState::Z);
    Car* blocker = FindCar(game, CarState::X);
    ASSERT_TRUE(car && blocker) << what;
    TipManager::Get().tipCar = nullptr;
    car->moveDistanceUpOrRight = car->moveDistanceDownOrLeft = -1.0f;
    car->GetDistance();

    // Ray origin (the car's centre line) to the blocker's near face (fixture box 1.9 deep).
    const float face = std::abs(blocker->GetTransform().Position().z - car->GetTransform().Position().z) - 0.95f;
    const float expected = face - static_cast<float>(c.length / 2);
    const float blocked = c.above ? car->moveDistanceUpOrRight : car->moveDistanceDownOrLeft;
    const float free = c.above ? car->moveDistanceDownOrLeft : car->moveDistanceUpOrRight;
    EXPECT_NEAR(blocked, expected, 1e-4f) << what;
    EXPECT_EQ(free, -1.0f) << what << ": a free side keeps its distance";
    const auto& blockedHits = c.above ? car->hitsOne : car->hitsThree;
    ASSERT_EQ(blockedHits.size(), 2u) << what << ": the blocker and the road";
    EXPECT_EQ(TipManager::Get().tipCar, car) << what;
    EXPECT_EQ(TipManager::Get().isRightOrUp, !c.above) << what;
    EXPECT_EQ(car->One.size(), car->hitsOne.size()) << what;
  }

  // Free both ways: the down-or-left half runs last and leaves isRightOrUp false.
  MainScene game(Lot(kOpenLot));
  Car* car = FindCar(game, CarState::Z);
  ASSERT_NE(car, nullptr);
  TipManager::Get().isRightOrUp = true;
  car->GetDistance();
  EXPECT_EQ(TipManager::Get().tipCar, car);
  EXPECT_FALSE(TipManager::Get().isRightOrUp);
  for (const auto* hits : {&car->hitsOne, &car->hitsTwo, &car->hitsThree, &car->hitsFour}) {
    ASSERT_EQ(hits->size(), 1u) << "each ray meets only the road past the lot";
    EXPECT_TRUE(hits->front().collider->GetNode().CompareTag("Road"));
  }
}

TEST(CarRelease, DriftSoundWhenTheReleasePointsAFreeWay) {
  struct Case {
    const char* what;
    bool blockedUp;
    Vec2 way;
    bool drift;
  };
  const Case cases[] = {
      {"free both ways, flicked up", false, kUp, true},
      {"free both ways, flicked down: the up side wins", false, kDown, false},
      {"blocked up, flicked down", true, kDown, true},
      {"blocked up, flicked up", true, kUp, false},
  };
  for (const Case& c : cases) {
    MainSceneOptions options;
    options.levelImage = c.blockedUp ? BlockedLot(2, 3, true) : LevelPicture(kOpenLot);
    MainScene game(options);
    Car* car = FindCar(game, CarState::Z);
    ASSERT_NE(car, nullptr) << c.what;
    std::vector<SoundType> sounds;
    game.Sound().onEffectRequest = [&sounds](SoundType s) { sounds.push_back(s); };
    game.Flick(*car, c.way);
    const bool drift = std::find(sounds.begin(), sounds.end(), SoundType::CarDrift) != sounds.end();
    EXPECT_EQ(drift, c.drift) << c.what;
  }
}

TEST(CarBlocker, FirstCarReportedCountsOnlyWhenAcrossAndInTheLot) {
  // Z cars A and C, X car B.
  MainScene game(Lot({"#......#", "...BBB..", "...BBB..", "........", "AA....CC", "AA....CC", "#......#"}));
  std::vector<Car*> z, x;
  for (Car* car : game.Cars()) (car->carState == CarState::Z ? z : x).push_back(car);
  ASSERT_EQ(z.size(), 2u);
  ASSERT_EQ(x.size(), 1u);
  auto hit = [](Car* car) { return engine::RaycastHit{car->GetNode().GetComponent<engine::BoxCollider>()}; };
  Road* road = game.Roads().roads[1];
  ASSERT_NE(road, nullptr);
  const engine::RaycastHit roadHit{road->GetNode().GetComponent<engine::BoxCollider>()};

  struct Case {
    const char* what;
    std::vector<engine::RaycastHit> hits;
    bool inRoad;
    Car* expected;
  };
  const Case cases[] = {
      {"nothing", {}, false, nullptr},
      {"only the road", {roadHit}, false, nullptr},
      {"a car across, after the road", {roadHit, hit(x[0])}, false, x[0]},
      {"a parallel car first hides the one across", {hit(z[1]), hit(x[0])}, false, nullptr},
      {"a car across that is on the road", {hit(x[0])}, true, nullptr},
  };
  for (const Case& c : cases) {
    x[0]->isInRoad = c.inRoad;
    EXPECT_EQ(z[0]->GetCarFromArray(c.hits), c.expected) << c.what;
  }
}

TEST(CarRevive, BackToItsRestUprightUnlessOnTheRoad) {
  for (const bool inRoad : {false, true}) {
    MainScene game(Lot(kOpenLot));
    Car* car = FindCar(game, CarState::Z);
    ASSERT_NE(car, nullptr);
    const Vec3 rest = car->oldPos;
    const Vec3 away = rest + Vec3(0.0f, 0.0f, 2.5f);
    car->GetTransform().SetPosition(away);
    engine::Node* body = car->GetNode().GetChild(0);
    body->GetTransform().SetLocalPosition(Vec3(0.1f, 0.2f, 0.0f));
    body->GetTransform().SetLocalEulerAngles(Vec3(10.0f, 0.0f, -10.0f));
    car->ifPlayAnimation = false;
    car->isInRoad = inRoad;
    car->ReSetCar();
    EXPECT_LT(glm::distance(car->GetTransform().Position(), inRoad ? away : rest), 1e-5f) << "in road " << inRoad;
    EXPECT_EQ(body->GetTransform().LocalPosition(), Vec3(0.0f));
    EXPECT_NEAR(glm::length(body->GetTransform().LocalEulerAngles()), 0.0f, 1e-4f);
    EXPECT_TRUE(car->ifPlayAnimation);
  }
}

}  // namespace
