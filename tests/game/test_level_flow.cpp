// The level flow in the real main scene: what the lot tells it, once each and in order, from a
// flick to the won page and on to the next level; the pages and the hint search hearing the lot;
// the lot's input following the panel stack.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "game/hint/tip_manager.h"
#include "game/level/level_flow.h"
#include "game/pages/home_page.h"
#include "game/pages/win_page.h"
#include "tests/support/main_scene.h"

namespace {

using Names = std::vector<std::string>;

engine::Image OneCarLot() {
  return LevelPicture({"#....#", "......", "......", "..AA..", "..AA..", "......", "#....#"});
}

// Notes the name of every event of the board as it is raised, but the hint's two (a car's free
// side and a change of the board), which come many times a level. The log is shared with the
// listeners, which live as long as the scene's board.
struct EventLog {
  std::shared_ptr<Names> names = std::make_shared<Names>();

  explicit EventLog(LevelEvents& events) {
    const auto note = [names = names](const char* name) {
      return [names, name](auto&&...) { names->push_back(name); };
    };
    events.levelBuilt.AddListener(note("levelBuilt"));
    events.carTouched.AddListener(note("carTouched"));
    events.carHit.AddListener(note("carHit"));
    events.carMoved.AddListener(note("carMoved"));
    events.carWaiting.AddListener(note("carWaiting"));
    events.carReachedExit.AddListener(note("carReachedExit"));
    events.carPassed.AddListener(note("carPassed"));
    events.pedestrianHit.AddListener(note("pedestrianHit"));
    events.levelSkipped.AddListener(note("levelSkipped"));
  }
};

template <class Done>
bool RunUntil(MainScene& game, Done done, int frames = 900) {
  for (int i = 0; i < frames && !done(); ++i) game.RunFrames(1);
  return done();
}

TEST(LevelFlow, AFlickToTheWonPageAndOnTellsEachStepOnceInOrder) {
  MainSceneOptions options;
  options.sets = {"level=1", "key=0"};
  options.levelImage = OneCarLot();
  MainScene game(options);
  ASSERT_EQ(game.Cars().size(), 1u);
  const EventLog log(LevelEvents::Get());
  std::vector<UIPanelType> pushes;
  game.Ui().onPushRequested = [&](UIPanelType t) { pushes.push_back(t); };

  game.Flick(0, kUp);
  ASSERT_TRUE(RunUntil(game, [&] { return game.Top<WinPage>() != nullptr; })) << "the won page did not open";
  EXPECT_EQ(*log.names, (Names{"carMoved", "carReachedExit", "carPassed"}));
  EXPECT_EQ(pushes, std::vector<UIPanelType>{UIPanelType::WIN_PAGE});
  EXPECT_EQ(game.Data().Level(), 2);
  EXPECT_EQ(game.Data().Key(), 1);
  EXPECT_EQ(game.Data().PendingWinLevel(), 0) << "the won page paid the win on entry";
  EXPECT_GT(game.Data().Coin(), 0);
  EXPECT_TRUE(LevelFlow::Get().IsLevelWon());

  // On to the next level: built once, the home page back on top, the lot taking presses again.
  game.RunSeconds(4.5f);
  game.TapButton("closeBtn");
  game.RunSeconds(0.6f);
  EXPECT_EQ(*log.names, (Names{"carMoved", "carReachedExit", "carPassed", "levelBuilt"}));
  EXPECT_NE(game.Top<HomePage>(), nullptr);
  EXPECT_TRUE(game.Ui().LotTakesInput());
  EXPECT_FALSE(LevelFlow::Get().IsLevelWon());
  EXPECT_EQ(game.Data().Level(), 2) << "won once";
}

TEST(LevelFlow, RestartAndSkipRebuildTheLotOnceAndNeverAWonOne) {
  struct Case {
    const char* what;
    bool won;    // the last car out first: the page of the win is on its way
    bool skip;   // the skip advert, else the restart button
    Names told;  // what the board tells after the press
    int levelAfter;
  };
  const Case cases[] = {
      {"restart", false, false, {"levelBuilt"}, 1},
      {"skip", false, true, {"levelSkipped", "levelBuilt"}, 2},
      {"restart once won", true, false, {}, 2},
      {"skip once won", true, true, {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainSceneOptions options;
    options.sets = {"level=1", "key=0"};
    options.levelImage = OneCarLot();
    MainScene game(options);
    if (c.won) {
      game.Flick(0, kUp);
      ASSERT_TRUE(RunUntil(game, [&] { return LevelFlow::Get().IsLevelWon(); }));
    }
    const EventLog log(LevelEvents::Get());
    HomePage* home = dynamic_cast<HomePage*>(game.Ui().GetPanel(UIPanelType::HOME_PAGE));
    ASSERT_NE(home, nullptr);
    // Without a host the skip advert completes at once.
    if (c.skip)
      home->ADSkipBtn();
    else
      home->ReStartLevel();
    game.RunFrames(3);
    EXPECT_EQ(*log.names, c.told);
    EXPECT_EQ(game.Data().Level(), c.levelAfter);
    ASSERT_EQ(game.Cars().size(), 1u);
    EXPECT_EQ(game.Cars()[0]->isPass, c.won) << "the lot was rebuilt under the win";
  }
}

// Each event raised on the board as play raises it, and its listener's reaction seen where a
// player or the hint sees it.
TEST(LevelFlow, ThePagesAndTheHintHearTheLot) {
  struct Case {
    const char* what;
    void (*raise)(LevelEvents&, Car&);
    const char* face;  // the picture folder of the face shown, or null for none
  };
  const Case cases[] = {
      {"a car run into", [](LevelEvents& e, Car& car) { e.carHit.Invoke(car); }, "Img/Bad/"},
      {"a car kept waiting", [](LevelEvents& e, Car& car) { e.carWaiting.Invoke(car); }, "Img/Bad/"},
      {"a car at the exit", [](LevelEvents& e, Car& car) { e.carReachedExit.Invoke(car); }, "Img/Good/"},
      {"a car counted out", [](LevelEvents& e, Car& car) { e.carPassed.Invoke(car); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainSceneOptions options;
    options.levelImage = OneCarLot();
    MainScene game(options);
    HomePage* home = game.Top<HomePage>();
    ASSERT_TRUE(home && home->imgTrans);
    c.raise(LevelEvents::Get(), *game.Cars()[0]);
    Names shown;
    for (engine::ui::Image* image : home->imgTrans->GetComponentsInChildren<engine::ui::Image>(true))
      if (image->GetNode().ActiveSelf()) shown.push_back(image->sprite);
    if (!c.face) {
      EXPECT_TRUE(shown.empty());
      continue;
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind(c.face, 0), 0u) << shown[0];
  }

  MainSceneOptions options;
  options.levelImage = OneCarLot();
  MainScene game(options);
  TipManager& tips = TipManager::Get();
  tips.isTipOver = true;
  LevelEvents::Get().boardChanged.Invoke();
  EXPECT_FALSE(tips.isTipOver) << "the hint looks again after a change of the board";
  tips.SetIsTip(true);
  LevelEvents::Get().levelSkipped.Invoke();
  EXPECT_FALSE(tips.IsTip()) << "a skipped level takes the hint with it";

  std::vector<UIPanelType> pushes;
  game.Ui().onPushRequested = [&](UIPanelType t) { pushes.push_back(t); };
  LevelEvents::Get().pedestrianHit.Invoke(*game.Cars()[0]);
  EXPECT_EQ(pushes, std::vector<UIPanelType>{UIPanelType::LOSE_PAGE});
}

// Whether the lot takes presses follows every way the panel stack changes: only the home page on
// top lets a flick start a slide.
TEST(LevelFlow, TheLotTakesNoPressWhileAPageCoversIt) {
  struct Case {
    const char* what;
    void (*change)(UIManager&);
    bool takes;
  };
  const Case cases[] = {
      {"the home page alone", [](UIManager&) {}, true},
      {"the shop pushed over it", [](UIManager& ui) { ui.PushPanel(UIPanelType::SHOP_PAGE); }, false},
      {"the lost page pushed over it", [](UIManager& ui) { ui.PushPanel(UIPanelType::LOSE_PAGE); }, false},
      {"back from the shop",
       [](UIManager& ui) {
         ui.PushPanel(UIPanelType::SHOP_PAGE);
         ui.BackToLastPanel();
       },
       true},
      {"the house page in its place", [](UIManager& ui) { ui.PushPanel(UIPanelType::HOUSE_PAGE, false); }, false},
      {"the home page pushed again over a cleared stack",
       [](UIManager& ui) {
         ui.PushPanel(UIPanelType::SHOP_PAGE);
         ui.PopAllPanel();
         ui.PushPanel(UIPanelType::HOME_PAGE);
       },
       true},
      {"the shop closed from under the lost page",
       [](UIManager& ui) {
         ui.PushPanel(UIPanelType::SHOP_PAGE);
         BasePanel* shop = ui.TopPanel();
         ui.PushPanel(UIPanelType::LOSE_PAGE);
         ui.ClosePanel(*shop);
       },
       false},
      {"every page off", [](UIManager& ui) { ui.PopAllPanel(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainSceneOptions options;
    options.levelImage = OneCarLot();
    MainScene game(options);
    Car* car = game.Cars()[0];
    c.change(game.Ui());
    EXPECT_EQ(game.Ui().LotTakesInput(), c.takes);
    EXPECT_EQ(game.Ui().LotTakesInput(), game.Top<HomePage>() != nullptr);
    game.Flick(*car, kUp);
    EXPECT_EQ(car->canMove || car->isInRoad, c.takes) << "a flick started a slide";
  }
}

}  // namespace
