// The back key (Escape) in the real main scene: it closes the top panel; with only the home page
// left it counts, shows the "press again" hint for one second and quits on a second press within
// it. A page with a way on of its own (the won, skin, chest and lost pages, the house page) takes
// the key as that way. Times are frames of the fixed 1/60 s step. Also the quit page's two
// buttons and its advert.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/runtime/camera.h"
#include "engine/scene/node.h"
#include "game/house/house_page.h"
#include "game/pages/android_event_listener.h"
#include "game/pages/home_page.h"
#include "game/pages/lose_page.h"
#include "game/pages/quit_page.h"
#include "game/pages/skin_page.h"
#include "game/pages/treasure_page.h"
#include "game/pages/win_page.h"
#include "game/play/woman.h"
#include "tests/support/main_scene.h"

namespace {

/// The listener of the main scene.
AndroidEventListener& Listener(MainScene& game) {
  engine::Node* node = game.Engine().GetScene().Find("AndroidEventListener");
  auto* listener = node ? node->GetComponent<AndroidEventListener>() : nullptr;
  EXPECT_NE(listener, nullptr) << "the main scene has no AndroidEventListener";
  return *listener;
}

bool HintShown(MainScene& game) {
  const engine::Node* hint = Listener(game).hintLableGameObject.Get();
  return hint && hint->ActiveInHierarchy();
}

/// The back key down for one frame (it goes down and up in that frame, as a quick press does).
void Back(MainScene& game) {
  game.Engine().QueueInput([](engine::Input& in) {
    in.KeyDown(engine::Key::Escape);
    in.KeyUp(engine::Key::Escape);
  });
  game.RunFrames(1);
}

TEST(BackKey, ClosesTheTopPanelWithoutCounting) {
  MainSceneOptions options;
  options.keepSignIn = true;
  MainScene game(options);
  ASSERT_NE(game.Top<SignPage>(), nullptr);
  Back(game);
  game.RunFrames(1);
  EXPECT_NE(game.Top<HomePage>(), nullptr) << "the calendar was not closed";
  EXPECT_EQ(Listener(game).EscapeTimes(), 0);
  EXPECT_FALSE(HintShown(game));
  EXPECT_FALSE(game.Platform().QuitRequested());
}

TEST(BackKey, SecondPressWithinOneSecondQuits) {
  struct Case {
    const char* name;
    int framesBetween;  // after the first press's frame, before the second press
    bool quits;
  };
  const std::vector<Case> cases = {
      {"at 0.5 s", 29, true},
      // At exactly 1 s the press is seen in Update, before that frame's routines clear the count.
      {"at 1 s", 59, true},
      {"one frame after 1 s", 60, false},
      {"at 1.5 s", 89, false},
  };
  for (const Case& c : cases) {
    MainScene game;
    ASSERT_NE(game.Top<HomePage>(), nullptr);
    Back(game);
    EXPECT_EQ(Listener(game).EscapeTimes(), 1) << c.name;
    EXPECT_TRUE(HintShown(game)) << c.name;
    EXPECT_FALSE(game.Platform().QuitRequested()) << c.name;
    game.RunFrames(c.framesBetween);
    Back(game);
    EXPECT_EQ(game.Platform().QuitRequested(), c.quits) << c.name;
    if (!c.quits) {
      EXPECT_EQ(Listener(game).EscapeTimes(), 1) << c.name << ": counting starts again";
      EXPECT_TRUE(HintShown(game)) << c.name << ": the hint shows again";
    }
    EXPECT_NE(game.Top<HomePage>(), nullptr) << c.name << ": the home page stays";
  }
}

TEST(BackKey, HintShowsForOneSecondAboveEveryPanel) {
  MainScene game;
  // A panel made after the hint comes later among the canvas's children.
  game.Ui().GetPanel(UIPanelType::QUIT_PAGE);
  Back(game);
  const engine::Node* hint = Listener(game).hintLableGameObject.Get();
  ASSERT_NE(hint, nullptr);
  const engine::Node* canvas = hint->Parent();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->Name(), "Canvas");
  EXPECT_EQ(canvas->GetChild(canvas->ChildCount() - 1), hint) << "the hint is not drawn last";
  game.RunFrames(59);
  EXPECT_TRUE(HintShown(game)) << "hidden before one second";
  game.RunFrames(1);
  EXPECT_FALSE(HintShown(game)) << "still shown after one second";
  EXPECT_EQ(Listener(game).EscapeTimes(), 0);
}

TEST(QuitPage, AsksForTheExitAdvertAndItsButtonsBackOrQuit) {
  MainScene game;
  std::vector<std::string> calls;
  AndroidControl::Instance()->onCall = [&calls](const std::string& method, const std::vector<engine::HostArg>& args,
                                                bool) {
    calls.push_back(method + (args.empty() ? "" : " " + args[0].s));
  };
  game.Ui().PushPanel(UIPanelType::QUIT_PAGE);
  game.RunFrames(1);
  ASSERT_NE(game.Top<QuitPage>(), nullptr);
  EXPECT_EQ(calls, std::vector<std::string>{"showIntAd exit_game"});

  game.TapButton("btnBack");
  EXPECT_NE(game.Top<HomePage>(), nullptr);
  EXPECT_FALSE(game.Platform().QuitRequested());

  // The back key closes it like any other panel.
  game.Ui().PushPanel(UIPanelType::QUIT_PAGE);
  game.RunFrames(1);
  Back(game);
  EXPECT_NE(game.Top<HomePage>(), nullptr);
  EXPECT_EQ(Listener(game).EscapeTimes(), 0);

  game.Ui().PushPanel(UIPanelType::QUIT_PAGE);
  game.RunFrames(1);
  game.TapButton("btnQuit");
  EXPECT_TRUE(game.Platform().QuitRequested());
}

// One car that a flick up drives straight onto the road: one flick wins.
engine::Image OneCarLot() { return LevelPicture({"#....#", "..AA..", "..AA..", "#....#"}); }

bool Shown(const engine::Component* widget) { return widget && widget->GetNode().ActiveInHierarchy(); }

// Whether the lot is in play: the level built anew, no car counted out, the home page alone.
void ExpectFreshLevel(MainScene& game, int level) {
  EXPECT_NE(game.Top<HomePage>(), nullptr);
  EXPECT_EQ(game.Ui().mPanelStack.size(), 1u);
  EXPECT_EQ(game.Data().Level(), level);
  EXPECT_FALSE(game.Cars().empty());
  for (const Car* car : game.Cars()) EXPECT_TRUE(car && !car->isPass) << "a car of the won lot is left";
  EXPECT_FALSE(game.Level().IsLevelWon());
}

// After a win the back key never leaves the home page over the emptied lot: on the skin and chest
// pages and on the won page it waits until the page's own way on shows, then takes it.
TEST(BackKey, OnTheWonPagesTakesTheirOwnWayOn) {
  struct Case {
    const char* what;
    std::vector<std::string> sets;
    // Runs the page until its way on shows (a press before that changes nothing).
    std::function<void(MainScene&)> ready;
  };
  const std::vector<Case> cases = {
      {"won page", {}, [](MainScene& game) { game.RunSeconds(4.5f); }},
      {"won page with the theme offer: back declines it, then goes on",
       {"skinProgress=0.75"},
       [](MainScene& game) {
         game.RunSeconds(3.2f);
         WinPage* page = game.Top<WinPage>();
         ASSERT_NE(page, nullptr);
         ASSERT_TRUE(Shown(page->giveUpBtn));
         Back(game);
         EXPECT_EQ(game.Top<WinPage>(), page);
         EXPECT_FALSE(Shown(page->giveUpBtn)) << "the offer was declined";
         EXPECT_FALSE(game.Data().House()[1]);
         game.RunSeconds(1.2f);
         EXPECT_TRUE(Shown(page->closeBtn));
       }},
      {"skin page", {"level=4"}, [](MainScene& game) { game.RunSeconds(SkinPage::kShowDelay + 0.1f); }},
      {"chest page",
       {"key=2"},
       [](MainScene& game) {
         for (int chest = 1; chest <= 3; ++chest) game.TapButton("Chest" + std::to_string(chest));
         Back(game);
         EXPECT_NE(game.Top<TreasurePage>(), nullptr) << "the way out is not shown yet";
         game.RunSeconds(TreasurePage::kExitDelay + 0.1f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainSceneOptions options;
    options.levelImage = OneCarLot();
    options.sets = c.sets;
    MainScene game(options);
    const int won = game.Data().Level();
    game.Flick(0, kUp);
    for (int i = 0; i < 20 * 60 && game.Data().Level() == won; ++i) game.RunFrames(1);
    for (int i = 0; i < 3 * 60 && game.Top<HomePage>(); ++i) game.RunFrames(1);
    BasePanel* page = game.Ui().TopPanel();
    ASSERT_TRUE(page && !game.Top<HomePage>()) << "no page followed the win";

    Back(game);
    EXPECT_EQ(game.Ui().TopPanel(), page) << "a press before the way on shows changes nothing";
    c.ready(game);
    if (game.Ui().TopPanel() == page && !game.Top<WinPage>()) {
      Back(game);
      ASSERT_NE(game.Top<WinPage>(), nullptr) << "the skin or chest page goes on to the won page";
      game.RunSeconds(4.5f);
    }
    const int coins = game.Data().Coin();
    EXPECT_GT(coins, 0) << "the level is paid";
    Back(game);
    game.RunSeconds(0.6f);
    ExpectFreshLevel(game, won + 1);
    EXPECT_EQ(game.Data().Coin(), coins);
    EXPECT_EQ(Listener(game).EscapeTimes(), 0);
  }
}

// Back on the lost page plays the level again, as its button does, whenever it is pressed: the
// attempt that hit the pedestrian is over, and her next hit loses again. A page left before its
// fade in asks for no interstitial afterwards.
TEST(BackKey, OnTheLostPagePlaysTheLevelAgain) {
  // A pedestrian pacing two cells right above car A (the lot's middle), which a flick up runs
  // into her; car B stands aside.
  const engine::Image lot =
      LevelPicture({"#......#", "........", "...**...", "........", "........", "...AA.BB", "...AA.BB", "#......#"});
  for (const float after : {0.5f, 3.1f}) {
    SCOPED_TRACE("back " + std::to_string(after) + " s after the hit");
    MainSceneOptions options;
    options.levelImage = lot;
    std::ifstream shipped(UNPARK_SOURCE_DIR "/assets/Scene/Woman.json");
    options.files["Scene/Woman.json"] = std::string(std::istreambuf_iterator<char>(shipped), {});
    options.hasHost = true;
    MainScene game(options);
    const auto interstitials = [&game] {
      int n = 0;
      for (const engine::HostCall& call : game.Platform().HostCalls())
        n += call.method == "showIntAd" && !call.args.empty() && call.args[0].s == "level_fail";
      return n;
    };
    for (int loss = 1; loss <= 2; ++loss) {
      SCOPED_TRACE("loss " + std::to_string(loss));
      Car* middle = nullptr;
      for (Car* car : game.Cars())
        if (car && std::abs(car->GetTransform().Position().x) < 0.5f) middle = car;
      ASSERT_NE(middle, nullptr);
      const std::vector<Car*> before = game.Cars();
      game.Flick(*middle, kUp);
      for (int i = 0; i < 5 * 60 && !game.Top<LosePage>(); ++i) game.RunFrames(1);
      ASSERT_NE(game.Top<LosePage>(), nullptr) << "the car did not hit the pedestrian";
      game.RunSeconds(after);
      Back(game);
      EXPECT_NE(game.Cars(), before) << "the level is built again at once";
      game.RunSeconds(0.6f);
      ExpectFreshLevel(game, 1);
      Woman* woman = game.Level().GetNode().GetComponentInChildren<Woman>(true);
      ASSERT_NE(woman, nullptr);
      EXPECT_FALSE(woman->isLost);
      EXPECT_EQ(Listener(game).EscapeTimes(), 0);
      game.RunSeconds(3.0f);
      // Asked for at the fade in's start (2 s), once per level in a row.
      EXPECT_EQ(interstitials(), after < LosePage::kFadeDelay ? 0 : 1);
    }
  }
}

TEST(BackKey, OnTheHousePageReturnsToTheLot) {
  MainSceneOptions options;
  options.sets = {"level=5"};
  MainScene game(options);
  game.TapButton("houseBtn");
  game.RunFrames(2);
  ASSERT_NE(game.Top<HousePage>(), nullptr);
  ASSERT_FALSE(game.Game().mainCamera->GetNode().ActiveSelf()) << "the lot camera is off in the house view";
  Back(game);
  game.RunFrames(1);
  EXPECT_NE(game.Top<HomePage>(), nullptr);
  EXPECT_EQ(game.Ui().mPanelStack.size(), 1u);
  EXPECT_TRUE(game.Game().mainCamera->GetNode().ActiveSelf()) << "the lot is shown again";
  EXPECT_EQ(Listener(game).EscapeTimes(), 0);
  EXPECT_FALSE(HintShown(game));
  Back(game);
  EXPECT_FALSE(game.Platform().QuitRequested()) << "the press on the house page did not count";
}

}  // namespace
