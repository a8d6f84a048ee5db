// Contacts in the real main scene: the knock-back and where it comes to rest, the puff at the end
// that hit, the car run into (it tilts away and shows a face, itself showing nothing), one tilt
// for two quick contacts, props and railings, a car that struck the pedestrian, and the exit
// barrier. The shipped car, prop and pedestrian templates stand in for the fixture ones, so the
// shake clip that gates the crash reaction is the real one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/render/animation_clip_player.h"
#include "engine/render/particle_burst.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/image.h"
#include "game/pages/home_page.h"
#include "game/play/barrier.h"
#include "game/play/prop.h"
#include "game/play/road.h"
#include "game/play/woman.h"
#include "tests/support/main_scene.h"

namespace {

using engine::Vec2;
using engine::Vec3;

/// Records the sound effects and panel pushes the game asks for.
struct Listen {
  explicit Listen(MainScene& game) {
    game.Sound().onEffectRequest = [this](SoundType t) { sounds.push_back(t); };
    game.Ui().onPushRequested = [this](UIPanelType t) { pushes.push_back(t); };
  }
  int Count(SoundType t) const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), t)); }
  int Pushed(UIPanelType t) const { return static_cast<int>(std::count(pushes.begin(), pushes.end(), t)); }
  std::vector<SoundType> sounds;
  std::vector<UIPanelType> pushes;
};

Car* FindCar(MainScene& game, CarState state) {
  for (Car* car : game.Cars())
    if (car && car->carState == state) return car;
  ADD_FAILURE() << "no car along " << static_cast<int>(state);
  return nullptr;
}

/// Runs frames until done() holds; false when it does not within seconds.
bool RunUntil(MainScene& game, const std::function<bool()>& done, float seconds = 3.0f) {
  for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
    if (done()) return true;
    game.RunFrames(1);
  }
  return done();
}

/// A car's contact has started its knock-back.
bool KnockedBack(const Car& car) { return car.canMove && car.speed == 7.5f && car.startPos != car.endPos; }

engine::ParticleBurst* Puff(Car& car, int child) {
  return car.GetNode().GetChild(child)->GetComponent<engine::ParticleBurst>();
}

int ActiveFaces(MainScene& game) {
  auto* home = dynamic_cast<HomePage*>(game.Ui().GetPanel(UIPanelType::HOME_PAGE));
  if (!home || !home->imgTrans) return 0;
  int n = 0;
  for (engine::ui::Image* face : home->imgTrans->GetComponentsInChildren<engine::ui::Image>(true))
    n += face->GetNode().ActiveSelf() ? 1 : 0;
  return n;
}

/// Degrees between the car body's up and the world's.
float BodyTilt(Car& car) {
  const Vec3 up = car.GetNode().GetChild(0)->GetTransform().Up();
  return std::acos(std::clamp(up.y, -1.0f, 1.0f)) * 57.29578f;
}

/// Half the extent along the world axis of a car's root collider.
float HalfAlong(Car& car, CarState axis) {
  const auto* box = car.GetNode().GetComponent<engine::BoxCollider>();
  return 0.5f * (car.carState == axis ? box->size.x : box->size.z);
}

// One slider and the parked car it runs into, along each axis and way.
struct SlideCase {
  const char* what;
  std::vector<std::string> rows;
  CarState slider;
  Vec2 flick;
  int puffChild;  // the particle child at the end that hit
};

const SlideCase kSlides[] = {
    {"X car sliding right",
     {"#......#", "........", ".AAA.BB.", ".AAA.BB.", "........", "#......#"},
     CarState::X,
     kRight,
     1},
    {"X car sliding left",
     {"#......#", "........", ".BB.AAA.", ".BB.AAA.", "........", "#......#"},
     CarState::X,
     kLeft,
     2},
    {"Z car sliding up",
     {"#......#", "..BBB...", "..BBB...", "........", "...AA...", "...AA...", "........", "#......#"},
     CarState::Z,
     kUp,
     2},
    {"Z car sliding down",
     {"#......#", "........", "...AA...", "...AA...", "........", "..BBB...", "..BBB...", "#......#"},
     CarState::Z,
     kDown,
     1},
};

TEST(CarContact, KnockBackRestsOnTheFreeCellAndThePuffComesFromTheEndThatHit) {
  for (const SlideCase& c : kSlides) {
    MainScene game(ShippedTemplatesLot(c.rows));
    Listen heard(game);
    Car* slider = FindCar(game, c.slider);
    Car* parked = FindCar(game, c.slider == CarState::X ? CarState::Z : CarState::X);
    ASSERT_TRUE(slider && parked) << c.what;
    const Vec3 parkedAt = parked->GetTransform().Position();
    const Vec3 from = slider->GetTransform().Position();

    game.Flick(*slider, c.flick);
    ASSERT_TRUE(RunUntil(game, [&] { return KnockedBack(*slider); })) << c.what;
    EXPECT_FALSE(game.Level().isSteady) << c.what;
    EXPECT_TRUE(Puff(*slider, c.puffChild)->IsPlaying()) << c.what;
    EXPECT_FALSE(Puff(*slider, 3 - c.puffChild)->IsPlaying()) << c.what;
    const Vec3 puffAt = slider->GetNode().GetChild(c.puffChild)->GetTransform().Position();
    EXPECT_GT(glm::dot(puffAt - slider->GetTransform().Position(), parkedAt - from), 0.0f)
        << c.what << ": the puff is at the end facing the car run into";

    game.RunSeconds(1.0f);
    const Vec3 rest = slider->GetTransform().Position();
    const Vec3 motion = glm::normalize(rest - from);
    EXPECT_FALSE(slider->canMove) << c.what;
    EXPECT_EQ(slider->speed, 7.5f) << c.what << ": the last move was a knock-back";
    EXPECT_GT(glm::dot(slider->startPos - slider->endPos, motion), 0.1f) << c.what << ": it bounced back";
    EXPECT_LT(glm::distance(rest, slider->endPos), 1e-5f) << c.what;
    EXPECT_LT(glm::distance(slider->oldPos, rest), 1e-5f) << c.what << ": the rest is the new rest position";
    // Each lot leaves one free cell between the two: the slider ends on it, clear of the other.
    EXPECT_NEAR(glm::distance(rest, from), 1.0f, 1e-4f) << c.what;
    const float gap = glm::dot(parkedAt - rest, motion) - HalfAlong(*slider, c.slider) - HalfAlong(*parked, c.slider);
    EXPECT_GT(gap, 0.3f) << c.what << ": the two stand in cells side by side";
    EXPECT_LT(glm::distance(parked->GetTransform().Position(), parkedAt), 1e-5f) << c.what;
    EXPECT_EQ(heard.Count(SoundType::CarHit), 1) << c.what << ": the shake gates the repeats";
  }
}

TEST(CarContact, TheCarRunIntoTiltsAwayAndShowsAFaceButNothingOfItsOwn) {
  for (const SlideCase& c : {kSlides[0], kSlides[2]}) {
    MainScene game(ShippedTemplatesLot(c.rows));
    Listen heard(game);
    Car* slider = FindCar(game, c.slider);
    Car* parked = FindCar(game, c.slider == CarState::X ? CarState::Z : CarState::X);
    ASSERT_TRUE(slider && parked) << c.what;
    game.Flick(*slider, c.flick);
    ASSERT_TRUE(RunUntil(game, [&] { return KnockedBack(*slider); })) << c.what;

    EXPECT_TRUE(parked->hitTwee.IsActive()) << c.what;
    EXPECT_FALSE(slider->hitTwee.IsActive()) << c.what;
    EXPECT_TRUE(slider->animationSelf->IsPlaying("YSelf")) << c.what;
    EXPECT_FALSE(parked->animationSelf->IsPlaying()) << c.what;
    EXPECT_FALSE(Puff(*parked, 1)->IsPlaying() || Puff(*parked, 2)->IsPlaying()) << c.what;
    EXPECT_EQ(ActiveFaces(game), 1) << c.what;
    EXPECT_TRUE(parked->canMove) << c.what << ": it stops for its own zero-length knock-back";
    EXPECT_EQ(heard.Count(SoundType::CarHit), 1) << c.what;

    game.RunSeconds(0.18f);
    const Vec3 up = parked->GetNode().GetChild(0)->GetTransform().Up();
    const Vec3 towardsSlider = slider->GetTransform().Position() - parked->GetTransform().Position();
    EXPECT_LT(glm::dot(up, towardsSlider), 0.0f) << c.what << ": leans away from the car that hit it";
    EXPECT_GT(BodyTilt(*parked), 5.0f) << c.what;
    EXPECT_LT(BodyTilt(*parked), 10.5f) << c.what;
    EXPECT_LT(BodyTilt(*slider), 0.01f) << c.what;

    game.RunSeconds(0.3f);
    EXPECT_FALSE(parked->hitTwee.IsActive()) << c.what;
    EXPECT_LT(BodyTilt(*parked), 0.01f) << c.what << ": and back upright";
  }
}

TEST(CarContact, TwoContactsWithinARunningTiltGiveOneTilt) {
  MainScene game(ShippedTemplatesLot(
      {"#..........#", "............", "AAA..SS..BBB", "AAA..SS..BBB", "............", "#..........#"}));
  Listen heard(game);
  std::vector<Car*> cars = game.Cars();
  ASSERT_EQ(cars.size(), 3u);
  Car* right = cars[0];
  Car* struck = cars[1];
  Car* left = cars[2];
  ASSERT_EQ(struck->carState, CarState::Z);

  game.Flick(*left, kRight);
  ASSERT_TRUE(RunUntil(game, [&] { return KnockedBack(*left); }));
  game.Flick(*right, kLeft);
  ASSERT_TRUE(RunUntil(game, [&] { return KnockedBack(*right); }));
  EXPECT_TRUE(struck->hitTwee.IsActive()) << "the second contact came while the first tilt ran";
  EXPECT_EQ(ActiveFaces(game), 1);
  EXPECT_EQ(heard.Count(SoundType::CarHit), 2) << "each car that ran into it reacts";

  // The first tilt started at most 0.4 s ago; a restarted one would still run 0.4 s from now.
  game.RunSeconds(0.42f);
  EXPECT_FALSE(struck->hitTwee.IsActive());
  EXPECT_LT(BodyTilt(*struck), 0.01f);
}

TEST(PropContact, StopsTheCarPlaysTheCrashAndWobblesButTiltsNoCar) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"scenery piece inside the lot", {"#......#", "........", ".AAA.#..", ".AAA.#..", "........", "#......#"}},
      {"railing on the border", {"#......#", "........", ".AAA...#", ".AAA...#", "........", "#......#"}},
  };
  for (const Case& c : cases) {
    MainScene game(ShippedTemplatesLot(c.rows));
    Listen heard(game);
    Car* car = FindCar(game, CarState::X);
    ASSERT_NE(car, nullptr) << c.what;
    std::vector<Prop*> props;
    for (Prop* prop : game.Level().GetNode().GetComponentsInChildren<Prop>())
      if (std::fabs(prop->GetTransform().Position().z - car->GetTransform().Position().z) < 1.0f) props.push_back(prop);
    ASSERT_EQ(props.size(), 2u) << c.what << ": two pieces in the car's lane";

    game.Flick(*car, kRight);
    ASSERT_TRUE(RunUntil(game, [&] { return KnockedBack(*car); })) << c.what;
    EXPECT_FALSE(game.Level().isSteady) << c.what;
    EXPECT_EQ(heard.Count(SoundType::CarHit), 1) << c.what;
    EXPECT_TRUE(car->animationSelf->IsPlaying("YSelf")) << c.what;
    EXPECT_EQ(ActiveFaces(game), 0) << c.what << ": no car was run into";
    game.RunSeconds(0.1f);
    for (Prop* prop : props) {
      const engine::Quat q = prop->GetNode().GetChild(0)->GetTransform().LocalRotation();
      EXPECT_LT(std::fabs(q.w), 0.99999f) << c.what << ": the piece wobbles";
    }
    EXPECT_FALSE(car->hitTwee.IsActive()) << c.what;

    game.RunSeconds(1.0f);
    EXPECT_FALSE(car->isInRoad) << c.what << ": the piece stopped the car";
    EXPECT_LT(car->GetTransform().Position().x, props[0]->GetTransform().Position().x - 1.0f) << c.what;
    for (Prop* prop : props)
      EXPECT_GT(std::fabs(prop->GetNode().GetChild(0)->GetTransform().LocalRotation().w), 0.99999f)
          << c.what << ": and settles";
  }
}

// A lot of width x height cells, bottom row 0: a car of length 3 at cells (x, y) on (a Z car
// two columns wide and three rows tall, an X car three columns wide and two rows tall), and a
// scenery piece at (px, py) in its way.
std::vector<std::string> OneCarOnePiece(int width, int height, CarState axis, int x, int y, int px, int py) {
  std::vector<std::string> rows(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '.'));
  auto at = [&](int cx, int cy) -> char& {
    return rows[static_cast<size_t>(height - 1 - cy)][static_cast<size_t>(cx)];
  };
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 2; ++b) (axis == CarState::Z ? at(x + b, y + a) : at(x + a, y + b)) = 'A';
  at(px, py) = '#';
  at(width - 1, height - 1) = '#';  // the far corner sets the lot's extent
  return rows;
}

TEST(CarContact, KnockBackRunsStraightBackAlongTheSlideAndTheCarLeavesTheOtherWay) {
  // The move step must keep the coordinate across the slide exactly as it was: the knock-back
  // reads the sign of the motion since the last rest, and a trace of rounding across the slide
  // would push the car sideways, leaving it overlapping what it ran into and stuck for good.
  struct Case {
    CarState axis;
    int x, y;    // the car's lowest cell
    int px, py;  // the piece in its way
    Vec2 flick;
  };
  const Case cases[] = {
      {CarState::Z, 5, 4, 5, 9, kUp},    {CarState::Z, 5, 11, 6, 6, kDown},  {CarState::Z, 1, 2, 2, 6, kUp},
      {CarState::Z, 3, 9, 3, 3, kDown},  {CarState::X, 5, 5, 1, 6, kLeft},   {CarState::X, 1, 9, 6, 9, kRight},
      {CarState::X, 0, 2, 4, 3, kRight}, {CarState::X, 6, 12, 3, 13, kLeft},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.axis == CarState::Z ? "Z" : "X") + " car at (" + std::to_string(c.x) + ", " +
                             std::to_string(c.y) + ") towards (" + std::to_string(c.px) + ", " + std::to_string(c.py) +
                             ")";
    MainScene game(ShippedTemplatesLot(OneCarOnePiece(9, 16, c.axis, c.x, c.y, c.px, c.py)));
    Car* car = FindCar(game, c.axis);
    ASSERT_NE(car, nullptr) << what;
    const Vec3 from = car->GetTransform().Position();
    game.Flick(*car, c.flick);
    ASSERT_TRUE(RunUntil(game, [&] { return KnockedBack(*car); })) << what;
    game.RunSeconds(1.0f);
    const Vec3 rest = car->GetTransform().Position();
    ASSERT_FALSE(car->isInRoad) << what << ": the piece stopped it";
    EXPECT_FALSE(car->canMove) << what;
    if (c.axis == CarState::Z)
      EXPECT_EQ(rest.x, from.x) << what << ": knocked sideways";
    else
      EXPECT_EQ(rest.z, from.z) << what << ": knocked sideways";
    game.Flick(*car, -c.flick);
    EXPECT_TRUE(RunUntil(
        game, [&] { return car->isInRoad; }, 2.0f))
        << what << ": stuck on the piece it ran into";
  }
}

TEST(CarContact, ACarThatStruckThePedestrianRetreatsButPlaysNothing) {
  MainScene game(ShippedTemplatesLot(kSlides[0].rows));
  Listen heard(game);
  Car* slider = FindCar(game, CarState::X);
  ASSERT_NE(slider, nullptr);
  const Vec3 from = slider->GetTransform().Position();
  slider->ifPlayAnimation = false;
  game.Flick(*slider, kRight);
  ASSERT_TRUE(RunUntil(game, [&] { return KnockedBack(*slider); }));
  EXPECT_FALSE(game.Level().isSteady);
  EXPECT_EQ(heard.Count(SoundType::CarHit), 0);
  EXPECT_FALSE(Puff(*slider, 1)->IsPlaying() || Puff(*slider, 2)->IsPlaying());
  EXPECT_FALSE(slider->animationSelf->IsPlaying());
  game.RunSeconds(1.0f);
  EXPECT_FALSE(slider->canMove);
  EXPECT_GT(slider->startPos.x - slider->endPos.x, 0.1f) << "it still backs off";
  EXPECT_NEAR(slider->GetTransform().Position().x - from.x, 1.0f, 1e-4f) << "onto the free cell";
  EXPECT_LT(glm::distance(slider->oldPos, from), 1e-5f) << "its rest before the move is kept for the revive";
}

TEST(ExitBarrier, RestsClosedAndOpensWhileARoadCarIsNear) {
  MainScene game(ShippedTemplatesLot({"#......#", "........", "...AA...", "...AA...", "........", "#......#"}));
  std::vector<Barrier*> barriers = game.Level().GetNode().GetComponentsInChildren<Barrier>();
  ASSERT_EQ(barriers.size(), 1u);
  Barrier* barrier = barriers[0];
  Road* exit = game.Roads().roads[8];
  ASSERT_NE(exit, nullptr);
  EXPECT_TRUE(barrier->GetNode().Parent() && barrier->GetNode().Parent()->Parent() == &exit->GetNode())
      << "it stands at the exit and goes with the level";
  EXPECT_LT(glm::distance(barrier->GetTransform().Position(), exit->GetTransform().Position()), 3.0f);

  game.RunSeconds(0.5f);
  EXPECT_EQ(barrier->y, -90.0f) << "no car on the road";
  EXPECT_NEAR(barrier->GetTransform().EulerAngles().z, 270.0f, 1e-3f);

  Car* car = game.Cars()[0];
  const auto near = [&] {
    return car->isInRoad && glm::distance(car->GetTransform().Position(), barrier->GetTransform().Position()) < 10.0f;
  };
  game.Flick(*car, kUp);
  ASSERT_TRUE(RunUntil(game, near, 5.0f));
  const float before = barrier->y;
  game.RunFrames(1);
  EXPECT_GT(barrier->y, before) << "a road car within 10 units lifts the arm";
  // It passes near the barrier when it joins the road at the top, then drives round and out.
  float highest = barrier->y;
  ASSERT_TRUE(RunUntil(
      game,
      [&] {
        highest = std::max(highest, barrier->y);
        return car->isPass && !near();
      },
      10.0f));
  EXPECT_GT(highest, -20.0f) << "nearly upright while the car goes through";
  game.RunSeconds(2.0f);
  EXPECT_LT(barrier->y, -85.0f) << "and back down once it has gone";
}

TEST(PedestrianHit, ThrowsTheCarAwayFromHerAndLosesTheLevelOnce) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    CarState slider;
    Vec2 flick;
    float throwSide;  // sign of the body's local x as it flies
  };
  const Case cases[] = {
      {"X car, pedestrian to its right",
       {"#.......#", ".........", "AAA.*.BBB", "AAA.*.BBB", ".........", "#.......#"},
       CarState::X,
       kRight,
       -1.0f},
      {"Z car, pedestrian above it",
       {"#.....#", ".......", "..**...", ".......", "..AA...", "..AA...", "#.....#"},
       CarState::Z,
       kUp,
       1.0f},
  };
  for (const Case& c : cases) {
    MainScene game(ShippedTemplatesLot(c.rows));
    Listen heard(game);
    // The leftmost car runs into her; a second car, if any, comes from the right.
    std::vector<Car*> cars = game.Cars();
    ASSERT_FALSE(cars.empty()) << c.what;
    std::sort(cars.begin(), cars.end(),
              [](Car* a, Car* b) { return a->GetTransform().Position().x < b->GetTransform().Position().x; });
    Car* car = cars.front();
    Car* second = cars.size() > 1 ? cars.back() : nullptr;
    ASSERT_EQ(car->carState, c.slider) << c.what;
    game.Flick(*car, c.flick);
    // The other car, flicked while the home page still leads, runs into her after the loss.
    if (second) game.Flick(*second, kLeft);
    ASSERT_TRUE(RunUntil(game, [&] { return !car->ifPlayAnimation; })) << c.what;
    EXPECT_FALSE(car->canMove) << c.what << ": it stops where it hit her";
    game.RunSeconds(1.0f);

    EXPECT_EQ(heard.Pushed(UIPanelType::LOSE_PAGE), 1) << c.what;
    EXPECT_EQ(heard.Count(SoundType::Fail), 1) << c.what;
    EXPECT_EQ(heard.Count(SoundType::Woman), 1) << c.what;
    const auto fail = std::find(heard.sounds.begin(), heard.sounds.end(), SoundType::Fail);
    EXPECT_TRUE(fail != heard.sounds.end() && std::next(fail) != heard.sounds.end() &&
                *std::next(fail) == SoundType::Woman)
        << c.what;
    if (second) {
      EXPECT_TRUE(second->ifPlayAnimation) << c.what << ": the second hit was ignored";
    }
    const Vec3 body = car->GetNode().GetChild(0)->GetTransform().LocalPosition();
    EXPECT_GT(body.y, 5.0f) << c.what;
    EXPECT_GT(body.x * c.throwSide, 5.0f) << c.what << ": thrown away from her";
  }
}

TEST(PedestrianHit, TheReviveLeavesHerCellFree) {
  // Her path is a U: a row through the car's lane at y = 5, up the left column, a row through
  // the lane again at y = 8. The car first rests on the lower row (stopped by the two scenery
  // pieces at y = 4), then runs up into her on the upper row. While the lost page shows she walks
  // round onto the cells the car rested on, where the revive puts the car back.
  MainScene game(ShippedTemplatesLot({
      "#.....#",  // 12
      "...AA..",  // 11
      "...AA..",  // 10
      ".......",  // 9
      "..***..",  // 8
      "..*....",  // 7
      "..*....",  // 6
      "..***..",  // 5
      "...##..",  // 4
      ".......",  // 3
      ".......",  // 2
      ".......",  // 1
      "#.....#",  // 0
  }));
  Listen heard(game);
  Car* car = game.Cars()[0];
  Woman* woman = game.Level().GetNode().GetComponentInChildren<Woman>();
  ASSERT_TRUE(car && woman);
  const auto onCell = [&](Vec2 cell) {
    const Vec2 c = game.Level().Center();
    return glm::distance(woman->GetTransform().Position(), Vec3(cell.x - c.x, 0.0f, cell.y - c.y)) < 0.05f;
  };

  ASSERT_TRUE(RunUntil(
      game,
      [&] {
        return onCell({2, 6});
      },
      6.0f));
  game.Flick(*car, kDown);
  game.RunSeconds(1.0f);
  ASSERT_NEAR(car->GetTransform().Position().z, 5.5f - game.Level().Center().y, 0.15f) << "rests on the lower row";
  ASSERT_TRUE(RunUntil(
      game,
      [&] {
        return onCell({3, 8});
      },
      6.0f));
  game.Flick(*car, kUp);
  ASSERT_TRUE(RunUntil(
      game, [&] { return heard.Pushed(UIPanelType::LOSE_PAGE) == 1; }, 1.0f));
  const Vec3 rest = car->oldPos;
  ASSERT_TRUE(RunUntil(
      game,
      [&] {
        return onCell({3, 5}) || onCell({4, 5});
      },
      12.0f))
      << "she walks onto the cells the car left";

  game.TapButton("resurrectionBtn");
  ASSERT_NE(game.Top<HomePage>(), nullptr) << "revived";
  EXPECT_LT(glm::distance(car->GetTransform().Position(), rest), 1e-5f);
  const Vec3 at = woman->GetTransform().Position();
  bool covered = false;
  for (const engine::RaycastHit& hit :
       game.Engine().Physics().RaycastAll(engine::Ray{at + Vec3(0.0f, 3.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f)}))
    covered = covered || hit.collider->GetNode().CompareTag("Car");
  EXPECT_FALSE(covered) << "no car stands on her cell";
  EXPECT_TRUE(std::find(woman->posList.begin(), woman->posList.end(), at) != woman->posList.end());

  game.RunSeconds(3.0f);
  EXPECT_EQ(heard.Pushed(UIPanelType::LOSE_PAGE), 1) << "the revived attempt goes on";
  EXPECT_TRUE(car->ifPlayAnimation);
}

}  // namespace
