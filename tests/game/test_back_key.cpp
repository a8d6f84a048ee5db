// The back key (Escape) in the real main scene: it closes the top panel; with only the home page
// left it counts, shows the "press again" hint for one second and quits on a second press within
// it. Times are frames of the fixed 1/60 s step. Also the quit page's two buttons and its advert.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/pages/android_event_listener.h"
#include "game/pages/home_page.h"
#include "game/pages/quit_page.h"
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

}  // namespace
