// The game core: new-save values, property setters that save, the game manager's start-up,
// level image choice, shop price, button sounds, date stamps and the house catalogue.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/ui/button.h"
#include "game/audio/audio_manager.h"
#include "game/bridge/android_control.h"
#include "game/data/date_text.h"
#include "game/data/save_records.h"
#include "game/level/level_flow.h"
#include "game/manager/game_manager.h"
#include "game/pages/home_page.h"
#include "game/ui/button_binding.h"
#include "tests/support/main_scene.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The main scene loaded over a data directory, before its first frame (the managers have woken).
struct Game {
  // The caller's options are passed through With before the scene is built, so the data directory
  // and the host flag given here win over the same fields in options.
  explicit Game(const std::string& dataDirectory, bool hasHost = false, MainSceneOptions options = {})
      : scene(With(std::move(options), dataDirectory, hasHost)) {}
  // Overwrites four fields whatever the caller set, so a test's own options matter for the rest,
  // such as files. With startUp off, no frame has run yet and a test can change the record before
  // it calls Frame() itself.
  static MainSceneOptions With(MainSceneOptions options, const std::string& dir, bool hasHost) {
    options.dataDir = dir;
    options.hasHost = hasHost;
    options.startUp = false;
    options.quiet = false;  // LogLines decides
    return options;
  }
  // Must stay the first member: members are initialised in declaration order, and the three below
  // are fetched from the loaded scene. Placed after them, it would be used before it was
  // constructed.
  MainScene scene;
  GameManager* manager = &GameManager::Get();
  engine::HeadlessPlatform& platform = scene.Platform();
  engine::Engine& engine = scene.Engine();
};

// Collects log lines for one test.
class LogLines {
 public:
  // Create it before the Game. The lines logged while the scene loads are then collected, and
  // because locals are destroyed in reverse order the sink is still there while the Game is torn
  // down.
  LogLines() {
    engine::SetLogQuiet(true);
    // The sink holds a pointer to this object, which is why the destructor has to take it out. The
    // tag is put in brackets before the message, so a test can look for a text such as "[game]
    // level 107".
    engine::SetLogSink([this](engine::LogLevel, std::string_view tag, std::string_view message) {
      lines.push_back("[" + std::string(tag) + "] " + std::string(message));
    });
  }
  // Sets fixed values and does not bring back what was there before. When a second collector
  // inside a test ends, the first one has no sink any more, even though it still exists.
  ~LogLines() {
    engine::SetLogSink({});
    engine::SetLogQuiet(false);
  }
  // A plain substring search over the joined tag and message, so a part may cover both or be a
  // mere fragment such as "Level/2".
  bool Has(const std::string& part) const {
    for (const std::string& line : lines)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;
};

}  // namespace

TEST(SaveRecords, NewSaveValues) {
  const PlayData d;
  EXPECT_EQ(d.Level(), 1);
  EXPECT_EQ(d.Coin(), 0);
  EXPECT_EQ(d.NowCar(), 0);
  EXPECT_EQ(d.NowHouse(), 0);
  // A new player owns skin 0 and theme 0 and nothing else, which agrees with NowCar and NowHouse
  // starting at 0: the chosen item is an owned one.
  for (int k = 0; k < PlayData::kCarCount; ++k) EXPECT_EQ(d.Cars()[k], k == 0) << "skin " << k;
  for (int k = 0; k < PlayData::kThemeCount; ++k) EXPECT_EQ(d.House()[k], k == 0) << "theme " << k;
  for (const bool day : d.Days()) EXPECT_FALSE(day);
  EXPECT_EQ(d.SkinProgress(), 0.0f);
  EXPECT_TRUE(d.DaysList().empty());
  EXPECT_EQ(d.HouseExperience(), 0);
  EXPECT_TRUE(d.IsSound());
  EXPECT_FALSE(d.IsShock());
  EXPECT_EQ(d.Key(), 0);
  EXPECT_FALSE(d.IfCodeCar());
  EXPECT_FALSE(d.IfCodeHouse());
  // Copied into a vector so that one comparison checks the number and the order of the tasks as
  // well as their values.
  const std::vector<Task> tasks(d.tasks.begin(), d.tasks.end());
  EXPECT_EQ(tasks, (std::vector<Task>{Task("完成关卡数量", 0, 5, 150, false), Task("开出汽车数量", 0, 50, 50, false),
                                      Task("平稳通过关卡数", 0, 10, 250, false)}));

  const HouseData h;
  // Decorations per house, indexed alongside hDatas. A further house in the record needs a further
  // number here, or decorations[k] reads past the end.
  const std::vector<size_t> decorations = {5, 4, 4, 5};
  for (size_t k = 0; k < h.hDatas.size(); ++k) {
    EXPECT_EQ(h.hDatas[k].houseLevelNum, -1);
    EXPECT_EQ(h.hDatas[k].houseTwoNum, -1);
    EXPECT_EQ(h.hDatas[k].otherNum, std::vector<bool>(decorations[k], false)) << "house " << k;
    EXPECT_TRUE(h.hDatas[k].lastTime.empty());
  }
}

TEST(SaveRecords, NowHouseIsTheChosenTheme) {
  // This record has no save hook, and a setter on such a record logs that it was not saved. The
  // log is quieted for the length of the test.
  engine::SetLogQuiet(true);
  PlayData d;
  d.SetNowHouse(6);
  EXPECT_EQ(d.NowHouse(), 6);
  // The property is called NowHouse, but its key in the saved form is nowTheme. Renaming the key
  // would leave the choice in existing saves unread.
  EXPECT_EQ(SaveRecords::ToValue(d).Find("nowTheme")->i, 6);
  engine::SetLogQuiet(false);
}

// The record saves through the hook its owner handed it, and only its own: a copy is not the
// stored record, and the loader's assignment over the game's record keeps it saving.
TEST(PlayData, SavesThroughItsOwnHookOnly) {
  LogLines log;
  int saves = 0;
  PlayData d;
  d.SetSaveHook([&saves] { ++saves; });
  // The rows run in order on the same record, so the payout row follows the win recorded just
  // before it. Each row has to cause exactly one save, however many fields it touches.
  const std::vector<std::pair<const char*, std::function<void()>>> writes = {
      {"property", [&] { d.SetCoin(5); }},
      {"counter", [&] { d.AddKey(1); }},
      {"win", [&] { d.RecordWin(4, true); }},
      {"owed payout", [&] { d.PayPendingWin(20); }},
      {"after an assignment",
       [&] {
         // The assigned record carries no hook, so a plain memberwise assignment would silence d.
         // One save for the whole row also shows that the assignment itself does not save; the
         // SetLevel after it does.
         d = PlayData();
         d.SetLevel(3);
       }},
  };
  for (const auto& [name, write] : writes) {
    const int before = saves;
    write();
    EXPECT_EQ(saves, before + 1) << name;
  }
  EXPECT_EQ(d.Level(), 3);
  EXPECT_FALSE(log.Has("not saved"));

  // Copying takes the values but leaves the hook behind, and equality ignores the difference.
  PlayData copy = d;
  EXPECT_TRUE(copy == d) << "the hook is no part of the record";
  copy.SetCoin(9);
  copy.RecordWin(2, false);
  // Five rows made five saves, and the two writes to the copy added none.
  EXPECT_EQ(saves, 5) << "a copy saved through the original's hook";
  // Two writes were made to the copy, SetCoin and RecordWin, yet one message is expected: the
  // first write without a hook reports it and later ones on that record stay silent.
  EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                          [](const std::string& line) { return line.find("not saved") != std::string::npos; }),
            1)
      << "a record without a hook says so once";

  // Every write without a hook is told the same way, the win's payout as much as a property.
  LogLines winLog;
  // A new record in a new collector: the message found here cannot be the one the copy logged
  // earlier. It also shows that the report is made once per record and not once per process.
  PlayData alone;
  alone.RecordWin(3, true);
  EXPECT_TRUE(winLog.Has("not saved"));
}

TEST(DateText, StampsWithoutLeadingZeros) {
  struct Case {
    engine::LocalTime time;
    const char* day;
    const char* payout;
  };
  // The day text is month/day and the payout text is day/hour/minute. For 5 March at 9:03 that
  // gives "3/5" and "5/9/3", so the two must not be exchanged. The payout text carries no month,
  // year or seconds.
  const std::vector<Case> cases = {
      {{2026, 12, 1, 0, 0, 0}, "12/1", "1/0/0"},
      {{2026, 3, 5, 9, 3, 0}, "3/5", "5/9/3"},
      {{2026, 1, 31, 23, 59, 59}, "1/31", "31/23/59"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CalendarDayText(c.time), c.day);
    EXPECT_EQ(PayoutTimeText(c.time), c.payout);
    // Parsing has to undo PayoutTimeText for the three parts it holds, since the stamp is kept in
    // the save as text and read back later.
    const auto back = ParsePayoutTime(c.payout);
    ASSERT_TRUE(back.has_value()) << c.payout;
    EXPECT_EQ(back->day, c.time.day);
    EXPECT_EQ(back->hour, c.time.hour);
    EXPECT_EQ(back->minute, c.time.minute);
  }
  // Refused are a wrong number of parts, an empty part, letters, a part of three digits, and
  // values just past their range: day 32, hour 24, minute 60.
  for (const char* bad : {"", "5/9", "5/9/3/1", "32/1/1", "5/24/0", "5/9/60", "a/b/c", "5//3", "005/9/3"})
    EXPECT_FALSE(ParsePayoutTime(bad).has_value()) << bad;
}

TEST(GameManager, LevelImageIndices) {
  // Every image once per round of 105 levels, in order: none skipped, none shown twice.
  const std::vector<std::pair<int, int>> cases = {{1, 1},   {2, 2},     {104, 104}, {105, 105}, {106, 1},
                                                  {107, 2}, {209, 104}, {210, 105}, {211, 1},   {315, 105},
                                                  {316, 1}, {0, 1},     {-3, 1}};
  // The expected values follow (level - 1) mod 105 + 1, so 210 gives 105 and not 0, and 211 starts
  // again at 1. Levels below 1 do not fit that formula and fall back to image 1.
  for (const auto& [level, image] : cases) EXPECT_EQ(LevelFlow::LevelImageIndex(level), image) << "level " << level;
}

TEST(GameManager, ShopPrice) {
  TempDir dir{"unpark-core"};
  LogLines log;
  Game game(dir.Path());
  struct Case {
    std::vector<int> owned;
    int price;
  };
  // The price is 500 plus 50 for each owned skin after the first: three owned give 600 and all
  // twelve give 1050. With none owned it stays at 500 and does not drop to 450. The number of
  // skins counts, not which ones.
  const std::vector<Case> cases = {
      {{0, 3, 11}, 600}, {{0}, 500}, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 1050}, {{}, 500}};
  for (const Case& c : cases) {
    // The braces set all entries to false, so no skin from the previous row is still owned.
    PlayData::CarArray cars{};
    for (const int k : c.owned) cars[k] = true;
    game.manager->data.Cars() = cars;
    EXPECT_EQ(game.manager->GetShopMoney(), c.price);
  }
}

TEST(GameManager, FirstStartWritesBothFilesAndTheNextStartReadsThem) {
  TempDir dir{"unpark-core"};
  LogLines log;
  // An earlier installation's house record is replaced on a first start.
  {
    // A house file with no Car.bin beside it is the setup: the missing player record is what makes
    // this a first start, and the level of 3 must not come through.
    HouseData old;
    old.hDatas[0].houseLevelNum = 3;
    const auto bytes = SaveRecords::Encode(old);
    std::ofstream(dir.Path() + "/House.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  {
    // The inner scope ends the first session before the second begins; both use the same directory
    // and the one GameManager::Instance.
    Game game(dir.Path());
    EXPECT_EQ(GameManager::Instance, game.manager);
    EXPECT_TRUE(game.manager->data == PlayData());
    EXPECT_TRUE(game.manager->houseData == HouseData());
    // One write per file: the start-up stores the new records once and does not save again while
    // waking.
    EXPECT_EQ(game.manager->Store().WriteCount("Car.bin"), 1);
    EXPECT_EQ(game.manager->Store().WriteCount("House.bin"), 1);
    EXPECT_TRUE(SaveRecords::FilesParse(game.manager->Store()));

    game.manager->data.SetLevel(12);
    game.manager->data.SetNowHouse(4);
    // The house record is changed directly, after the setters above have already saved. Without
    // the SaveData call below, these two changes would be missing at the next start.
    game.manager->houseData.hDatas[2].houseLevelNum = 1;
    game.manager->houseData.hDatas[2].lastTime = "5/9/3";
    game.manager->SaveData();
  }
  EXPECT_EQ(GameManager::Instance, nullptr) << "the manager unpublishes itself when destroyed";
  Game again(dir.Path());
  EXPECT_EQ(again.manager->data.Level(), 12);
  EXPECT_EQ(again.manager->data.NowHouse(), 4);
  EXPECT_EQ(again.manager->houseData.hDatas[2].houseLevelNum, 1);
  EXPECT_EQ(again.manager->houseData.hDatas[2].lastTime, "5/9/3");
  // House 0 held 3 in the file that lay there before the first start. Reading -1 here proves that
  // file was replaced on disk and not just ignored in memory.
  EXPECT_EQ(again.manager->houseData.hDatas[0].houseLevelNum, -1);
  EXPECT_EQ(again.manager->Store().WriteCount(), 0) << "a clean start writes nothing";
}

// Every property setter saves both files, also when the value does not change.
TEST(GameManager, EverySetterSavesBothFilesEvenWithTheSameValue) {
  TempDir dir{"unpark-core"};
  LogLines log;
  Game game(dir.Path());
  PlayData& d = game.manager->data;
  // Each setter is given the value it already has, so a shortcut that skips the save for an
  // unchanged value would fail its row.
  const std::vector<std::pair<const char*, std::function<void()>>> setters = {
      {"Level", [&] { d.SetLevel(d.Level()); }},
      {"Coin", [&] { d.SetCoin(d.Coin()); }},
      {"NowCar", [&] { d.SetNowCar(d.NowCar()); }},
      {"NowHouse", [&] { d.SetNowHouse(d.NowHouse()); }},
      {"Cars", [&] { d.SetCars(d.Cars()); }},
      {"House", [&] { d.SetHouse(d.House()); }},
      {"Days", [&] { d.SetDays(d.Days()); }},
      {"DaysList", [&] { d.SetDaysList(d.DaysList()); }},
      {"SkinProgress", [&] { d.SetSkinProgress(d.SkinProgress()); }},
      {"HouseExperience", [&] { d.SetHouseExperience(d.HouseExperience()); }},
      {"IsSound", [&] { d.SetIsSound(d.IsSound()); }},
      {"IsShock", [&] { d.SetIsShock(d.IsShock()); }},
      {"Key", [&] { d.SetKey(d.Key()); }},
      {"IfCodeCar", [&] { d.SetIfCodeCar(d.IfCodeCar()); }},
      {"IfCodeHouse", [&] { d.SetIfCodeHouse(d.IfCodeHouse()); }},
  };
  SaveStore& store = game.manager->Store();
  const auto carFile = fs::path(dir.Path()) / "Car.bin";
  for (const auto& [name, set] : setters) {
    // Counts are taken afresh for each row and per file, so the failing setter and the file it
    // missed can be told from the message.
    const int car = store.WriteCount("Car.bin");
    const int house = store.WriteCount("House.bin");
    set();
    EXPECT_EQ(store.WriteCount("Car.bin"), car + 1) << name;
    EXPECT_EQ(store.WriteCount("House.bin"), house + 1) << name;
  }
  // And a changed value is on disk when the setter returns.
  d.SetCoin(777);
  // Decoded into a separate record from the bytes in the store, so the check cannot be satisfied
  // by the value in memory.
  PlayData onDisk;
  std::string error;
  ASSERT_TRUE(SaveRecords::Decode(*store.ReadBytes("Car.bin"), onDisk, error)) << error;
  EXPECT_EQ(onDisk.Coin(), 777);
  // Changes inside an array do not save by themselves.
  const int before = store.WriteCount();
  // Cars() hands out a reference and tasks is a plain field, so neither write passes through a
  // setter. Code that changes them this way has to save afterwards.
  d.Cars()[5] = true;
  d.tasks[0].progress = 3;
  EXPECT_EQ(store.WriteCount(), before);
}

// The counters grow by saturating: a stored value at the top of the range plus a reward stays at
// the top (a skip at level 2147483647 once wrapped to a negative level that the next start reset
// to 1), and none goes below its floor.
TEST(GameManager, CountersHoldWithinTheirRangeWhenTheyGrow) {
  TempDir dir{"unpark-core"};
  LogLines log;
  Game game(dir.Path());
  PlayData& d = game.manager->data;
  constexpr std::int32_t kTop = INT32_MAX;
  // The steps are functions because the rows share one record: each row sets its own start value
  // just before it grows, whatever the row before left behind.
  struct Case {
    const char* what;
    std::function<void()> from;  // the value before
    std::function<void()> grow;
    std::function<std::int32_t()> value;
    std::int32_t expected;
  };
  // Examples: coins at the top less 3, plus 225, stop at the top instead of turning negative;
  // level 2 less 5 would be -3 and is held at 1; coins at the lowest int less 1 come out as 0.
  // Rows that stay inside the range show that ordinary sums are not altered.
  const Case cases[] = {
      {"level at the top", [&] { d.SetLevel(kTop); }, [&] { d.AddLevel(1); }, [&] { return d.Level(); }, kTop},
      {"level on by one", [&] { d.SetLevel(7); }, [&] { d.AddLevel(1); }, [&] { return d.Level(); }, 8},
      {"level at least 1", [&] { d.SetLevel(2); }, [&] { d.AddLevel(-5); }, [&] { return d.Level(); }, 1},
      {"coins at the top", [&] { d.SetCoin(kTop - 3); }, [&] { d.AddCoin(9 * 25); }, [&] { return d.Coin(); }, kTop},
      {"coins spent", [&] { d.SetCoin(100); }, [&] { d.AddCoin(-30); }, [&] { return d.Coin(); }, 70},
      {"coins at least 0", [&] { d.SetCoin(INT32_MIN); }, [&] { d.AddCoin(-1); }, [&] { return d.Coin(); }, 0},
      {"coins without a save", [&] { d.SetCoin(kTop); }, [&] { d.AddCoinsUnsaved(500); }, [&] { return d.Coin(); },
       kTop},
      {"keys at the top", [&] { d.SetKey(kTop); }, [&] { d.AddKey(3); }, [&] { return d.Key(); }, kTop},
      {"a key used with none left", [&] { d.SetKey(0); }, [&] { d.AddKey(-1); }, [&] { return d.Key(); }, 0},
      {"experience at the top", [&] { d.SetHouseExperience(kTop); }, [&] { d.AddHouseExperience(kTop); },
       [&] { return d.HouseExperience(); }, kTop},
      {"task progress at the top", [&] { d.tasks[1].progress = kTop; }, [&] { d.AdvanceTasks(kTop, true); },
       [&] { return d.tasks[1].progress; }, kTop},
  };
  for (const Case& c : cases) {
    c.from();
    c.grow();
    EXPECT_EQ(c.value(), c.expected) << c.what;
  }
  // What grew is what was saved: the next start keeps the level it was at.
  d.SetLevel(kTop);
  // Adding to a level already at the top leaves the value as it was, but still counts as a write
  // and saves once.
  const int writes = game.manager->Store().WriteCount("Car.bin");
  d.AddLevel(1);
  EXPECT_EQ(game.manager->Store().WriteCount("Car.bin"), writes + 1);
  PlayData onDisk;
  std::string error;
  ASSERT_TRUE(SaveRecords::Decode(*game.manager->Store().ReadBytes("Car.bin"), onDisk, error)) << error;
  EXPECT_EQ(onDisk.Level(), kTop);
}

TEST(GameManager, DamagedHouseFileStartsANewHouseRecordAndKeepsTheFileAside) {
  TempDir dir{"unpark-core"};
  LogLines log;
  {
    // A normal first session puts sound files in place, with 300 coins as the mark that shows
    // later whether the player record survived.
    Game game(dir.Path());
    game.manager->data.SetCoin(300);
  }
  std::ofstream(dir.Path() + "/House.bin", std::ios::binary | std::ios::trunc) << "garbage";
  // The backup goes too. If it stayed, a good copy of the house record could remain beside the
  // garbage and the case would no longer be about a lost record.
  fs::remove(dir.Path() + "/House.bin.bak");
  Game game(dir.Path());
  // The two files stand on their own: damage to the house record does not reset the player's
  // coins.
  EXPECT_EQ(game.manager->data.Coin(), 300);
  EXPECT_TRUE(game.manager->houseData == HouseData());
  EXPECT_TRUE(SaveRecords::FilesParse(game.manager->Store()));
  // No earlier kept file exists, so numbering begins at 1. The original bytes have to be there
  // unchanged.
  std::ifstream aside(dir.Path() + "/House.bin.damaged-1");
  std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "garbage");
}

TEST(GameManager, ADamagedFileIsKeptAsideEvenWhenNumbers1To999AreTaken) {
  // The damaged file once went unkept and was written over when every numbered name was taken.
  TempDir dir{"unpark-core"};
  LogLines log;
  std::ofstream(dir.Path() + "/Car.bin", std::ios::binary) << "damaged player record";
  for (int n = 1; n <= 999; ++n) std::ofstream(dir.Path() + "/Car.bin.damaged-" + std::to_string(n)) << n;
  // Leaves a gap from 1000 to 1203. The kept file is expected at 1205, so the number comes from
  // the highest one present plus one and not from the first free one.
  std::ofstream(dir.Path() + "/Car.bin.damaged-1204") << 1204;
  Game game(dir.Path());
  // Level 1 is the new-save value: the start goes on with a fresh player record.
  EXPECT_EQ(game.manager->data.Level(), 1);
  std::ifstream aside(dir.Path() + "/Car.bin.damaged-1205");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), "damaged player record");
  std::ifstream first(dir.Path() + "/Car.bin.damaged-1");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), {}), "1") << "kept files are never overwritten";
}

TEST(GameManager, WithoutADataDirectoryProgressStaysInMemory) {
  LogLines log;
  // Remembered first because the machine may already have such a file; the test then compares
  // against that state instead of demanding that there is none.
  const bool rootFileBefore = fs::exists("/Car.bin");
  Game game("");
  EXPECT_TRUE(game.manager->Store().InMemory());
  game.manager->data.SetCoin(5);
  // The records can be read back from the store in memory as well, so saving works the same way
  // without a directory, for the length of the run.
  EXPECT_TRUE(SaveRecords::FilesParse(game.manager->Store()));
  EXPECT_EQ(fs::exists("/Car.bin"), rootFileBefore) << "an empty data directory must not mean the file system root";
}

TEST(GameManager, AwakeAsksForTheSplashAdvertThenTheBanner) {
  TempDir dir{"unpark-core"};
  LogLines log;
  Game game(dir.Path(), /*hasHost=*/true);
  std::vector<std::string> methods;
  // No frame has been run, so the calls recorded by now were made while the scene loaded.
  // Comparing the whole list checks the order and that nothing else was asked of the host.
  for (const engine::HostCall& call : game.platform.HostCalls()) methods.push_back(call.method);
  EXPECT_EQ(methods, (std::vector<std::string>{"showSplash", "showBanner"}));
}

TEST(GameManager, TheHouseCatalogueIsLoadedAtCreation) {
  TempDir dir{"unpark-core"};
  LogLines log;
  Game game(dir.Path());
  EXPECT_EQ(game.engine.Assets().ErrorCount(), 0) << game.engine.Assets().LastError();
  std::string error;
  EXPECT_TRUE(GameManager::HouseManager.Validate(error)) << error;
  // Seven slots for house 0 are its five decorations plus the two slots that are not decorations.
  EXPECT_EQ(GameManager::HouseManager.dataArray[0].GetNum(), 7);
}

// The start routine waits one frame, then builds the level; a level image that does not exist
// is reported and nothing is built.
TEST(GameManager, StartRoutineBuildsTheLevelAfterOneFrame) {
  TempDir dir{"unpark-core"};
  LogLines log;
  MainSceneOptions options;
  // Puts unreadable content in place of image 2, so the load fails for that one image while the
  // rest of the scene is unaffected.
  options.files["Level/2.png"] = "not a picture";
  Game game(dir.Path(), false, options);
  // Set before the first frame, because the start routine reads the level later. 107 lies two past
  // the first round of 105, hence image 2.
  game.manager->data.SetLevel(107);  // the second round of images: image 2
  game.engine.Frame();               // Start: the routine begins and waits
  EXPECT_FALSE(log.Has("Level/2"));
  EXPECT_EQ(UIManager::Get().TopPanel(), nullptr);
  game.engine.Frame();
  EXPECT_TRUE(log.Has("[game] level 107 needs the level image 'Level/2'"))
      << (log.lines.empty() ? "" : log.lines.back());
  // A level that cannot be built does not stop the routine: the player still gets a page.
  EXPECT_NE(dynamic_cast<HomePage*>(UIManager::Get().TopPanel()), nullptr) << "then the home page is pushed";
  game.engine.RunFrames(3);  // and only once
  int builds = 0;
  for (const std::string& line : log.lines) builds += line.find("needs the level image") != std::string::npos;
  EXPECT_EQ(builds, 1);
}

TEST(GameManager, ButtonSoundGoesOnlyToButtonsActiveAtTheCallAndOnlyOnce) {
  TempDir dir{"unpark-core"};
  LogLines log;
  Game game(dir.Path());
  engine::Scene& scene = game.engine.GetScene();
  std::vector<SoundType> sounds;
  AudioManager* audio = &AudioManager::Get();
  // Records the requested sounds in order, so the test can count them without listening to any
  // playback.
  audio->onEffectRequest = [&sounds](SoundType type) { sounds.push_back(type); };

  engine::Node* page = scene.CreateNode("Page");
  auto* own = page->AddComponent<engine::ui::Button>();
  // Row has no button of its own. The nested button is found only if the search goes on through
  // such nodes to deeper ones.
  engine::Node* row = scene.CreateNode("Row", page);
  auto* nested = scene.CreateNode("Nested", row)->AddComponent<engine::ui::Button>();
  engine::Node* hidden = scene.CreateNode("Hidden", page);
  auto* inactive = hidden->AddComponent<engine::ui::Button>();
  // Has to happen before AddClickSounds, which looks at the active state at the moment of the
  // call.
  hidden->SetActive(false);

  AddClickSounds(*page);
  AddClickSounds(*page);    // a page that adds the sound at every entry
  hidden->SetActive(true);  // activated later: still without the sound
  EXPECT_EQ(own->onClick.ListenerCount(), 1);
  EXPECT_EQ(nested->onClick.ListenerCount(), 1);
  EXPECT_EQ(inactive->onClick.ListenerCount(), 0);

  // All three buttons are invoked, but two sounds are expected: one for each button that got the
  // listener, with no doubling from the second call.
  own->onClick.Invoke();
  nested->onClick.Invoke();
  inactive->onClick.Invoke();
  EXPECT_EQ(sounds, (std::vector<SoundType>{SoundType::OnButtonClick, SoundType::OnButtonClick}));
}

TEST(GameManager, CarColoursComeFromTheSceneFile) {
  TempDir dir{"unpark-core"};
  LogLines log;
  // A main scene whose game manager lists two colours, one without alpha.
  nlohmann::json scene = nlohmann::json::parse(std::ifstream(UNPARK_SOURCE_DIR "/assets/Scenes/Main.json"));
  // Edits the shipped scene in memory and hands the result over under the same path, so the other
  // nodes and components are the real ones.
  for (nlohmann::json& node : scene["nodes"])
    for (nlohmann::json& component : node["components"])
      if (component["type"] == "GameManager") component["carColors"] = {{1.0, 0.0, 0.0, 1.0}, {0.2, 0.4, 0.6}};
  MainSceneOptions options;
  options.files["Scenes/Main.json"] = scene.dump();
  Game game(dir.Path(), false, options);
  // The second colour has three numbers and gets an alpha of 1, fully opaque.
  EXPECT_EQ(game.manager->carColors, (std::vector<engine::Rgba>{{1.0f, 0.0f, 0.0f, 1.0f}, {0.2f, 0.4f, 0.6f, 1.0f}}));
  EXPECT_EQ(game.engine.Assets().ErrorCount(), 0) << game.engine.Assets().LastError();
}

TEST(HouseCatalogue, ShippedCatalogueMatchesTheHouseRecord) {
  LogLines log;
  engine::AssetDatabase assets("assets");
  const HouseManager catalogue = HouseManager::Load(assets, "Config/House");
  EXPECT_EQ(assets.ErrorCount(), 0) << assets.LastError();
  ASSERT_FALSE(catalogue.levelNum.empty());
  for (size_t h = 0; h < catalogue.dataArray.size(); ++h) {
    const House& house = catalogue.dataArray[h];
    // Slots 0 and 1 are no decorations, so the slot count less 2 must equal the extras the save
    // record has room for. A catalogue that grows without the record would offer decorations that
    // cannot be stored.
    EXPECT_EQ(house.GetNum() - 2, HouseData::kOtherCounts[h]) << "house " << h << ": one extra per decoration";
    const auto five = house.GetHouse();
    for (size_t k = 0; k < five.size(); ++k) EXPECT_EQ(five[k], house.bulidsList[k]);
    // The other group follows the two group: slot 2 takes the entry right after it.
    const auto two = house.GetTwo();
    // The list is laid out as five entries, then the two group, then the others. With one entry in
    // the two group, slot 2 is at index 6.
    EXPECT_EQ(house.GetOther(2), house.bulidsList[5 + two.size()]);
    // The last slot landing on the last entry shows that the list has no leftover entries after
    // its groups.
    EXPECT_EQ(house.GetOther(house.GetNum() - 1), house.bulidsList.back());
    for (const Bulid& b : house.bulidsList) EXPECT_FALSE(b.sprite.empty());
  }
}

TEST(HouseCatalogue, GroupsAndLimits) {
  LogLines log;
  // Each sprite name carries its index in the list, so a looked-up entry tells which position it
  // came from.
  auto entries = [](int n) {
    nlohmann::json list = nlohmann::json::array();
    for (int k = 0; k < n; ++k) list.push_back({{"coin", 100 * k}, {"sprite", "S/" + std::to_string(k)}});
    return list;
  };
  // Only house 1 takes the values under test; the other three get a small valid set, so a failed
  // check points to house 1.
  auto catalogue = [&](nlohmann::json ints, int listSize) {
    nlohmann::json houses = nlohmann::json::array();
    for (int h = 0; h < 4; ++h)
      houses.push_back(
          {{"ints", h == 1 ? ints : nlohmann::json{0, 1, 3}}, {"bulidsList", entries(h == 1 ? listSize : 6)}});
    return nlohmann::json{{"levelNum", {10, 20}}, {"dataArray", houses}};
  };
  struct Case {
    const char* what;
    nlohmann::json json;
    bool valid;
    size_t twoCount;  // of house 1
  };
  // The two group has ints[2] - ints[1] - 2 entries, and the list needs 5 plus that plus one for
  // each slot from 2 on. For 0, 1, 4 this is 5 + 1 + 1 = 7, so 6 entries are too few. House 1 has
  // four decorations, so six slots pass and seven do not.
  const std::vector<Case> cases = {
      {"difference 3: one two-group entry", catalogue({0, 1, 4}, 7), true, 1},
      {"difference 2: no two-group entry", catalogue({0, 1, 3}, 6), true, 0},
      {"most slots a middle house takes", catalogue({0, 1, 3, 4, 5, 6}, 9), true, 0},
      {"one slot more than its decorations", catalogue({0, 1, 3, 4, 5, 6, 7}, 10), false, 0},
      {"difference below 2", catalogue({0, 2, 3}, 6), false, 0},
      {"list shorter than its groups", catalogue({0, 1, 4}, 6), false, 1},
      {"fewer than three slots", catalogue({0, 1}, 5), false, 0},
  };
  for (const Case& c : cases) {
    HouseManager m;
    std::string error;
    // Reading and judging are separate steps: the invalid rows have the right shape and are still
    // read, and Validate is what rejects them.
    ASSERT_TRUE(HouseManager::FromJson(c.json, m, error)) << c.what << ": " << error;
    EXPECT_EQ(m.Validate(error), c.valid) << c.what << ": " << error;
    // Checked for invalid houses too: a difference below 2 has to give an empty group and not a
    // negative count.
    EXPECT_EQ(m.dataArray[1].GetTwo().size(), c.twoCount) << c.what;
    if (c.valid) {
      EXPECT_EQ(m.dataArray[1].GetOther(2).sprite, "S/" + std::to_string(5 + c.twoCount)) << c.what;
    }
  }
  // Out-of-range slots give a default entry instead of reading past the list.
  HouseManager m;
  std::string error;
  ASSERT_TRUE(HouseManager::FromJson(catalogue({0, 1, 4}, 7), m, error));
  // Three ints make slots 0 to 2, so 3 is the first one past the end.
  EXPECT_EQ(m.dataArray[1].GetOther(3), Bulid{});
  EXPECT_EQ(m.dataArray[1].GetOther(-1), Bulid{});
  // A manager that was never loaded has empty lists, and the first five entries still come back as
  // defaults.
  EXPECT_EQ(HouseManager().dataArray[0].GetHouse()[4], Bulid{});
  // Members of the wrong shape are refused with a reason.
  EXPECT_FALSE(HouseManager::FromJson({{"levelNum", "many"}}, m, error));
  EXPECT_FALSE(HouseManager::FromJson({{"dataArray", {{{"bulidsList", {{{"coin", "free"}}}}}}}}, m, error));
  // The reason has to name the offending member, here the coin given as text, so that the faulty
  // place in the file can be found.
  EXPECT_NE(error.find("coin"), std::string::npos) << error;
}

// The fewest-moves table the won page reads is the level tool's record, level by level (a table
// out of date after the levels change fails here: run tools/content/make_level_moves.py).
TEST(LevelMoves, ShippedTableIsTheLevelRecordsFewest) {
  std::ifstream in(UNPARK_SOURCE_DIR "/assets/Level/levels.json");
  // Exceptions are switched off for the parse, so broken JSON gives a discarded value. That is no
  // object, and neither is the empty value for a missing file, so the one check below covers both.
  const nlohmann::json record = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
  ASSERT_TRUE(record.is_object()) << "assets/Level/levels.json cannot be read";
  MainScene game;  // the game manager reads the table at creation
  const LevelMoves& table = game.Game().levelMoves;
  int highest = 0;
  for (const nlohmann::json& level : record["levels"]) {
    const int n = level["level"].get<int>();
    highest = std::max(highest, n);
    EXPECT_EQ(table.Minimum(n), level["minMoves"].get<int>()) << "level " << n;
  }
  // Together with the loop this pins both ends: no level is missing at the top and the table has
  // no entries beyond it.
  EXPECT_EQ(static_cast<int>(table.minMoves.size()), highest);
  EXPECT_EQ(table.Minimum(0), 0);
  EXPECT_EQ(table.Minimum(highest + 1), 0) << "a level the table lacks is not known";
  EXPECT_EQ(game.Engine().Assets().ErrorCount(), 0) << game.Engine().Assets().LastError();
}

TEST(LevelMoves, OnlyAnArrayOfWholeNumbersIsATable) {
  struct Case {
    const char* json;
    bool ok;
    std::vector<std::int32_t> minMoves;
  };
  // Zero is allowed as an entry and an empty list is a table. 4294967296 is one past what 32 bits
  // hold and would turn into 0 if it were simply cut down, so it has to be refused.
  const Case cases[] = {
      {R"({"minMoves": [1, 0, 7]})", true, {1, 0, 7}},
      {R"({"minMoves": []})", true, {}},
      {R"([1, 2])", false, {}},
      {R"({"moves": [1]})", false, {}},
      {R"({"minMoves": 3})", false, {}},
      {R"({"minMoves": [1, -2]})", false, {}},
      {R"({"minMoves": [1, 2.5]})", false, {}},
      {R"({"minMoves": [1, "3"]})", false, {}},
      {R"({"minMoves": [1, 4294967296]})", false, {}},
  };
  for (const Case& c : cases) {
    LevelMoves table;
    std::string error;
    EXPECT_EQ(LevelMoves::FromJson(nlohmann::json::parse(c.json), table, error), c.ok) << c.json;
    // In the refused rows a good 1 often comes before the bad entry. The table must stay empty
    // even then, not be filled halfway.
    EXPECT_EQ(table.minMoves, c.minMoves) << c.json;
    EXPECT_EQ(error.empty(), c.ok) << c.json << ": " << error;
  }
}
