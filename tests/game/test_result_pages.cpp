// The won and lost pages in the real main scene: the won page's payout and daily tasks, the coin
// advert, the theme offer, the way on to the next level, a quit between the win and the page, the
// click sound; the lost page's retry and revive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/scene_loading.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/data/record_codec.h"
#include "game/data/save_records.h"
#include "game/house/house_page.h"
#include "game/house/house_scene.h"
#include "game/pages/home_page.h"
#include "game/pages/lose_page.h"
#include "game/pages/win_page.h"
#include "game/play/woman.h"
#include "tests/support/main_scene.h"

namespace {

// One car that a flick up drives straight onto the road: one flick wins.
engine::Image OneCarLot() { return LevelPicture({"#....#", "..AA..", "..AA..", "#....#"}); }

// A pedestrian pacing two cells right above car A (the lot's middle), which a flick up runs
// into her; car B stands aside.
engine::Image PedestrianLot() {
  return LevelPicture({"#......#", "........", "...**...", "........", "........", "...AA.BB", "...AA.BB", "#......#"});
}

// The tests' fixture pedestrian has no body to hit; the game's own has.
MainSceneOptions WithPedestrian() {
  MainSceneOptions options;
  options.levelImage = PedestrianLot();
  std::ifstream shipped(UNPARK_SOURCE_DIR "/assets/Scene/Woman.json");
  options.files["Scene/Woman.json"] = std::string(std::istreambuf_iterator<char>(shipped), {});
  return options;
}

// Car A of PedestrianLot: the car in the lot's middle column.
Car* CarA(MainScene& game) {
  for (Car* car : game.Cars())
    if (car && std::abs(car->GetTransform().Position().x) < 0.5f) return car;
  ADD_FAILURE() << "no car in the middle";
  return nullptr;
}

// Runs car A into the pedestrian; the lost page is on top after it (null otherwise).
LosePage* HitThePedestrian(MainScene& game) {
  Car* car = CarA(game);
  if (!car) return nullptr;
  game.Flick(*car, kUp);
  for (int i = 0; i < 5 * 60 && !game.Top<LosePage>(); ++i) game.RunFrames(1);
  EXPECT_NE(game.Top<LosePage>(), nullptr) << "the car did not hit the pedestrian";
  return game.Top<LosePage>();
}

// Flicks every car up and runs until the won page is on top (at most 20 s of play).
WinPage* WinAndOpen(MainScene& game) {
  for (Car* car : game.Cars()) {
    game.Flick(*car, kUp);
    game.RunSeconds(0.5f);
  }
  for (int i = 0; i < 20 * 60 && !game.Top<WinPage>(); ++i) game.RunFrames(1);
  WinPage* page = game.Top<WinPage>();
  EXPECT_NE(page, nullptr) << "the won page did not open";
  return page;
}

// Past the fade in, the bar and the slide: the next-level and advert buttons are shown.
void FinishEntry(MainScene& game) { game.RunSeconds(4.5f); }

// The game left and started again on the same save files: the main scene loaded anew, as a start
// loads it, and its start-up run.
void Restart(MainScene& game) {
  ASSERT_TRUE(engine::LoadSceneFile(game.Engine(), kMainScenePath));
  game.StartUp();
}

// The player record as the files hold it.
PlayData Stored(const MainScene& game) {
  SaveStore store(game.DataDir());
  PlayData data;
  HouseData house;
  SaveRecords::LoadOrCreate(store, data, house);
  return data;
}

std::string TextOf(engine::Node* node) {
  const auto* text = node ? node->GetComponent<engine::ui::Text>() : nullptr;
  return text ? text->text : "<no text>";
}

bool Shown(const engine::Node* node) { return node && node->ActiveSelf(); }
bool Shown(const engine::Component* widget) { return widget && widget->GetNode().ActiveSelf(); }

int Count(const std::vector<std::string>& calls, const std::string& what) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), what));
}

// The host calls made so far, as "method arg".
std::vector<std::string> HostCalls(MainScene& game) {
  std::vector<std::string> out;
  for (const engine::HostCall& call : game.Platform().HostCalls()) {
    std::string line = call.method;
    for (const engine::HostArg& arg : call.args) line += " " + arg.s;
    out.push_back(line);
  }
  return out;
}

void Answer(MainScene& game, const char* answer) {
  game.Platform().QueueHostAnswer(answer, "");
  game.RunFrames(1);
}

}  // namespace

TEST(WinPage, PaysTheLevelAndTheTasksOnceOnEntry) {
  struct Case {
    const char* what;
    bool steady;
  };
  for (const Case& c : {Case{"no car touched", true}, Case{"a car touched", false}}) {
    SCOPED_TRACE(c.what);
    MainSceneOptions options;
    options.levelImage = OneCarLot();
    MainScene game(options);
    game.Data().tasks[0].progress = 4;  // one level short of its reward
    game.Level().isSteady = c.steady;

    WinPage* page = WinAndOpen(game);
    ASSERT_NE(page, nullptr);
    const int coin = page->levelCoin;
    EXPECT_GE(coin, 14);
    EXPECT_LE(coin, 25);
    // Paid on entry, before any press, and on disk: the level's coins and task 0's 150.
    EXPECT_EQ(game.Data().Coin(), coin + 150);
    EXPECT_EQ(Stored(game).Coin(), coin + 150);
    EXPECT_EQ(Stored(game).PendingWinLevel(), 0);
    const auto& tasks = game.Data().tasks;
    EXPECT_EQ(tasks[0].progress, 5);
    EXPECT_TRUE(tasks[0].isGet);
    EXPECT_EQ(tasks[1].progress, 1);  // the level's one car
    EXPECT_EQ(tasks[2].progress, c.steady ? 1 : 0);

    engine::Node* done = page->Task->GetChild(0);
    EXPECT_EQ(TextOf(done->Find("TaskText")), "完成关卡数量（5/5）");
    EXPECT_TRUE(Shown(done->Find("Gou")));
    EXPECT_FALSE(Shown(done->Find("Coin")));
    EXPECT_EQ(TextOf(page->Task->GetChild(1)->Find("Coin/Text")), "+50");
    EXPECT_FLOAT_EQ(page->Task->GetChild(1)->Find("Pogress")->GetComponent<engine::ui::Image>()->FillAmount(), 0.02f);
    EXPECT_EQ(TextOf(page->Task->Find("Coin/Text")), "+" + std::to_string(coin));
    EXPECT_EQ(TextOf(page->adButton->GetNode().GetChild(0)), std::to_string(10 * coin));
    EXPECT_EQ(page->coinText->text, std::to_string(coin));

    // The next win: the taken task pays no more and stays at its target.
    FinishEntry(game);
    game.TapButton("closeBtn");
    game.RunSeconds(0.6f);
    page = WinAndOpen(game);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(game.Data().Coin(), coin + 150 + page->levelCoin);
    EXPECT_EQ(tasks[0].progress, 5);
    EXPECT_EQ(tasks[1].progress, 2);
  }
}

TEST(WinPage, CoinAdvertPaysNineTimesMoreOnceAndOnlyWhenWatched) {
  MainSceneOptions options;
  options.levelImage = OneCarLot();
  options.hasHost = true;
  MainScene game(options);
  WinPage* page = WinAndOpen(game);
  ASSERT_NE(page, nullptr);
  FinishEntry(game);
  const int before = game.Data().Coin();

  game.TapButton("adButton");
  EXPECT_EQ(Count(HostCalls(game), "showRwAd gold_video"), 1);
  for (const char* early : {"AdCloseCallback", "AdErrorCallback"}) Answer(game, early);
  EXPECT_EQ(game.Data().Coin(), before) << "closed or failed: nothing";
  EXPECT_EQ(game.Top<WinPage>(), page);

  game.TapButton("adButton");
  Answer(game, "AdCompleteCallback");
  EXPECT_EQ(game.Data().Coin(), before + 9 * page->levelCoin);
  Answer(game, "AdCompleteCallback");
  game.RunSeconds(0.6f);
  Answer(game, "AdCompleteCallback");
  EXPECT_EQ(game.Data().Coin(), before + 9 * page->levelCoin) << "one advert, one reward";
  EXPECT_NE(game.Top<HomePage>(), nullptr);
  EXPECT_EQ(game.Ui().mPanelStack.size(), 1u);
}

TEST(WinPage, ThemeOfferOnlyWhenTheBarFillsAndAThemeIsLeft) {
  enum class Choice { None, Take, GiveUp };
  struct Case {
    const char* what;
    std::vector<std::string> sets;
    bool offer;
    float storedAfter;
    Choice choice;
    bool themeOneOwned;
  };
  const std::string allThemes = "house=1,1,1,1,1,1,1,1,1";
  const Case cases[] = {
      {"half full: a quarter more, no offer", {"skinProgress=0.5"}, false, 0.75f, Choice::None, false},
      {"three quarters: full, offered, already reset", {"skinProgress=0.75"}, true, 0.0f, Choice::Take, true},
      {"0.9 is held at full", {"skinProgress=0.9"}, true, 0.0f, Choice::GiveUp, false},
      {"every theme owned: nothing to offer", {"skinProgress=0.75", allThemes}, false, 0.75f, Choice::None, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainSceneOptions options;
    options.levelImage = OneCarLot();
    options.sets = c.sets;
    MainScene game(options);
    const float stored = game.Data().SkinProgress();
    WinPage* page = WinAndOpen(game);
    ASSERT_NE(page, nullptr);
    const bool allOwned = c.sets.size() > 1;
    EXPECT_EQ(Shown(page->coinBox), allOwned);
    EXPECT_EQ(Shown(page->skinProgress), !allOwned);
    EXPECT_FLOAT_EQ(page->skinProgress->FillAmount(), stored);

    game.RunSeconds(3.1f);  // fade in and bar
    EXPECT_FLOAT_EQ(game.Data().SkinProgress(), c.storedAfter);
    EXPECT_EQ(Shown(page->getSkinBtn), c.offer);
    EXPECT_EQ(Shown(page->giveUpBtn), c.offer);
    EXPECT_EQ(Shown(page->skin->Find("BlackMask")), c.offer);
    if (c.offer) {
      // The card reads full while the theme it filled is on offer, though the stored bar is reset.
      EXPECT_FLOAT_EQ(page->skinProgress->FillAmount(), 1.0f);
      EXPECT_EQ(page->skinProgressText->text, "100%");
      EXPECT_EQ(page->skin->Find("BlackMask/Mask/fullSkin")->GetComponent<engine::ui::Image>()->sprite, "Theme/2/1");
      EXPECT_FALSE(Shown(page->closeBtn)) << "the offer waits for the player's choice";
      game.TapButton(c.choice == Choice::Take ? "getSkinBtn" : "giveUpBtn");
      EXPECT_EQ(Shown(page->skin->Find("BlackMask/IsLock")), c.choice == Choice::Take);
    }
    EXPECT_EQ(game.Data().House()[1], c.themeOneOwned);
    if (c.choice == Choice::Take) {
      EXPECT_EQ(game.Data().NowHouse(), 1);
    }
    EXPECT_EQ(Stored(game).House()[1], c.themeOneOwned);

    game.RunSeconds(1.1f);  // the slide
    EXPECT_EQ(page->skinProgressText->text, c.offer ? "100%" : "75%") << "no jump back to 0";
    EXPECT_TRUE(Shown(page->closeBtn));
    EXPECT_TRUE(Shown(page->adButton));
    EXPECT_TRUE(Shown(page->Task));
    EXPECT_FALSE(Shown(page->getSkinBtn));
  }
}

// The win's owed payout, its key and the next level reach the files in one save: a game killed
// between writes could pay the win at the next start and still stand on the won level, which
// would pay again when won again.
TEST(WinPage, TheWinIsOneSave) {
  MainSceneOptions options;
  options.levelImage = OneCarLot();
  MainScene game(options);
  game.Flick(0, kUp);
  int writes = game.Game().Store().WriteCount();
  for (int i = 0; i < 20 * 60 && game.Data().Level() == 1; ++i) {
    writes = game.Game().Store().WriteCount();
    game.RunFrames(1);
  }
  ASSERT_EQ(game.Data().Level(), 2) << "the level was not won";
  EXPECT_EQ(game.Game().Store().WriteCount(), writes + 1);
  const PlayData stored = Stored(game);
  EXPECT_EQ(stored.Level(), 2);
  EXPECT_EQ(stored.Key(), 1);
  EXPECT_EQ(stored.PendingWinLevel(), 1);
  EXPECT_EQ(stored.PendingWinCars(), 1);
}

// The won page's payout reaches the files in one save: the level's coins, the tasks the win
// advances and the coins of a task it completes. A kill between two writes would keep the
// level's coins with the task unpaid (or the owed win forgotten, unpaid).
TEST(WinPage, PaysTheLevelAndTheTasksInOneSave) {
  MainSceneOptions options;
  options.levelImage = OneCarLot();
  MainScene game(options);
  game.Data().tasks[0].progress = 4;  // this win completes it
  game.Flick(0, kUp);
  int writes = game.Game().Store().WriteCount();
  for (int i = 0; i < 20 * 60 && !game.Top<WinPage>(); ++i) {
    writes = game.Game().Store().WriteCount();
    game.RunFrames(1);
  }
  WinPage* page = game.Top<WinPage>();
  ASSERT_NE(page, nullptr) << "the won page did not open";
  EXPECT_EQ(game.Game().Store().WriteCount(), writes + 1);
  const PlayData stored = Stored(game);
  EXPECT_EQ(stored.Coin(), page->levelCoin + 150);
  EXPECT_EQ(stored.PendingWinLevel(), 0);
  EXPECT_EQ(stored.tasks[0].progress, 5);
  EXPECT_TRUE(stored.tasks[0].isGet);
}

// The house page opened while the last car still drives out: the won page follows the win over
// it, and its way on leads back to the lot, seen through the lot camera, not to the houses.
TEST(WinPage, AWinUnderTheHousePageLeadsBackToTheLot) {
  MainSceneOptions options;
  options.levelImage = OneCarLot();
  options.sets = {"level=5", "days=1,0,0,0,0,0,0"};
  MainScene game(options);
  game.Flick(0, kUp);
  game.TapButton("houseBtn");
  ASSERT_NE(game.Top<HousePage>(), nullptr);
  for (int i = 0; i < 20 * 60 && !game.Top<WinPage>(); ++i) game.RunFrames(1);
  ASSERT_NE(game.Top<WinPage>(), nullptr) << "no won page over the house page";
  FinishEntry(game);
  game.TapButton("closeBtn");
  game.RunSeconds(0.6f);
  ASSERT_NE(game.Top<HomePage>(), nullptr);
  ASSERT_NE(game.Game().mainCamera, nullptr);
  EXPECT_TRUE(game.Game().mainCamera->GetNode().ActiveInHierarchy()) << "the lot camera is back on";
  ASSERT_NE(HouseScene::Instance, nullptr);
  EXPECT_EQ(HouseScene::Instance->GetTransform().LocalScale(), engine::Vec3(0.0f)) << "the houses are put away";
  EXPECT_EQ(game.Cars().size(), 1u);
}

// The won page pays only a win that is owed: opened again, or opened with no win behind it, it
// pays no coins, no tasks and no bar, and offers no coin advert.
TEST(WinPage, PaysNothingWithoutAnOwedWin) {
  MainSceneOptions options;
  options.levelImage = OneCarLot();
  options.sets = {"coin=10", "skinProgress=0.25"};
  MainScene game(options);
  const auto tasks = game.Data().tasks;
  game.Ui().PushPanel(UIPanelType::WIN_PAGE);
  WinPage* page = game.Top<WinPage>();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->levelCoin, 0);
  FinishEntry(game);
  EXPECT_EQ(game.Data().Coin(), 10);
  EXPECT_EQ(game.Data().tasks, tasks);
  EXPECT_FLOAT_EQ(game.Data().SkinProgress(), 0.25f);
  EXPECT_TRUE(Shown(page->closeBtn)) << "the way on is there";
  EXPECT_FALSE(Shown(page->adButton)) << "ten times nothing is no offer";
  EXPECT_EQ(Stored(game).Coin(), 10);
}

TEST(WinPage, NextLevelIsBuiltAtOnceAndTheHomePageFollowsTheFade) {
  MainSceneOptions options;
  options.levels[1] = OneCarLot();
  options.levels[2] = LevelPicture({"#......#", ".AA..BB.", ".AA..BB.", "#......#"});
  MainScene game(options);
  ASSERT_NE(WinAndOpen(game), nullptr);
  FinishEntry(game);
  EXPECT_EQ(game.Data().Level(), 2);

  game.TapButton("closeBtn");
  EXPECT_EQ(game.Cars().size(), 2u) << "level 2 is built under the fading page";
  EXPECT_NE(game.Top<WinPage>(), nullptr);
  game.RunSeconds(0.6f);
  ASSERT_NE(game.Top<HomePage>(), nullptr);
  EXPECT_EQ(game.Ui().mPanelStack.size(), 1u);
  EXPECT_EQ(game.Top<HomePage>()->titleLevelNum->text, "关卡 2");

  // The page entered again starts from its first layout.
  WinPage* page = WinAndOpen(game);
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(Shown(page->closeBtn));
  EXPECT_FALSE(Shown(page->Task));
}

TEST(WinPage, QuitBetweenTheWinAndThePagePaysAtTheNextStartOnce) {
  struct Case {
    const char* what;
    bool pageOpened;
    bool nextDay;
  };
  const Case cases[] = {
      {"left before the page", false, false},
      {"left before the page, back the next day", false, true},
      {"left on the page", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainSceneOptions options;
    options.levelImage = OneCarLot();
    MainScene game(options);
    game.Data().tasks[0].progress = 4;  // this win completes it
    if (c.pageOpened) {
      ASSERT_NE(WinAndOpen(game), nullptr);
    } else {
      game.Flick(0, kUp);
      for (int i = 0; i < 20 * 60 && game.Data().Level() == 1; ++i) game.RunFrames(1);
      ASSERT_EQ(game.Data().Level(), 2) << "the level was not won";
      ASSERT_NE(game.Top<HomePage>(), nullptr);
      EXPECT_EQ(Stored(game).PendingWinLevel(), 1);
    }
    const int coinAtQuit = game.Data().Coin();
    const auto tasksAtQuit = game.Data().tasks;

    if (c.nextDay) game.Platform().SetNow({2026, 1, 2, 9, 0, 0});
    Restart(game);
    const int paid = game.Data().Coin() - coinAtQuit;
    const auto& tasks = game.Data().tasks;
    if (c.pageOpened) {
      EXPECT_EQ(paid, 0);
      EXPECT_EQ(tasks, tasksAtQuit);
    } else {
      // The level's 14..25 coins and the reward of the task it completed, on the day it was won.
      EXPECT_GE(paid, 14 + 150);
      EXPECT_LE(paid, 25 + 150);
      EXPECT_FLOAT_EQ(game.Data().SkinProgress(), 0.25f);
      EXPECT_EQ(tasks[0].progress, c.nextDay ? 0 : 5);
      EXPECT_EQ(tasks[0].isGet, !c.nextDay);
      EXPECT_EQ(tasks[1].progress, c.nextDay ? 0 : 1);
    }
    EXPECT_EQ(Stored(game).PendingWinLevel(), 0);
    EXPECT_EQ(game.Data().Level(), 2);
    EXPECT_NE(game.Top<HomePage>(), nullptr);

    const int coinAfter = game.Data().Coin();
    Restart(game);
    EXPECT_EQ(game.Data().Coin(), coinAfter) << "paid once";
  }
}

namespace {

// Level n as the level tool recorded it (assets/Level/levels.json); null when it is not there.
nlohmann::json ShippedLevel(int n) {
  std::ifstream in(UNPARK_SOURCE_DIR "/assets/Level/levels.json");
  const nlohmann::json record = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
  if (record.is_object())
    for (const nlohmann::json& level : record.value("levels", nlohmann::json::array()))
      if (level.value("level", 0) == n) return level;
  return nullptr;
}

// Plays a recorded solution of a level without a pedestrian, each flick played out before the
// next, and runs until the won page is on top.
WinPage* PlayToTheWonPage(MainScene& game, const nlohmann::json& solution) {
  const std::map<std::string, engine::Vec2> ways = {{"up", kUp}, {"down", kDown}, {"left", kLeft}, {"right", kRight}};
  for (const nlohmann::json& move : solution) {
    game.Flick(move["car"].get<int>(), ways.at(move["move"].get<std::string>()));
    game.RunSeconds(1.5f);
  }
  for (int i = 0; i < 20 * 60 && !game.Top<WinPage>(); ++i) game.RunFrames(1);
  EXPECT_NE(game.Top<WinPage>(), nullptr) << "the won page did not open";
  return game.Top<WinPage>();
}

}  // namespace

// The won page shows the moves of the win against the level's fewest and the player's best,
// which the save keeps per level image (a level of a later round of the images shares it).
TEST(WinPage, MovesAgainstTheFewestAndTheBestKeptPerLevelImage) {
  const nlohmann::json level = ShippedLevel(2);
  ASSERT_TRUE(level.is_object()) << "no level 2 in levels.json";
  ASSERT_FALSE(level.value("pedestrian", false));
  const int fewest = level["minMoves"].get<int>();
  const int played = static_cast<int>(level["solution"].size());
  ASSERT_EQ(played, fewest);
  const std::string moves = std::to_string(played) + " / " + std::to_string(fewest);

  struct Case {
    const char* what;
    int level;
    std::string storedBest;  // the --set of the save before the win; empty for none
    std::string bestText;    // shown beside the moves; empty when hidden
    bool badge;              // the new-best badge
    std::vector<std::int32_t> bestAfter;
  };
  const std::string best = "最佳 " + std::to_string(played);
  const std::vector<Case> cases = {
      {"a first win", 2, "", best, false, {0, played}},
      {"as many as the best kept", 2, "bestMoves=0," + std::to_string(played), best, false, {0, played}},
      {"fewer than the best kept", 2, "bestMoves=3,9", "", true, {3, played}},
      {"level 107 shows image 2 and shares its best", 107, "bestMoves=3,9,4", "", true, {3, played, 4}},
      // Fewer than the fewest: kept from a lot of that number made anew since, so no best at all.
      {"a best below the fewest is forgotten", 2, "bestMoves=3,1", best, false, {3, played}},
  };
  ASSERT_GT(fewest, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainSceneOptions options;
    options.sets = {"level=" + std::to_string(c.level)};
    if (!c.storedBest.empty()) options.sets.push_back(c.storedBest);
    MainScene game(options);
    WinPage* page = PlayToTheWonPage(game, level["solution"]);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(game.Level().moves, played);
    EXPECT_EQ(page->movesText->text, moves);
    EXPECT_EQ(Shown(page->bestText), !c.bestText.empty());
    if (!c.bestText.empty()) {
      EXPECT_EQ(page->bestText->text, c.bestText);
    }
    EXPECT_EQ(Shown(page->newBest), c.badge);
    EXPECT_EQ(game.Data().BestMoves(), c.bestAfter);
    EXPECT_EQ(Stored(game).BestMoves(), c.bestAfter) << "saved with the win";
  }

  // A level image given from outside is no shipped level: the count alone, and no best kept.
  MainSceneOptions options;
  options.levelImage = OneCarLot();
  MainScene game(options);
  WinPage* page = WinAndOpen(game);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->movesText->text, "1");
  EXPECT_FALSE(Shown(page->bestText));
  EXPECT_FALSE(Shown(page->newBest));
  EXPECT_TRUE(Stored(game).BestMoves().empty());
}

// A save written before the best was kept has no such field: it loads with its progress, and the
// next win starts the best.
TEST(WinPage, SaveWithoutTheBestLoadsAndTheNextWinKeepsIt) {
  const nlohmann::json level = ShippedLevel(2);
  ASSERT_TRUE(level.is_object()) << "no level 2 in levels.json";
  TempDir dir("unpark-old-save");
  {
    PlayData old;
    // Only the fields of the record; no game manager is there to save.
    RecordValue value = SaveRecords::ToValue(old);
    for (RecordField& f : value.fields) {
      if (f.name == "level") f.value.i = 2;
      if (f.name == "coin") f.value.i = 321;
      if (f.name == "days") f.value.items[0].b = true;
    }
    std::erase_if(value.fields, [](const RecordField& f) { return f.name == "bestMoves"; });
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(EncodeRecord(value, 1, bytes, error)) << error;
    SaveStore store(dir.Path());
    ASSERT_TRUE(store.Write(kPlayDataFile, bytes));
    ASSERT_TRUE(store.Write(kHouseDataFile, SaveRecords::Encode(HouseData())));
  }
  MainSceneOptions options;
  options.dataDir = dir.Path();
  MainScene game(options);
  EXPECT_EQ(game.Data().Level(), 2);
  EXPECT_EQ(game.Data().Coin(), 321);
  EXPECT_TRUE(game.Data().BestMoves().empty());
  ASSERT_NE(PlayToTheWonPage(game, level["solution"]), nullptr);
  const std::vector<std::int32_t> best = {0, static_cast<std::int32_t>(level["solution"].size())};
  EXPECT_EQ(Stored(game).BestMoves(), best);
  EXPECT_GT(Stored(game).Coin(), 321);
}

TEST(WinPage, ClickSoundsOncePerPressAfterSeveralEntries) {
  MainSceneOptions options;
  options.levelImage = OneCarLot();
  MainScene game(options);
  int clicks = 0;
  game.Sound().onEffectRequest = [&clicks](SoundType type) { clicks += type == SoundType::OnButtonClick; };
  // Two entries: a third win would hold three keys and go to the chest page instead.
  for (int entry = 1; entry <= 2; ++entry) {
    SCOPED_TRACE("entry " + std::to_string(entry));
    ASSERT_NE(WinAndOpen(game), nullptr);
    FinishEntry(game);
    clicks = 0;
    game.TapButton("closeBtn");
    EXPECT_EQ(clicks, 1);
    game.RunSeconds(0.6f);
  }
}

TEST(LosePage, RetryAfterTheFadeRebuildsTheLevel) {
  MainSceneOptions options = WithPedestrian();
  options.hasHost = true;
  MainScene game(options);
  for (int loss = 1; loss <= 2; ++loss) {
    SCOPED_TRACE("loss " + std::to_string(loss));
    LosePage* page = HitThePedestrian(game);
    ASSERT_NE(page, nullptr);
    const std::vector<Car*> before = game.Cars();

    // Invisible and deaf for 3 s: a press changes nothing.
    const auto* group = page->GetNode().GetComponent<engine::ui::CanvasGroup>();
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    game.TapButton("againBtn");
    EXPECT_EQ(game.Top<LosePage>(), page);
    EXPECT_EQ(game.Cars(), before);
    game.RunSeconds(3.0f);
    EXPECT_TRUE(group->interactable);
    // The interstitial once per level in a row: the second loss of level 1 asks for none.
    EXPECT_EQ(Count(HostCalls(game), "showIntAd level_fail"), 1);

    game.TapButton("againBtn");
    EXPECT_NE(game.Cars(), before) << "rebuilt at once, under the fading page";
    game.RunSeconds(0.6f);
    EXPECT_NE(game.Top<HomePage>(), nullptr);
    EXPECT_EQ(game.Ui().mPanelStack.size(), 1u);
  }
}

TEST(LosePage, ReviveResetsEveryCarAndFreesThePedestriansCell) {
  MainScene game(WithPedestrian());
  const std::vector<Car*> cars = game.Cars();
  ASSERT_EQ(cars.size(), 2u);
  Car* a = CarA(game);
  ASSERT_NE(a, nullptr);
  Car* b = cars[0] == a ? cars[1] : cars[0];
  const engine::Vec3 start = a->GetTransform().Position();
  // Car B never moves: its reset shows in its body and its reactions.
  b->GetNode().GetChild(0)->GetTransform().SetLocalPosition({0.0f, 2.0f, 0.0f});
  b->ifPlayAnimation = false;

  ASSERT_NE(HitThePedestrian(game), nullptr);
  game.RunSeconds(0.5f);  // the hit car is in the air
  EXPECT_NE(a->GetNode().GetChild(0)->GetTransform().LocalPosition(), engine::Vec3(0.0f));
  game.RunSeconds(2.6f);

  game.TapButton("resurrectionBtn");  // no host: the advert counts as watched at once
  EXPECT_NE(game.Top<HomePage>(), nullptr) << "back at once, without a fade";
  for (const Car* car : cars) {
    EXPECT_TRUE(car->ifPlayAnimation);
    EXPECT_EQ(car->GetNode().GetChild(0)->GetTransform().LocalPosition(), engine::Vec3(0.0f));
    EXPECT_EQ(car->GetTransform().Position(), car->oldPos);
  }
  EXPECT_EQ(a->GetTransform().Position(), start);

  Woman* woman = game.Level().GetNode().GetComponentInChildren<Woman>(true);
  ASSERT_NE(woman, nullptr);
  EXPECT_FALSE(woman->isLost);
  const engine::Ray down{woman->GetTransform().Position() + engine::Vec3(0.0f, 3.0f, 0.0f),
                         engine::Vec3(0.0f, -1.0f, 0.0f)};
  for (const engine::RaycastHit& hit : game.Engine().Physics().RaycastAll(down))
    EXPECT_FALSE(hit.collider->GetNode().CompareTag("Car")) << "a car stands on her cell";

  // The attempt goes on: the level is not rebuilt.
  game.RunFrames(2);
  EXPECT_EQ(game.Cars(), cars);
}

// A page closed while a timer of its own is pending: the timer dies with it. The lost page's
// fade-in would ask for its interstitial later, the won page's would fill the bar.
TEST(ResultPages, AClosedPagesTimersDieWithIt) {
  {
    SCOPED_TRACE("lost page");
    MainSceneOptions options = WithPedestrian();
    options.hasHost = true;
    MainScene game(options);
    ASSERT_NE(HitThePedestrian(game), nullptr);
    game.RunSeconds(0.5f);
    ASSERT_TRUE(game.Ui().BackToLastPanel());
    game.RunSeconds(3.0f);
    EXPECT_EQ(Count(HostCalls(game), "showIntAd level_fail"), 0);
  }
  {
    SCOPED_TRACE("won page");
    MainSceneOptions options;
    options.levelImage = OneCarLot();
    options.sets = {"skinProgress=0.25"};
    MainScene game(options);
    ASSERT_NE(WinAndOpen(game), nullptr);
    game.RunSeconds(0.5f);
    ASSERT_TRUE(game.Ui().BackToLastPanel());
    game.RunSeconds(4.0f);
    EXPECT_FLOAT_EQ(game.Data().SkinProgress(), 0.25f);
  }
}
