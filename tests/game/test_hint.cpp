// The hint in the real main scene: which car the search names and which way, the blocker test of
// its second stage, the pointer over the named car and its glide, the search again after a board
// change, when the pointer hides, and the restart and skip buttons while a level is being won.
// Then the first level's lesson: when it shows, what it points at, and what ends it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/world_to_canvas.h"
#include "game/hint/flick_lesson.h"
#include "game/hint/tip_manager.h"
#include "game/hint/ui_tip.h"
#include "game/pages/home_page.h"
#include "game/pages/sign_page.h"
#include "game/pages/win_page.h"
#include "tests/support/main_scene.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// Two X cars of length 3 with nothing in their rows: both can drive out either way.
const std::vector<std::string> kTwoFree = {
    "#.........#",  //
    "...........",  //
    "..AAA......",  //
    "..AAA......",  //
    "...........",  //
    "...........",  //
    "......BBB..",  //
    "......BBB..",  //
    "...........",  //
    "#.........#",
};

// No car can drive out: A (X) is held by the railing on its left and by B (Z, length 3) across its
// row on the right; B is held by railings above and below, with room above to clear A's row.
const std::vector<std::string> kBlocked = {
    "#........#",  //
    "....##....",  //
    "..........",  //
    "..........",  //
    "..........",  //
    "....BB....",  //
    "#AAABB....",  //
    "#AAABB....",  //
    "..........",  //
    "....##....",  //
    "..........",  //
    "#........#",
};

MainSceneOptions Lot(const std::vector<std::string>& rows) {
  MainSceneOptions options;
  options.levelImage = LevelPicture(rows);
  return options;
}

Car* FindCar(MainScene& game, CarState state, int length) {
  for (Car* car : game.Cars())
    if (car && car->carState == state && car->carLenth == length) return car;
  ADD_FAILURE() << "no car along " << static_cast<int>(state) << " of length " << length;
  return nullptr;
}

// The pointer of the home page, as the player sees it.
struct Pointer {
  explicit Pointer(MainScene& game) : game(game) {
    HomePage* home = game.Top<HomePage>();
    EXPECT_NE(home, nullptr);
    node = home ? home->tip : nullptr;
    EXPECT_NE(node, nullptr);
    tip = node ? node->GetComponent<UITip>() : nullptr;
    EXPECT_NE(tip, nullptr) << "the home page's pointer carries no UITip";
    rect = node ? node->GetComponent<engine::ui::RectTransform>() : nullptr;
  }
  bool Shown() const { return node && node->ActiveInHierarchy(); }
  Vec2 At() const { return rect ? rect->AnchoredPosition() : Vec2(0.0f); }
  // Where the pointer starts each glide over car.
  Vec2 Over(const Car& car) const {
    const auto at =
        engine::ui::WorldToCanvas(*game.Engine().MainCamera(), car.GetTransform().Position(), UIRoot::Get().Size());
    EXPECT_TRUE(at.has_value());
    return at.value_or(Vec2(0.0f));
  }
  MainScene& game;
  engine::Node* node = nullptr;
  UITip* tip = nullptr;
  engine::ui::RectTransform* rect = nullptr;
};

void ExpectNear(Vec2 actual, Vec2 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 0.5f) << what;
  EXPECT_NEAR(actual.y, expected.y, 0.5f) << what;
}

// Buys the hint the way the player does: the button, then the advert (watched off a phone).
void BuyHint(MainScene& game) { game.TapButton("adTipBtn"); }

// Flicks a car and runs until it is on the road (or fails after five seconds).
void DriveOut(MainScene& game, Car& car, Vec2 direction) {
  game.Flick(car, direction);
  for (int i = 0; i < 300 && !car.isInRoad; ++i) game.RunFrames(1);
  ASSERT_TRUE(car.isInRoad) << "the flicked car never reached the road";
}

TEST(HintSearch, FreeCarFirstTheLastInListOrderAndDownOrLeftWhenFreeBothWays) {
  MainScene game(Lot(kTwoFree));
  ASSERT_EQ(game.Cars().size(), 2u);
  BuyHint(game);
  TipManager& tips = TipManager::Get();
  EXPECT_TRUE(tips.IsTip());
  EXPECT_TRUE(tips.isTipOver);
  EXPECT_EQ(tips.tipCar.Get(), game.Cars().back()) << "the last free car in list order is shown";
  EXPECT_FALSE(tips.isRightOrUp) << "a car free both ways is shown down-or-left";
  EXPECT_EQ(tips.tipMoveCar.Get(), nullptr);
}

TEST(HintSearch, NoFreeCarNamesTheBlockerThatCanClearTheLane) {
  MainScene game(Lot(kBlocked));
  Car* a = FindCar(game, CarState::X, 3);
  Car* b = FindCar(game, CarState::Z, 3);
  ASSERT_TRUE(a && b);
  BuyHint(game);
  TipManager& tips = TipManager::Get();
  EXPECT_EQ(tips.tipCar.Get(), nullptr) << "no car can drive straight out";
  EXPECT_EQ(tips.tipMoveCar.Get(), b);
  EXPECT_TRUE(tips.isRightOrUp) << "B has room above to clear A's row, not below (down " << b->moveDistanceDownOrLeft
                                << ", up " << b->moveDistanceUpOrRight << ")";
  Pointer pointer(game);
  EXPECT_TRUE(pointer.Shown());
  ExpectNear(pointer.At(), pointer.Over(*b), "the pointer starts over the blocker");
}

// The blocker test on its own, over the cars of a real lot placed by hand: A's lane against a
// blocker B of length 3 lying across it, with B's free distances as given.
TEST(HintSearch, BlockerMustCarryItsEndOneCellPastTheLane) {
  struct Case {
    const char* what;
    CarState a;    // the blocked car's axis; B lies across it
    float offset;  // B's centre minus A's, across A's lane (z for an X car A, x for a Z car A)
    float downOrLeft, upOrRight;
    bool named, rightOrUp;
  };
  // X car A, Z blocker centred 1 above: down needs more than 3, up more than 1. Z car A, X blocker
  // centred 1 left: left needs more than 2, right more than 3. Mirrored, the sides swap.
  const Case cases[] = {
      {"Z blocker above, room up", CarState::X, 1.0f, 3.0f, 1.5f, true, true},
      {"Z blocker above, room down wins", CarState::X, 1.0f, 3.5f, 9.0f, true, false},
      {"Z blocker above, both exactly at the need", CarState::X, 1.0f, 3.0f, 1.0f, false, false},
      {"Z blocker below, room down", CarState::X, -1.0f, 1.5f, 3.0f, true, false},
      {"Z blocker below, up needs more than 3", CarState::X, -1.0f, 1.0f, 3.0f, false, false},
      {"X blocker left, room left", CarState::Z, -1.0f, 2.5f, 0.0f, true, false},
      {"X blocker left, right needs more than 3", CarState::Z, -1.0f, 2.0f, 3.0f, false, false},
      {"X blocker left, room right", CarState::Z, -1.0f, 2.0f, 3.5f, true, true},
      {"X blocker right, left needs more than 3", CarState::Z, 1.0f, 3.0f, 2.0f, false, false},
      {"X blocker right, room right", CarState::Z, 1.0f, 0.0f, 2.5f, true, true},
  };
  MainScene game(Lot(kBlocked));
  Car* x = FindCar(game, CarState::X, 3);
  Car* z = FindCar(game, CarState::Z, 3);
  ASSERT_TRUE(x && z);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Car& a = c.a == CarState::X ? *x : *z;
    Car& b = c.a == CarState::X ? *z : *x;
    a.GetTransform().SetPosition(Vec3(0.0f));
    b.GetTransform().SetPosition(c.a == CarState::X ? Vec3(5.0f, 0.0f, c.offset) : Vec3(c.offset, 0.0f, 5.0f));
    b.moveDistanceDownOrLeft = c.downOrLeft;
    b.moveDistanceUpOrRight = c.upOrRight;
    TipManager& tips = TipManager::Get();
    tips.tipMoveCar = {};
    tips.isRightOrUp = !c.rightOrUp;
    tips.CheckOtherTipCar(a, &b);
    EXPECT_EQ(tips.tipMoveCar.Get(), c.named ? &b : nullptr);
    if (c.named) {
      EXPECT_EQ(tips.isRightOrUp, c.rightOrUp);
    }
  }
}

TEST(HintPointer, GlidesTheWayOverTheCarAndRestartsEachLoop) {
  MainScene game(Lot(kTwoFree));
  BuyHint(game);
  Pointer pointer(game);
  Car* shown = TipManager::Get().tipCar.Get();
  ASSERT_NE(shown, nullptr);
  const Vec2 start = pointer.Over(*shown);
  ExpectNear(pointer.At(), start, "the pointer jumps over the car");
  // An X car shown left: 20 left and 10 up per 2-second glide, then back over the car. The glide
  // took its first step in the frame the hint was bought.
  game.RunFrames(static_cast<int>(UITip::kGlideSeconds * 60.0f) - 2);
  ExpectNear(pointer.At(), start + Vec2(-20.0f, 10.0f), "end of the first glide");
  game.RunFrames(2);
  EXPECT_LT(std::abs(pointer.At().x - start.x), 2.0f) << "the next glide starts over the car again";
  EXPECT_TRUE(pointer.tip->Glide().IsPlaying());

  struct Case {
    CarState state;
    bool rightOrUp;
    Vec2 way;
    float angle;
  };
  for (const Case& c :
       {Case{CarState::X, true, {1.0f, -0.5f}, -90.0f}, Case{CarState::X, false, {-1.0f, 0.5f}, 90.0f},
        Case{CarState::Z, true, {0.5f, 1.0f}, 0.0f}, Case{CarState::Z, false, {-0.5f, -1.0f}, 180.0f}}) {
    Car car;
    car.carState = c.state;
    EXPECT_EQ(UITip::GlideDirection(car, c.rightOrUp), c.way);
    EXPECT_EQ(UITip::ArrowAngle(car, c.rightOrUp), c.angle);
  }
}

TEST(HintPointer, MovesOnToTheNextCarAfterABoardChangeAndHidesWhenTheLotIsEmpty) {
  MainScene game(Lot(kTwoFree));
  BuyHint(game);
  Pointer pointer(game);
  TipManager& tips = TipManager::Get();
  Car* first = tips.tipCar.Get();
  ASSERT_NE(first, nullptr);
  Car* other = first == game.Cars()[0] ? game.Cars()[1] : game.Cars()[0];

  DriveOut(game, *first, kLeft);
  game.RunFrames(1);
  EXPECT_EQ(tips.tipCar.Get(), other) << "the car on the road is searched past";
  ExpectNear(pointer.At(), pointer.Over(*other), "the pointer jumped to the other car");
  EXPECT_TRUE(pointer.Shown());

  DriveOut(game, *other, kRight);
  EXPECT_FALSE(pointer.Shown()) << "its car is on the road: the pointer goes with it, not at the end of its glide";
  game.RunSeconds(UITip::kGlideSeconds + 0.1f);
  EXPECT_FALSE(pointer.Shown()) << "every car is on the road";
}

// The pointer keeps to the car it names: it rides along while the car slides, and when the car
// has left and the search finds nothing else, it does not stay over the empty spot.
TEST(HintPointer, FollowsItsCarAndGoesWhenItLeavesWithNothingElseToShow) {
  // D can drive out either way; A is held by the railing and B, B by railings above and below.
  MainScene game(Lot({
      "#........#",  //
      "..........",  //
      "..DDD.....",  //
      "..DDD.....",  //
      "....##....",  //
      "....BB....",  //
      "#AAABB....",  //
      "#AAABB....",  //
      "....##....",  //
      "#........#",
  }));
  BuyHint(game);
  Pointer pointer(game);
  TipManager& tips = TipManager::Get();
  Car* d = tips.tipCar.Get();
  ASSERT_NE(d, nullptr);
  for (Car* car : game.Cars())
    ASSERT_LE(car->GetTransform().Position().z, d->GetTransform().Position().z) << "D is named";

  game.Flick(*d, kLeft);
  int sliding = 0;
  float farthest = 0.0f;
  for (; sliding < 300 && !d->isInRoad; ++sliding) {
    farthest = std::max(farthest, glm::distance(pointer.At(), pointer.Over(*d)));
    game.RunFrames(1);
  }
  ASSERT_TRUE(d->isInRoad);
  EXPECT_GT(sliding, 3) << "the car slid for some frames before the road";
  // At most the glide's own length from the car, wherever the car has got to.
  EXPECT_LT(farthest, glm::length(UITip::GlideDirection(*d, false)) * UITip::kGlideLength + 0.5f)
      << "the pointer rides along with the sliding car";
  game.RunFrames(1);
  EXPECT_EQ(tips.tipCar.Get(), nullptr);
  EXPECT_EQ(tips.tipMoveCar.Get(), nullptr) << "no car can make way";
  EXPECT_FALSE(pointer.Shown()) << "nothing to show: no pointer over the spot D left";
  EXPECT_TRUE(tips.IsTip()) << "the hint stays on for the next board change";
}

TEST(HintPointer, OffUntilBoughtAndOffAgainWhenTheHomePageComesBack) {
  MainScene game(Lot(kTwoFree));
  Pointer pointer(game);
  TipManager& tips = TipManager::Get();
  EXPECT_FALSE(pointer.Shown());
  EXPECT_FALSE(tips.IsTip());

  // With hints off a board change runs no search: nothing is named by the second stage and the
  // pointer stays where it is.
  const Vec2 before = pointer.At();
  DriveOut(game, *game.Cars()[0], kLeft);
  game.RunFrames(2);
  EXPECT_FALSE(tips.isTipOver);
  EXPECT_EQ(pointer.At(), before);
  EXPECT_FALSE(pointer.tip->Glide().IsActive());

  BuyHint(game);
  EXPECT_TRUE(pointer.Shown());
  EXPECT_TRUE(pointer.tip->Glide().IsPlaying());
  // A page over the home page and back: the hint is switched off and the pointer hidden.
  game.Ui().PushPanel(UIPanelType::LOSE_PAGE);
  game.RunFrames(1);
  game.Ui().BackToLastPanel();
  game.RunFrames(1);
  EXPECT_FALSE(tips.IsTip());
  EXPECT_FALSE(pointer.Shown());
  EXPECT_FALSE(pointer.tip->Glide().IsActive()) << "a hidden pointer stops gliding";
}

TEST(HintPointer, RestartTurnsTheHintOff) {
  MainScene game(Lot(kTwoFree));
  BuyHint(game);
  ASSERT_TRUE(TipManager::Get().IsTip());
  game.TapButton("reStartBtn");
  game.RunFrames(1);
  EXPECT_FALSE(TipManager::Get().IsTip()) << "a rebuilt level starts without the hint";
}

// Between the last car out and the won page, restart and skip must not touch the level: the
// won page pays for it and moves on by itself.
TEST(LevelBeingWon, RestartAndSkipAreIgnored) {
  for (const char* button : {"reStartBtn", "skipBtn"}) {
    SCOPED_TRACE(button);
    MainSceneOptions options;
    options.levelImage = LevelPicture({"#.....#", ".......", "..AAA..", "..AAA..", ".......", "#.....#"});
    MainScene game(options);
    ASSERT_EQ(game.Data().Level(), 1);
    Car* car = game.Cars().at(0);
    ASSERT_NE(car, nullptr);
    game.Flick(*car, kLeft);
    for (int i = 0; i < 600 && !game.Level().IsLevelWon(); ++i) game.RunFrames(1);
    ASSERT_TRUE(game.Level().IsLevelWon());
    const int won = game.Data().Level();
    game.TapButton(button);
    EXPECT_EQ(game.Cars().at(0), car) << "the level was not rebuilt";
    EXPECT_EQ(game.Data().Level(), won) << "no level was skipped";
    game.RunSeconds(2.5f);
    EXPECT_NE(game.Top<WinPage>(), nullptr) << "the won page still comes";
    EXPECT_EQ(game.Data().Level(), won);
  }
}

}  // namespace

namespace {

FlickLesson* LessonOf(MainScene& game) {
  BasePanel* home = nullptr;
  for (BasePanel* panel : game.Ui().mPanelStack)
    if (dynamic_cast<HomePage*>(panel)) home = panel;
  FlickLesson* lesson = home ? home->GetNode().GetComponentInChildren<FlickLesson>(true) : nullptr;
  EXPECT_NE(lesson, nullptr) << "the home page carries no lesson";
  return lesson;
}

// The lesson's pointer while it shows: over level 1's car, the way it can leave.
void ExpectLessonOver(MainScene& game, FlickLesson& lesson, const char* what) {
  SCOPED_TRACE(what);
  ASSERT_TRUE(lesson.Shown());
  const UITip* tip = lesson.GetNode().GetComponentInChildren<UITip>();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->PointedCar(), game.Cars().at(0));
  EXPECT_FALSE(tip->PointsRightOrUp());
}

}  // namespace

// A first start pushes the home page and, in its first frame, the sign-in calendar: the lesson
// must not flash up in between, nor show under the calendar.
TEST(FlickLesson, NotBeforeTheCalendarOfAFirstStartNorUnderIt) {
  MainSceneOptions options;
  options.startUp = false;
  MainScene game(options);
  int frames = 0;
  for (; frames < 60 && !game.Top<SignPage>(); ++frames) {
    game.RunFrames(1);
    if (!game.Ui().mPanelStack.empty()) {
      EXPECT_FALSE(LessonOf(game)->Shown()) << "frame " << frames;
    }
  }
  ASSERT_NE(game.Top<SignPage>(), nullptr) << "a first start opens the calendar";
  game.RunSeconds(2.0f);
  EXPECT_FALSE(LessonOf(game)->Shown()) << "the calendar is on top";

  game.TapButton("homePageBtn");
  game.RunSeconds(0.6f);
  ASSERT_NE(game.Top<HomePage>(), nullptr);
  ExpectLessonOver(game, *LessonOf(game), "the calendar has closed");
}

TEST(FlickLesson, LevelOneUntilTheFirstFlickGivingWayToABoughtHint) {
  MainScene game;  // the calendar closed, level 1 on the home page
  game.RunFrames(2);
  FlickLesson* lesson = LessonOf(game);
  ExpectLessonOver(game, *lesson, "level 1 before a flick");

  BuyHint(game);
  Pointer hint(game);
  EXPECT_TRUE(hint.Shown());
  EXPECT_FALSE(lesson->Shown()) << "one pointer at a time: the hint's";

  game.TapButton("reStartBtn");
  game.RunFrames(2);
  EXPECT_FALSE(TipManager::Get().IsTip());
  ExpectLessonOver(game, *lesson, "level 1 built again: the lesson starts over");

  game.Flick(0, kDown);
  EXPECT_FALSE(lesson->Shown()) << "the first flick ends it";
  for (int i = 0; i < 300 && !game.Cars().at(0)->isInRoad; ++i) game.RunFrames(1);
  game.RunFrames(2);
  EXPECT_FALSE(lesson->Shown());
}

TEST(FlickLesson, NoneOnOtherLevels) {
  MainSceneOptions options;
  options.sets = {"level=2"};
  MainScene game(options);
  game.RunSeconds(1.0f);
  EXPECT_FALSE(LessonOf(game)->Shown());
}
