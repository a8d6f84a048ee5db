// The in-level page in a small main scene: the daily reset and the sign-in push as the days go
// by, the level title and the house button, the shop marker, restart and skip rebuilding the
// level, the hint, the guard of the page switches, the expression faces and the lifecycle lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/image.h"
#include "engine/assets/png_codec.h"
#include "engine/core/log.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/runtime/camera.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/scene_loading.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/audio/audio_components.h"
#include "game/bridge/android_control.h"
#include "game/bridge/android_helper.h"
#include "game/bridge/bridge_components.h"
#include "game/data/date_text.h"
#include "game/hint/hint_components.h"
#include "game/hint/tip_manager.h"
#include "game/house/house_page.h"
#include "game/level/level_components.h"
#include "game/level/load_scene.h"
#include "game/manager/game_manager.h"
#include "game/pages/home_page.h"
#include "game/pages/pages_components.h"
#include "game/play/car.h"
#include "game/play/play_components.h"
#include "game/play/road_manager.h"
#include "game/ui/ui_components.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_root.h"
#include "tests/support/main_scene.h"

namespace fs = std::filesystem;
using engine::Node;

namespace {

const fs::path kRepo = UNPARK_SOURCE_DIR;

// Level pictures for the main scene: level k holds k cars (1..6), so the car count tells which
// was built; and the data directory every start over them shares.
struct Assets {
  // Builds 10 by 10 pictures with the four corners marked and each car a 2 by 2 block under its
  // own letter, so neighbouring blocks are never read as one car.
  Assets() {
    for (int k = 1; k <= 6; ++k) {
      std::vector<std::string> rows(10, std::string(10, '.'));
      rows[0][0] = rows[0][9] = rows[9][0] = rows[9][9] = '#';
      for (int i = 0; i < k; ++i) {
        // Three cars to a row, three cells apart, which leaves one free cell between blocks. Car 4
        // gets x = 1 + 1 * 3 = 4 and y = 1 + 1 * 3 = 4. The largest x is 7, so a block ends at
        // column 8, inside the border.
        const int x = 1 + (i % 3) * 3, y = 1 + (i / 3) * 3;  // y from the bottom
        for (int dx = 0; dx < 2; ++dx)
          for (int dy = 0; dy < 2; ++dy) rows[static_cast<size_t>(9 - y - dy)][static_cast<size_t>(x + dx)] = 'A' + i;
      }
      levels[k] = LevelPicture(rows);
    }
  }
  std::map<int, engine::Image> levels;
  // A second Game over the same Assets reads what the first one saved, which is how the tests
  // check that a change reached the files.
  TempDir data{"unpark-home"};
};

// The main scene over those levels, loaded; Run() plays the start-up.
struct Game {
  // The scene is made without its start-up, so a test can change the saved data first and then
  // call Run() to see how the page reacts to it.
  explicit Game(const Assets& assets, engine::LocalTime now = {2026, 1, 1, 12, 0, 0}, bool hasHost = false)
      : scene(Options(assets, now, hasHost)) {
    // Keeps just the "ui" lines that begin with "HomePage>>", in the order they are written, for
    // the lifecycle test.
    engine::SetLogSink([this](engine::LogLevel, std::string_view tag, std::string_view message) {
      if (tag == "ui" && message.find("HomePage>>") == 0) lifecycle.emplace_back(message);
    });
    // Records requests, not opened pages: a push that the manager ignores is listed as well.
    ui->onPushRequested = [this](UIPanelType type) { pushes.push_back(type); };
  }
  // The sink holds a pointer to this object, so it has to be taken out before the members it
  // writes to are gone.
  ~Game() { engine::SetLogSink({}); }

  // Static because it runs in the initialiser list, before any member exists.
  static MainSceneOptions Options(const Assets& assets, engine::LocalTime now, bool hasHost) {
    MainSceneOptions options;
    options.levels = assets.levels;
    options.dataDir = assets.data.Path();
    options.now = now;
    options.hasHost = hasHost;
    // Leaves the start-up to Run().
    options.startUp = false;
    return options;
  }

  // The start-up: the game manager's routine builds the level and pushes the home page, whose
  // first frame runs the daily check.
  HomePage& Run() {
    scene.StartUp();
    home = scene.Top<HomePage>();
    EXPECT_NE(home, nullptr);
    return *home;
  }
  PlayData& Data() { return game->data; }
  size_t Cars() const { return LoadScene::Get().cars.size(); }
  bool Shown(const engine::ui::Button* b) const { return b->GetNode().ActiveSelf(); }
  // Flattens each host call into one line, the method followed by the text of its arguments, for
  // example "showRwAd skip_video", so tests can compare plain strings.
  std::vector<std::string> HostCalls() const {
    std::vector<std::string> out;
    for (const engine::HostCall& call : platform.HostCalls()) {
      std::string line = call.method;
      for (const engine::HostArg& arg : call.args) line += " " + arg.s;
      out.push_back(line);
    }
    return out;
  }

  // Must stay the first member: the references and manager pointers below are initialised from it
  // in declaration order and need the scene to exist.
  MainScene scene;
  engine::HeadlessPlatform& platform = scene.Platform();
  engine::Engine& eng = scene.Engine();
  GameManager* game = &GameManager::Get();
  UIManager* ui = &UIManager::Get();
  HomePage* home = nullptr;
  std::vector<UIPanelType> pushes;
  std::vector<std::string> lifecycle;
};

// The bridge is deposed before and after each test, so a host set up by one test does not reach
// the next.
class HomePageTest : public ::testing::Test {
 protected:
  void SetUp() override { AndroidControl::Depose(); }
  void TearDown() override {
    AndroidControl::Depose();
    engine::SetLogQuiet(false);
  }
};

const std::vector<UIPanelType> kHomeOnly{UIPanelType::HOME_PAGE};
const std::vector<UIPanelType> kHomeThenSign{UIPanelType::HOME_PAGE, UIPanelType::SIGN_PAGE};

}  // namespace

TEST_F(HomePageTest, DailyResetAndSignInPush) {
  struct Case {
    const char* name;
    std::vector<std::string> daysBefore;
    std::vector<int> claimed;
    engine::LocalTime now;
    bool newDay;
    bool signInPushed;
  };
  // Sign-in is pushed on a new day when one of the days played so far, today included, is
  // unclaimed. With {"12/31"} before, today makes two days: claiming both means no push. With two
  // days before, today is the third and is still open. The second-to-last two cases show the key
  // alone at work: the same "1/1" a year later is no new day.
  const Case cases[] = {
      {"first start ever", {}, {}, {2026, 1, 1, 9, 0, 0}, true, true},
      {"a new day, nothing claimed", {"12/31"}, {}, {2026, 1, 1, 9, 0, 0}, true, true},
      {"the same day again", {"1/1"}, {}, {2026, 1, 1, 23, 59, 0}, false, false},
      {"a new day, both playable days claimed", {"12/31"}, {0, 1}, {2026, 1, 1, 0, 0, 0}, true, false},
      {"a new day opens day three", {"12/30", "12/31"}, {0, 1}, {2026, 1, 1, 0, 0, 0}, true, true},
      {"only days up to the count are looked at", {"1/1"}, {0}, {2026, 3, 7, 8, 0, 0}, true, true},
      {"the same date a year later", {"1/1"}, {}, {2027, 1, 1, 8, 0, 0}, false, false},
      {"seven days played, all claimed",
       {"1/1", "1/2", "1/3", "1/4", "1/5", "1/6", "1/7"},
       {0, 1, 2, 3, 4, 5, 6},
       {2026, 12, 1, 8, 0, 0},
       true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Assets assets;
    std::vector<std::string> after = c.daysBefore;
    {
      Game g(assets, c.now);
      PlayData& data = g.Data();
      // The first case writes nothing, so it runs on the defaults of a real first start.
      if (!c.daysBefore.empty() || !c.claimed.empty()) {
        for (int day : c.claimed) data.Days()[static_cast<size_t>(day)] = true;
        // Full progress and a taken reward make the reset visible, since fresh tasks would look
        // the same with or without it.
        for (Task& task : data.tasks) task.progress = 3, task.isGet = true;
        data.SetDaysList(c.daysBefore);
      }
      // A copy taken before the start-up, because the daily check changes the tasks in place.
      const std::vector<Task> tasksBefore(data.tasks.begin(), data.tasks.end());
      g.Run();
      // Today's key goes to the end of the list; on a day already counted the list stays as it
      // was.
      if (c.newDay) after.push_back(HomePage::DayKey(c.now.month, c.now.day));
      EXPECT_EQ(data.DaysList(), after);
      for (size_t i = 0; i < data.tasks.size(); ++i) {
        EXPECT_EQ(data.tasks[i].progress, c.newDay ? 0 : tasksBefore[i].progress);
        EXPECT_EQ(data.tasks[i].isGet, c.newDay ? false : tasksBefore[i].isGet);
      }
      EXPECT_EQ(g.pushes, c.signInPushed ? kHomeThenSign : kHomeOnly);
      // The sign-in page comes with its own issue: the push is asked for and ignored.
      EXPECT_TRUE(g.ui->IsTopPanel<HomePage>());
      EXPECT_EQ(g.ui->mPanelStack.size(), 1u);
    }
    // What the check changed is in the files.
    Game again(assets, c.now);
    // This second start is never Run, so no daily check touches the data and the values can only
    // come from the files.
    EXPECT_EQ(again.Data().DaysList(), after);
    if (c.newDay) {
      EXPECT_EQ(again.Data().tasks[0].progress, 0);
    }
  }
}

// Day keys carry no year; the full date of the last reset beside them decides what a new day
// is, and records from before it was kept still read.
TEST_F(HomePageTest, DailyResetByFullDateAndTheDayListBounded) {
  struct Case {
    const char* name;
    std::string lastDay;
    std::vector<std::string> daysBefore;
    engine::LocalTime now;
    bool newDay;
  };
  std::vector<std::string> manyDays;
  for (int d = 1; d <= 40; ++d) manyDays.push_back("5/" + std::to_string(d % 28 + 1));
  const Case cases[] = {
      {"last year's key of today's date", "2025/1/1", {"1/1"}, {2026, 1, 1, 9, 0, 0}, true},
      {"the same day", "2026/1/1", {"1/1"}, {2026, 1, 1, 20, 0, 0}, false},
      {"the clock set back a day", "2026/1/2", {"1/1", "1/2"}, {2026, 1, 1, 9, 0, 0}, false},
      {"the day after one start with the clock years ahead", "2030/1/1", {"3/1", "1/1"}, {2027, 3, 2, 9, 0, 0}, true},
      // A record without the date: today's key behind a later one is from an earlier year.
      {"an old record, last year's key", "", {"1/1", "6/5"}, {2026, 1, 1, 9, 0, 0}, true},
      {"a long list keeps its newest days", "2026/5/1", manyDays, {2026, 7, 1, 9, 0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Assets assets;
    std::vector<std::string> after = c.daysBefore;
    if (c.newDay) after.push_back(HomePage::DayKey(c.now.month, c.now.day));
    if (after.size() > static_cast<size_t>(PlayData::kDaysListMax))
      after.erase(after.begin(), after.end() - PlayData::kDaysListMax);
    {
      Game g(assets, c.now);
      PlayData& data = g.Data();
      for (Task& task : data.tasks) task.progress = 3, task.isGet = true;
      data.SetDaysList(c.daysBefore);
      data.SetLastDay(c.lastDay);
      g.Run();
      EXPECT_EQ(data.DaysList(), after);
      EXPECT_EQ(data.tasks[0].progress, c.newDay ? 0 : 3);
      EXPECT_EQ(data.tasks[0].isGet, !c.newDay);
    }
    Game again(assets, c.now);
    EXPECT_EQ(again.Data().DaysList(), after);
    EXPECT_LE(again.Data().DaysList().size(), static_cast<size_t>(PlayData::kDaysListMax));
    // The stored day never moves back.
    const std::optional<engine::LocalTime> last = ParseCalendarDate(c.lastDay);
    const bool later = !last || c.now.DayNumber() > last->DayNumber();
    EXPECT_EQ(again.Data().LastDay(), c.newDay && later ? CalendarDateText(c.now) : c.lastDay);
    if (c.newDay) {
      EXPECT_EQ(again.Data().tasks[0].progress, 0) << "the reset is in the files";
    }
  }
}

// Saved lists hold keys in exactly this form and they are matched as text, so "03/07" would not be
// found as "3/7".
TEST_F(HomePageTest, DayKeysHaveNoLeadingZeros) {
  EXPECT_EQ(HomePage::DayKey(3, 7), "3/7");
  EXPECT_EQ(HomePage::DayKey(12, 1), "12/1");
  EXPECT_EQ(HomePage::DayKey(10, 10), "10/10");
}

TEST_F(HomePageTest, TitleAndHouseButtonFollowTheLevel) {
  struct Case {
    int level;
    const char* title;
    bool house;
  };
  // Levels 4 and 5 lie on either side of the point where the house button appears. The car count
  // confirms that the picture of that level was built, not just its title set.
  for (const Case& c : {Case{1, "关卡 1", false}, Case{4, "关卡 4", false}, Case{5, "关卡 5", true}}) {
    SCOPED_TRACE(c.level);
    Assets assets;
    Game g(assets);
    g.Data().SetLevel(c.level);
    HomePage& home = g.Run();
    EXPECT_EQ(home.titleLevelNum->text, c.title);
    EXPECT_EQ(g.Shown(home.houseBtn), c.house);
    EXPECT_EQ(g.Cars(), static_cast<size_t>(c.level));
  }
}

TEST_F(HomePageTest, ShopMarker) {
  struct Case {
    const char* name;
    int coinsOverPrice;
    bool ownAll;
    bool shownOnEnter;
    bool shownOnResume;
  };
  // Entering looks at both the coins and what is owned, resuming at the coins alone. That is why
  // the last case, with everything owned and 1000 coins over the price, is hidden first and shown
  // after the pause.
  const Case cases[] = {
      {"coins equal the price", 0, false, true, true},
      {"one coin short", -1, false, false, false},
      {"everything owned: hidden on entering whatever the coins", 1000, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Assets assets;
    Game g(assets);
    if (c.ownAll) {
      g.Data().Cars().fill(true);
      g.Data().House().fill(true);
    }
    // Set relative to the price the game reports, so the edge between equal and one short holds
    // whatever the price is.
    g.Data().SetCoin(g.game->GetShopMoney() + c.coinsOverPrice);
    g.Data().Days()[0] = true;  // day one taken: no calendar opens over the page
    HomePage& home = g.Run();
    // The marker is found by position, as the button's first child; the name check catches a
    // layout in which another child has moved there.
    Node* marker = home.shopBtn->GetNode().GetChild(0);
    EXPECT_EQ(marker->Name(), "Marker");
    EXPECT_EQ(marker->ActiveSelf(), c.shownOnEnter);
    home.OnPause();
    home.OnResume();
    EXPECT_EQ(marker->ActiveSelf(), c.shownOnResume);
  }
}

TEST_F(HomePageTest, RestartRebuildsTheSameLevelWhateverTheAdvert) {
  // With a host the restart also asks for an advert, without one there is nobody to ask. The level
  // has to be rebuilt in the same way in both.
  for (const bool hasHost : {false, true}) {
    SCOPED_TRACE(hasHost ? "host" : "no host");
    Assets assets;
    Game g(assets, {2026, 1, 1, 12, 0, 0}, hasHost);
    g.Data().SetLevel(3);
    HomePage& home = g.Run();
    // A copy of the list, because the restart replaces its content and the old cars are needed for
    // the comparison.
    const std::vector<engine::Ref<Car>> before = LoadScene::Instance->cars;
    home.reStartBtn->onClick.Invoke();
    // Rebuilt at once, without waiting for the advert; the old cars go at the frame's end.
    ASSERT_EQ(g.Cars(), 3u);
    // The number of cars is 3 before and after, so only the absence of every old car proves that
    // the level was built anew.
    for (const engine::Ref<Car>& car : LoadScene::Instance->cars)
      EXPECT_EQ(std::count(before.begin(), before.end(), car), 0);
    EXPECT_EQ(g.Data().Level(), 3);
    if (hasHost) {
      const auto calls = g.HostCalls();
      EXPECT_NE(std::find(calls.begin(), calls.end(), "showIntAd restart_game"), calls.end());
      // A failed advert arrives after the rebuild and must change nothing: the checks below still
      // find three cars.
      g.platform.QueueHostAnswer("AdErrorCallback", "");
    }
    g.eng.RunFrames(2);
    EXPECT_EQ(g.Cars(), 3u);
    // Counts the nodes in the scene and not the list: old cars that were never removed would make
    // this 6.
    EXPECT_EQ(g.eng.GetScene().Find("Level")->Find("Car")->ChildCount(), 3);
  }
}

TEST_F(HomePageTest, SkipWithoutAHostAdvancesAtOnce) {
  Assets assets;
  Game g(assets);
  g.Data().SetLevel(4);
  HomePage& home = g.Run();
  home.skipBtn->onClick.Invoke();
  // Checked before any frame runs, so the level must rise within the click itself.
  EXPECT_EQ(g.Data().Level(), 5);
  EXPECT_EQ(home.titleLevelNum->text, "关卡 5");
  EXPECT_TRUE(g.Shown(home.houseBtn));
  EXPECT_EQ(g.Cars(), 4u);  // the old list until the routine builds the next level
  // Gives the level routine the frames it needs to replace the four cars with five.
  g.eng.RunFrames(2);
  EXPECT_EQ(g.Cars(), 5u);
  // Read by a second start while the first is still alive, so the level must have been saved by
  // the skip and not on closing.
  EXPECT_EQ(Game(assets).Data().Level(), 5) << "saved";
  EXPECT_TRUE(g.platform.HostCalls().empty()) << "no statistics without a host";
}

TEST_F(HomePageTest, SkipAndHintWithAHostWaitForTheAdvert) {
  Assets assets;
  Game g(assets, {2026, 1, 1, 12, 0, 0}, true);
  g.Data().SetLevel(2);
  HomePage& home = g.Run();
  // Start-up may talk to the host as well, so only calls after this count belong to the button.
  const size_t callsBefore = g.platform.HostCalls().size();
  home.skipBtn->onClick.Invoke();
  auto calls = g.HostCalls();
  // The statistic carries the level being skipped, 2, since it is sent with the request and before
  // the level changes.
  EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<long>(callsBefore), calls.end()),
            (std::vector<std::string>{"showRwAd skip_video", "umengOnEvent skip 2"}));
  // Closed or failed: nothing changes, and the button can be pressed again.
  for (const char* answer : {"AdCloseCallback", "AdErrorCallback"}) g.platform.QueueHostAnswer(answer, "");
  // Lets both answers reach the game before the level is checked.
  g.eng.RunFrames(2);
  EXPECT_EQ(g.Data().Level(), 2);
  // The second press matters: a request still held as pending after the failed answers would keep
  // this one from working.
  home.skipBtn->onClick.Invoke();
  g.platform.QueueHostAnswer("AdCompleteCallback", "");
  g.eng.RunFrames(3);
  EXPECT_EQ(g.Data().Level(), 3);
  EXPECT_EQ(g.Cars(), 3u);

  home.adTipBtn->onClick.Invoke();
  calls = g.HostCalls();
  // The calls of the skip are still in the list, so only the last two belong to the hint. The
  // statistic now carries level 3.
  EXPECT_EQ(calls[calls.size() - 2], "showRwAd point_video");
  EXPECT_EQ(calls.back(), "umengOnEvent point 3");
  EXPECT_FALSE(home.tip->ActiveSelf());
  g.platform.QueueHostAnswer("AdCompleteCallback", "");
  // One frame is enough to deliver the queued answer and show the pointer.
  g.eng.Frame();
  EXPECT_TRUE(home.tip->ActiveSelf());
  // Entering or resuming the page switches the hint off.
  home.OnPause();
  home.OnResume();
  EXPECT_FALSE(home.tip->ActiveSelf());
}

// A skip advert that ends while the house page has taken the home page off still builds the
// next level: back on the home page there are cars to play.
TEST_F(HomePageTest, SkipAnsweredOnTheHousePageBuildsTheNextLevel) {
  Assets assets;
  Game g(assets, {2026, 1, 1, 12, 0, 0}, true);
  g.Data().SetLevel(5);
  g.Data().Days()[0] = true;  // the day's sign-in taken: the calendar stays shut
  HomePage& home = g.Run();
  home.skipBtn->onClick.Invoke();
  home.houseBtn->onClick.Invoke();
  auto* house = g.scene.Top<HousePage>();
  ASSERT_NE(house, nullptr);
  g.platform.QueueHostAnswer("AdCompleteCallback", "");
  g.eng.RunFrames(3);
  EXPECT_EQ(g.Data().Level(), 6);
  EXPECT_EQ(g.Cars(), 6u) << "level 6 built under the house page";
  house->BackToHomePage();
  g.eng.RunFrames(2);
  EXPECT_EQ(g.scene.Top<HomePage>(), &home);
  EXPECT_EQ(g.eng.GetScene().Find("Level")->Find("Car")->ChildCount(), 6);
}

TEST_F(HomePageTest, PageSwitchesOnlyWhileTheLevelIsInPlay) {
  struct Case {
    const char* name;
    bool carOnRoad;  // a car of the level is on the road, not yet passed
    bool allPassed;  // every car of the level has passed
    bool switches;
  };
  // The road always holds the first car, and isPass tells whether it is through. In the first case
  // it has passed while four others wait, so pages may open. In the second it is still driving,
  // and in the third no car is left to play. Both of those block the buttons.
  const Case cases[] = {
      {"in play", false, false, true},
      {"a car still drives to the exit", true, false, false},
      {"the level is over", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Assets assets;
    Game g(assets);
    // Level 5 is needed twice: the house button is shown from there on, and with five cars one
    // passed car does not end the level.
    g.Data().SetLevel(5);
    g.Data().Days()[0] = true;  // day one taken: no calendar opens over the page
    HomePage& home = g.Run();
    std::vector<engine::Ref<Car>>& cars = LoadScene::Instance->cars;
    // Put on the road's list in all three cases, so that a passed car still listed there is shown
    // not to block the buttons.
    RoadManager::Instance->cars.push_back(cars[0]);
    cars[0]->isPass = !c.carOnRoad;
    if (c.allPassed)
      for (const engine::Ref<Car>& car : cars) car->isPass = true;
    // Drops the home page push of the start-up, leaving only what the three buttons cause.
    g.pushes.clear();
    // Each page that opens is closed again before the next press.
    for (engine::ui::Button* button : {home.signBtn, home.shopBtn, home.houseBtn}) {
      button->onClick.Invoke();
      while (g.ui->mPanelStack.size() > 1) g.ui->BackToLastPanel();
    }
    const std::vector<UIPanelType> expected =
        c.switches ? std::vector<UIPanelType>{UIPanelType::SIGN_PAGE, UIPanelType::SHOP_PAGE, UIPanelType::HOUSE_PAGE}
                   : std::vector<UIPanelType>{};
    EXPECT_EQ(g.pushes, expected);
    if (c.switches) {
      // The house button was the last press: its page is alone on the stack, over the house view.
      ASSERT_EQ(g.ui->mPanelStack.size(), 1u);
      // The house page takes the home page's place instead of lying over it, and the main camera
      // is switched off along with it.
      EXPECT_NE(dynamic_cast<HousePage*>(g.ui->mPanelStack[0]), nullptr);
      EXPECT_FALSE(home.GetNode().ActiveSelf());
      EXPECT_FALSE(g.game->mainCamera->GetNode().ActiveSelf());
      continue;
    }
    // Nothing opened: the home page stays, alone and in charge.
    EXPECT_EQ(g.ui->mPanelStack, std::vector<BasePanel*>{&home});
    // Looks at the page and camera as well as the stack, since a half-done switch could leave the
    // stack right and the view wrong.
    EXPECT_TRUE(home.GetNode().ActiveSelf());
    EXPECT_TRUE(g.game->mainCamera->GetNode().ActiveSelf());
  }
}

TEST_F(HomePageTest, ExpressionFaces) {
  Assets assets;
  Game g(assets);
  HomePage& home = g.Run();
  Car* car = LoadScene::Instance->cars[0].Get();
  // The children of imgTrans are a fixed pool of pictures. A request takes the first one that is
  // not showing, so the two calls below use children 0 and 1.
  const int faces = home.imgTrans->ChildCount();
  ASSERT_GE(faces, 2);
  home.ShowExpressionImg(true, car, {});
  home.ShowExpressionImg(false, car, {});
  Node* good = home.imgTrans->GetChild(0);
  Node* bad = home.imgTrans->GetChild(1);
  EXPECT_TRUE(good->ActiveSelf() && bad->ActiveSelf()) << "two requests, two pictures";
  const std::string goodSprite = good->GetComponent<engine::ui::Image>()->sprite;
  const std::string badSprite = bad->GetComponent<engine::ui::Image>()->sprite;
  // rfind with position 0 matches only at the start of the text, so this checks the folder of the
  // sprite.
  EXPECT_EQ(goodSprite.rfind("Img/Good/", 0), 0u) << goodSprite;
  EXPECT_EQ(badSprite.rfind("Img/Bad/", 0), 0u) << badSprite;
  // The prefixes are 9 and 8 characters long, so the rest is the picture's number: "Img/Good/3"
  // gives 3.
  const int goodN = std::stoi(goodSprite.substr(9)), badN = std::stoi(badSprite.substr(8));
  EXPECT_TRUE(goodN >= 1 && goodN <= 5 && badN >= 1 && badN <= 8);

  // Placed over the car: the canvas point of the car's screen position.
  const engine::Vec3 screen = g.eng.MainCamera()->WorldToScreenPoint(car->GetTransform().Position());
  const engine::Vec2 size = UIRoot::Instance->Size();
  const engine::Vec2 at = good->GetComponent<engine::ui::RectTransform>()->AnchoredPosition();
  // Moves the origin from the corner to the centre of the 1080 by 1920 screen and scales to canvas
  // units. A car at screen x = 810 is 270 right of the centre, a quarter of the canvas width.
  EXPECT_NEAR(at.x, (screen.x - 540.0f) * size.x / 1080.0f, 0.01f);
  EXPECT_NEAR(at.y, (screen.y - 960.0f) * size.y / 1920.0f, 0.01f);

  // Every picture busy: the request is ignored. Half a second later they are free again.
  for (int i = 2; i < faces + 1; ++i) home.ShowExpressionImg(false, car, {});
  // The two faces above and the faces - 1 requests in this loop make one more than the pool holds.
  // The surplus one must neither fail nor disturb the pictures in use.
  for (int i = 0; i < faces; ++i) EXPECT_TRUE(home.imgTrans->GetChild(i)->ActiveSelf());
  // 32 frames are about 0.53 s at 60 a second, just beyond the half second that a face is shown.
  g.eng.RunFrames(32);
  for (int i = 0; i < faces; ++i) EXPECT_FALSE(home.imgTrans->GetChild(i)->ActiveSelf());
  home.ShowExpressionImg(true, car, {});
  EXPECT_TRUE(good->ActiveSelf());
  EXPECT_FLOAT_EQ(good->GetTransform().LocalScale().x, 1.0f) << "a reused face starts at full size";
}

TEST_F(HomePageTest, EveryButtonHasItsHandlerAndTheClickSound) {
  Assets assets;
  Game g(assets);
  g.Data().SetLevel(1);  // the house button is hidden, but it was shown when the page was made
  HomePage& home = g.Run();
  EXPECT_FALSE(g.Shown(home.houseBtn));
  // Two listeners are the button's own action and the click sound. One would mean that either is
  // missing, three that something was added twice, which would run the action or the sound again
  // on each click.
  for (const engine::ui::Button* button :
       {home.reStartBtn, home.adTipBtn, home.skipBtn, home.signBtn, home.shopBtn, home.houseBtn})
    EXPECT_EQ(button->onClick.ListenerCount(), 2) << button->GetNode().Name();
}

TEST_F(HomePageTest, LifecycleLinesAndFlags) {
  Assets assets;
  Game g(assets);
  g.Data().Days()[0] = true;  // day one taken: no calendar opens over the page
  HomePage& home = g.Run();
  auto* group = home.GetNode().GetComponent<engine::ui::CanvasGroup>();
  // The calls are made directly, without the page manager, so the lines and flags come from the
  // page's own methods.
  home.OnPause();
  EXPECT_FALSE(group->interactable);
  home.OnResume();
  EXPECT_TRUE(group->interactable);
  home.OnExit();
  // Leaving does both: the page is hidden and it stops taking input.
  EXPECT_FALSE(home.GetNode().ActiveSelf() || group->interactable);
  // Resuming runs the entering code first, hence the second "Enter" before "Resume". Whatever is
  // set up on entering therefore happens again after each pause.
  EXPECT_EQ(g.lifecycle, (std::vector<std::string>{"HomePage>>Enter", "HomePage>>Pause", "HomePage>>Enter",
                                                   "HomePage>>Resume", "HomePage>>Exit"}));
}

TEST_F(HomePageTest, TheShippedLayoutAndCatalogueLoadCleanly) {
  // Every page is made inside the real main scene: a page's creation uses the managers.
  MainScene game;
  engine::Engine& eng = game.Engine();
  // Counted after the start-up, so the comparison at the end covers only what the loads in this
  // test add.
  const int errorsAtStart = eng.Assets().ErrorCount();
  const int warningsAtStart = eng.Assets().WarningCount();
  const auto catalogue = eng.Assets().LoadJson(UIManager::kCatalogPath);
  ASSERT_TRUE(catalogue);
  std::vector<std::string> problems;
  // The reader reports bad entries through the problems list, so the list has to be checked along
  // with the result.
  const UIPanelTypeJson read = ReadUIPanelTypeJson(*catalogue, problems);
  EXPECT_TRUE(problems.empty());
  for (const UIPanelInformation& info : read.infoList) {
    SCOPED_TRACE(info.path);
    // Makes each page of the catalogue from its template, which shows that the path leads to a
    // real page with the two components asked for below.
    Node* panel = engine::Instantiate(eng, "UI/" + info.path);
    EXPECT_NE(panel->GetComponent<BasePanel>(), nullptr);
    EXPECT_NE(panel->GetComponent<engine::ui::CanvasGroup>(), nullptr);
    // The argument takes in inactive nodes too, so pictures that start hidden, such as the
    // expression faces, are also checked.
    for (engine::ui::Image* image : panel->GetComponentsInChildren<engine::ui::Image>(true)) {
      // An image without a sprite names no asset to look for.
      if (image->sprite.empty()) continue;
      EXPECT_TRUE(eng.Assets().Exists(image->sprite, engine::AssetKind::Image)) << image->sprite;
    }
  }
  EXPECT_EQ(eng.Assets().ErrorCount(), errorsAtStart) << eng.Assets().LastError();
  EXPECT_EQ(eng.Assets().WarningCount(), warningsAtStart) << eng.Assets().LastWarning();

  // A separate copy of the page that is never entered, so the checks below see the state right
  // after creation.
  auto* home = engine::Instantiate(eng, "UI/HomePage")->GetComponent<HomePage>();
  ASSERT_NE(home, nullptr);
  // The fields have different types, so they are compared as plain addresses in one list. A null
  // here means that the layout no longer fills that field.
  for (const void* field : {static_cast<const void*>(home->reStartBtn), static_cast<const void*>(home->adTipBtn),
                            static_cast<const void*>(home->skipBtn), static_cast<const void*>(home->signBtn),
                            static_cast<const void*>(home->shopBtn), static_cast<const void*>(home->houseBtn),
                            static_cast<const void*>(home->titleLevelNum), static_cast<const void*>(home->imgTrans),
                            static_cast<const void*>(home->tip)})
    EXPECT_NE(field, nullptr);
  EXPECT_EQ(home->titleLevelNum->text, "关卡 1");
  EXPECT_FALSE(home->tip->ActiveSelf());
  const auto faces = home->imgTrans->GetComponentsInChildren<engine::ui::Image>(true);
  EXPECT_GE(faces.size(), 4u);
  // Faces must start hidden, because a visible one counts as busy and could not be taken by a
  // request.
  for (const engine::ui::Image* face : faces) EXPECT_FALSE(face->GetNode().ActiveSelf());
}
