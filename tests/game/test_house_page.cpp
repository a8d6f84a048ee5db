// The house page in the real main scene: a house bought and upgraded through every stage, each
// purchase on disk at once; the buy buttons against the game level and the balance; the payout
// 240 minutes after the stamp, once, across restarts and against a clock set back; an old save
// with only the short stamp; the advert unlock landing on the house it was asked for; the sea
// loop and the way back. The house clock's reckoning is checked on its own with a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/data/record_codec.h"
#include "game/data/record_value.h"
#include "game/data/save_records.h"
#include "game/data/save_store.h"
#include "game/house/house_camra.h"
#include "game/house/house_clock.h"
#include "game/house/house_page.h"
#include "game/pages/home_page.h"
#include "tests/support/main_scene.h"

namespace {

// One car away from the road: the level stays in play, so the house button works.
engine::Image OneCarLot() { return LevelPicture({"#....#", "..AA..", "..AA..", "#....#"}); }

engine::LocalTime At(int month, int day, int hour, int minute, int second = 0) {
  return {2026, month, day, hour, minute, second};
}

MainSceneOptions StartAt(const TempDir& data, engine::LocalTime now, std::vector<std::string> sets = {},
                         bool hasHost = false) {
  MainSceneOptions options;
  options.levelImage = OneCarLot();
  options.dataDir = data.Path();
  options.now = now;
  options.sets = std::move(sets);
  options.hasHost = hasHost;
  return options;
}

struct Stored {
  PlayData data;
  HouseData house;
};
Stored ReadFiles(const MainScene& game) {
  SaveStore store(game.DataDir());
  Stored out;
  SaveRecords::LoadOrCreate(store, out.data, out.house);
  return out;
}

std::string TextOf(engine::Node* node) {
  if (!node) return "<no node>";
  const auto* text = node->GetComponent<engine::ui::Text>();
  if (!text) text = node->GetComponentInChildren<engine::ui::Text>(true);
  return text ? text->text : "<no text>";
}
float FillOf(engine::Node* node) {
  const auto* image = node ? node->GetComponent<engine::ui::Image>() : nullptr;
  return image ? image->fillAmount : -1.0f;
}
bool Shown(engine::Node* node) { return node && node->ActiveSelf(); }
engine::Node* ChildAt(engine::Node* node, int i) { return node ? node->GetChild(i) : nullptr; }

// Presses a node where the player sees it.
void TapNode(MainScene& game, engine::Node* node) {
  ASSERT_NE(node, nullptr);
  ASSERT_TRUE(node->ActiveInHierarchy()) << node->Name() << " is not shown";
  game.Tap(node->GetComponent<engine::ui::RectTransform>()->ScreenBounds().Center());
}

// The house page opened from the home page's button.
HousePage* OpenHouse(MainScene& game) {
  game.TapButton("houseBtn");
  game.RunFrames(2);
  HousePage* page = game.Top<HousePage>();
  EXPECT_NE(page, nullptr) << "the house page is not on top";
  return page;
}

// The scene's tap on house num, and the down panel's slide up.
void OpenDown(MainScene& game, int num) {
  game.Ui().ShowDown(num);
  game.RunSeconds(HousePage::kDownSeconds + 0.1f);
}

engine::Node* Slot(const HousePage& page, int n) { return page.prefabsTrans->GetChild(n); }
engine::Node* Tip(const HousePage& page, int n) { return page.tipTrans->GetChild(n); }

int Sounds(const std::vector<std::string>& log, const std::string& name) {
  return static_cast<int>(std::count(log.begin(), log.end(), name));
}

// Records the sound effects asked for.
std::vector<std::string>& ListenSounds(MainScene& game) {
  static std::vector<std::string> log;
  log.clear();
  game.Sound().onEffectRequest = [](SoundType type) {
    log.push_back(type == SoundType::BuildHouse    ? "BuildHouse"
                  : type == SoundType::CollectCoin ? "CollectCoin"
                                                   : "other");
  };
  return log;
}

const House& Catalogue(int h) { return GameManager::HouseManager.dataArray[static_cast<size_t>(h)]; }

// A built house's tip shows one or the other: its coins when ready (countdown null), else the
// time left, with no bubble drawn over it.
void ExpectTip(engine::Node* tip, const char* countdown) {
  ASSERT_NE(tip, nullptr);
  const bool ready = countdown == nullptr;
  EXPECT_EQ(Shown(ChildAt(ChildAt(tip, 0), 0)), ready) << "the coin in the ring";
  EXPECT_EQ(Shown(ChildAt(tip, 1)), ready) << "the profit";
  EXPECT_EQ(Shown(ChildAt(tip, 2)), ready) << "the ready marker";
  EXPECT_EQ(Shown(ChildAt(tip, 4)), !ready) << "the countdown";
  EXPECT_FALSE(Shown(ChildAt(tip, 3))) << "a bubble over the tip";
  if (!ready) {
    EXPECT_EQ(TextOf(ChildAt(tip, 4)), countdown);
  }
}

}  // namespace

TEST(HouseClock, ReckonsBothStampsAndClampsTheElapsedTime) {
  struct Case {
    const char* what;
    std::string shortStamp, fullStamp;
    engine::LocalTime now;
    bool ready, restamp;
    int elapsed;
  };
  const std::vector<Case> cases = {
      {"same day, one minute short", "5/10/0", "", At(3, 5, 13, 59), false, false, 239},
      {"same day, due", "5/10/0", "", At(3, 5, 14, 0), true, false, 240},
      {"short stamp from the 31st, now the 2nd", "31/23/59", "", At(4, 2, 8, 0), true, false, 240},
      {"short stamp later in the day than now: last month's", "5/20/0", "", At(3, 5, 9, 0), true, false, 240},
      {"short stamp across midnight", "4/22/30", "", At(3, 5, 1, 0), false, false, 150},
      {"full stamp of last month, earlier day", "28/12/0", "2026-02-28 12:00:00", At(3, 1, 9, 0), true, false, 240},
      {"full stamp wins over the short one", "5/9/0", "2026-03-05 12:00:00", At(3, 5, 13, 0), false, false, 60},
      {"full stamp a day ahead: clock set back", "6/10/0", "2026-03-06 10:00:00", At(3, 5, 10, 0), false, true, 0},
      {"full stamp a year ahead", "5/10/0", "2027-03-05 10:00:00", At(3, 5, 11, 0), false, true, 0},
      {"no stamp at all", "", "", At(3, 5, 10, 0), false, true, 0},
      {"garbled stamps", "x/y", "yesterday", At(3, 5, 10, 0), false, true, 0},
      {"seconds count: 59 s short of ready", "", "2026-03-05 10:00:30", At(3, 5, 14, 0, 29), false, false, 239},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HData h(0, -1, 5);
    h.lastTime = c.shortStamp;
    h.lastDateTime = c.fullStamp;
    const HouseClock::Reading r = HouseClock::Read(h, c.now);
    EXPECT_EQ(r.ready, c.ready);
    EXPECT_EQ(r.restamp, c.restamp);
    EXPECT_EQ(r.elapsedMinutes, c.elapsed);
    EXPECT_GE(r.RemainingMinutes(), 0);
    EXPECT_LE(r.RemainingMinutes(), HouseClock::kCoolingMinutes);
  }

  HData h(0, -1, 5);
  HouseClock::Stamp(h, At(12, 14, 21, 3, 9));
  EXPECT_EQ(h.lastTime, "14/21/3");
  EXPECT_EQ(h.lastDateTime, "2026-12-14 21:03:09");

  for (const auto& [minutes, shown] : std::vector<std::pair<int, std::string>>{
           {125, "02:05"}, {1, "00:01"}, {240, "04:00"}, {59, "00:59"}, {0, "00:00"}, {-5, "00:00"}})
    EXPECT_EQ(HouseClock::Countdown(minutes), shown) << minutes;
}

TEST(HouseClock, ExperienceLevelIsTheFirstThresholdAboveAndStaysAtTheTop) {
  const std::vector<int> thresholds = {50, 150, 300};
  for (const auto& [experience, level] :
       std::vector<std::pair<int, int>>{{0, 0}, {49, 0}, {50, 1}, {149, 1}, {150, 2}, {299, 2}, {300, 2}, {99999, 2}})
    EXPECT_EQ(HousePage::ExperienceLevel(thresholds, experience), level) << experience;
  EXPECT_EQ(HousePage::ExperienceLevel({}, 10), 0);
}

TEST(HousePage, BuysAndUpgradesEveryStageOfOneHouseEachSavedAtOnce) {
  TempDir data("unpark-house");
  const engine::LocalTime start = At(3, 5, 10, 0);
  int coins = 100000;
  MainScene game(StartAt(data, start, {"level=30", "coin=" + std::to_string(coins)}));
  std::vector<std::string>& sounds = ListenSounds(game);
  HousePage* page = OpenHouse(game);
  ASSERT_NE(page, nullptr);
  // Not built: the tip asks for a build.
  EXPECT_EQ(TextOf(ChildAt(Tip(*page, 0), 3)), "建造");
  EXPECT_FALSE(Shown(ChildAt(Tip(*page, 0), 0)));

  OpenDown(game, 0);
  EXPECT_TRUE(HouseCamra::isOn);
  EXPECT_FLOAT_EQ(page->downTrans->GetComponent<engine::ui::RectTransform>()->AnchoredPosition().y, HousePage::kUpY);
  // House 0 has seven slots; every one is shown.
  for (int n = 0; n < HousePage::kSlotCount; ++n) EXPECT_EQ(Shown(Slot(*page, n)), n < Catalogue(0).GetNum()) << n;

  const std::array<Bulid, 5> stages = Catalogue(0).GetHouse();
  int experience = 0;
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE("stage " + std::to_string(k));
    engine::Node* slot = Slot(*page, 0);
    EXPECT_EQ(slot->GetChild(1)->GetComponent<engine::ui::Image>()->sprite, stages[static_cast<size_t>(k)].sprite);
    EXPECT_EQ(TextOf(slot->GetChild(2)), std::to_string(stages[static_cast<size_t>(k)].experience));
    EXPECT_EQ(TextOf(slot->GetChild(3)), std::to_string(stages[static_cast<size_t>(k)].profit));
    EXPECT_EQ(TextOf(slot->GetChild(4)->GetChild(1)), std::to_string(k) + "/5");
    EXPECT_EQ(TextOf(slot->GetChild(4)->GetChild(2)),
              "第" + std::to_string(stages[static_cast<size_t>(k)].level) + "关");
    EXPECT_EQ(TextOf(slot->GetChild(5)), std::to_string(stages[static_cast<size_t>(k)].coin));
    TapNode(game, slot->GetChild(5));
    coins -= stages[static_cast<size_t>(k)].coin;
    experience += stages[static_cast<size_t>(k)].experience;

    const HData& h = game.Game().houseData.hDatas[0];
    EXPECT_EQ(h.houseLevelNum, k);
    EXPECT_EQ(game.Data().Coin(), coins);
    EXPECT_EQ(game.Data().HouseExperience(), experience);
    EXPECT_EQ(page->coinText->text, std::to_string(coins));
    // On disk with the purchase, before anything else happens.
    const Stored files = ReadFiles(game);
    EXPECT_EQ(files.house.hDatas[0].houseLevelNum, k);
    EXPECT_EQ(files.data.Coin(), coins);
    EXPECT_EQ(files.data.HouseExperience(), experience);
    // The first build stamps the house; upgrades leave the stamp alone.
    EXPECT_EQ(files.house.hDatas[0].lastDateTime.substr(0, 16), "2026-03-05 10:00");
    EXPECT_EQ(files.house.hDatas[0].lastTime, "5/10/0");
    // The tip: a cooling ring from empty with this level's profit.
    EXPECT_TRUE(Shown(ChildAt(Tip(*page, 0), 0)));
    EXPECT_FALSE(Shown(ChildAt(Tip(*page, 0), 3)));
    EXPECT_FALSE(Shown(ChildAt(Tip(*page, 0), 2)));
    EXPECT_FLOAT_EQ(FillOf(ChildAt(Tip(*page, 0), 0)), 0.0f);
    EXPECT_EQ(TextOf(ChildAt(Tip(*page, 0), 1)), std::to_string(stages[static_cast<size_t>(k)].profit));
    ExpectTip(Tip(*page, 0), "04:00");
    EXPECT_EQ(game.Ui().TopPanel(), page);
  }
  // Finished: the mark and the top stage's picture, nothing to buy.
  engine::Node* slot0 = Slot(*page, 0);
  EXPECT_TRUE(Shown(slot0->GetChild(0)));
  for (int c : {2, 3, 4, 5}) EXPECT_FALSE(Shown(slot0->GetChild(c))) << c;
  EXPECT_EQ(slot0->GetChild(1)->GetComponent<engine::ui::Image>()->sprite, stages[4].sprite);

  // The second building, both entries, then finished.
  const std::vector<Bulid> two = Catalogue(0).GetTwo();
  ASSERT_EQ(two.size(), 2u);
  for (size_t k = 0; k < two.size(); ++k) {
    engine::Node* slot = Slot(*page, 1);
    EXPECT_EQ(TextOf(slot->GetChild(4)->GetChild(1)), std::to_string(k) + "/2");
    // Level 30 is past both conditions: the count stops at them.
    const std::string condition = std::to_string(two[k].condition);
    EXPECT_EQ(TextOf(slot->GetChild(4)->GetChild(2)->GetChild(1)), condition + "/" + condition);
    TapNode(game, slot->GetChild(5));
    coins -= two[k].coin;
    experience += two[k].experience;
    EXPECT_EQ(ReadFiles(game).house.hDatas[0].houseTwoNum, static_cast<int>(k));
    EXPECT_EQ(ReadFiles(game).data.Coin(), coins);
  }
  EXPECT_TRUE(Shown(Slot(*page, 1)->GetChild(0)));
  EXPECT_FALSE(Shown(Slot(*page, 1)->GetChild(5)));
  EXPECT_EQ(game.Data().HouseExperience(), experience);
  EXPECT_EQ(Sounds(sounds, "BuildHouse"), 7);
  // The experience bar follows: level = first threshold above.
  const int level = HousePage::ExperienceLevel(GameManager::HouseManager.levelNum, experience);
  EXPECT_EQ(page->levelText->text, std::to_string(level));
  EXPECT_EQ(page->experienceText->text,
            std::to_string(experience) + "/" +
                std::to_string(GameManager::HouseManager.levelNum[static_cast<size_t>(level)]));

  // Every flying coin and star lands and is gone.
  game.RunSeconds(HousePage::kFlySeconds + 0.2f);
  int copies = 0;
  for (int i = 0; i < page->GetNode().ChildCount(); ++i) {
    const std::string& name = page->GetNode().GetChild(i)->Name();
    copies += name == "star" || name == "coin";
  }
  EXPECT_EQ(copies, 2) << "only the two templates are left";
}

TEST(HousePage, BuyButtonsFollowTheGameLevelAndTheBalance) {
  struct Case {
    const char* what;
    int house, level, coin;
    bool shown, enabled;
  };
  // House 0's first stage needs level 1 and 150 coins; house 1's needs level 10 and 800.
  const std::vector<Case> cases = {
      {"balance exactly the price", 0, 5, 150, true, true},
      {"one coin short", 0, 5, 149, true, false},
      {"level below the condition: hidden, not just disabled", 1, 9, 5000, false, false},
      {"level at the condition", 1, 10, 800, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir data("unpark-house");
    MainScene game(
        StartAt(data, At(3, 5, 10, 0), {"level=" + std::to_string(c.level), "coin=" + std::to_string(c.coin)}));
    HousePage* page = OpenHouse(game);
    ASSERT_NE(page, nullptr);
    OpenDown(game, c.house);
    engine::Node* buy = Slot(*page, 0)->GetChild(5);
    EXPECT_EQ(Shown(buy), c.shown);
    if (c.shown) {
      EXPECT_EQ(buy->GetComponent<engine::ui::Button>()->Interactable(), c.enabled);
    }
    // A press on a disabled or hidden button buys nothing.
    if (!c.enabled) {
      if (c.shown) TapNode(game, buy);
      page->BuyHouse();  // a stale press that arrives anyway
      EXPECT_EQ(game.Game().houseData.hDatas[static_cast<size_t>(c.house)].houseLevelNum, -1);
      EXPECT_EQ(game.Data().Coin(), c.coin);
    }
  }
}

TEST(HousePage, SecondBuildingCountsTheLevelUpToItsCondition) {
  // House 0's first second building needs level 6.
  struct Case {
    int level;
    const char* text;
    float fill;
  };
  for (const Case& c : {Case{5, "5/6", 5.0f / 6.0f}, Case{6, "6/6", 1.0f}, Case{10, "6/6", 1.0f}}) {
    SCOPED_TRACE(c.level);
    TempDir data("unpark-house");
    MainScene game(StartAt(data, At(3, 5, 10, 0), {"level=" + std::to_string(c.level)}));
    HousePage* page = OpenHouse(game);
    ASSERT_NE(page, nullptr);
    OpenDown(game, 0);
    engine::Node* requirement = ChildAt(ChildAt(Slot(*page, 1), 4), 2);
    EXPECT_EQ(TextOf(ChildAt(requirement, 1)), c.text);
    EXPECT_FLOAT_EQ(FillOf(ChildAt(requirement, 0)), c.fill);
  }
}

TEST(HousePage, PaysAfter240MinutesOnceAndNotBefore) {
  TempDir data("unpark-house");
  const int profit = Catalogue(0).GetHouse()[0].profit;
  {
    MainScene game(StartAt(data, At(3, 5, 10, 0), {"level=5", "coin=150"}));
    HousePage* page = OpenHouse(game);
    ASSERT_NE(page, nullptr);
    OpenDown(game, 0);
    TapNode(game, Slot(*page, 0)->GetChild(5));
    ASSERT_EQ(ReadFiles(game).data.Coin(), 0);
  }
  {
    // Built a second or two after 10:00; at 13:59:30, under one minute to go: a press shows the
    // countdown and pays nothing.
    MainScene game(StartAt(data, At(3, 5, 13, 59, 30)));
    HousePage* page = OpenHouse(game);
    ASSERT_NE(page, nullptr);
    engine::Node* tip = Tip(*page, 0);
    EXPECT_FALSE(Shown(tip->GetChild(2)));
    EXPECT_FLOAT_EQ(FillOf(tip->GetChild(0)), 239.0f / 240.0f);
    ExpectTip(tip, "00:01");
    TapNode(game, tip);
    EXPECT_EQ(game.Data().Coin(), 0);
    ExpectTip(tip, "00:01");
    // The countdown runs while the page stays open: past 14:00 the coins are on show.
    game.RunSeconds(35.0f);
    ExpectTip(tip, nullptr);
    EXPECT_FLOAT_EQ(FillOf(tip->GetChild(0)), 1.0f);
  }
  {
    // Past 14:00: ready; one press pays once, the next shows a fresh countdown.
    MainScene game(StartAt(data, At(3, 5, 14, 0, 30)));
    std::vector<std::string>& sounds = ListenSounds(game);
    HousePage* page = OpenHouse(game);
    ASSERT_NE(page, nullptr);
    engine::Node* tip = Tip(*page, 0);
    EXPECT_TRUE(Shown(tip->GetChild(2)));
    EXPECT_FLOAT_EQ(FillOf(tip->GetChild(0)), 1.0f);
    TapNode(game, tip);
    EXPECT_EQ(game.Data().Coin(), profit);
    EXPECT_EQ(Sounds(sounds, "CollectCoin"), 1);
    EXPECT_FALSE(Shown(tip->GetChild(2)));
    const Stored files = ReadFiles(game);
    EXPECT_EQ(files.data.Coin(), profit);
    EXPECT_EQ(files.house.hDatas[0].lastTime, "5/14/0");
    EXPECT_EQ(files.house.hDatas[0].lastDateTime.substr(0, 16), "2026-03-05 14:00");
    TapNode(game, tip);
    EXPECT_EQ(game.Data().Coin(), profit) << "no second payout";
    ExpectTip(tip, "04:00");
  }
  {
    // Started again at once: nothing more to collect.
    MainScene game(StartAt(data, At(3, 5, 14, 0, 50)));
    HousePage* page = OpenHouse(game);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(Shown(Tip(*page, 0)->GetChild(2)));
    TapNode(game, Tip(*page, 0));
    EXPECT_EQ(ReadFiles(game).data.Coin(), profit);
  }
}

TEST(HousePage, ClockSetBackPaysNothingAndDoesNotLockThePayout) {
  TempDir data("unpark-house");
  const int profit = Catalogue(0).GetHouse()[0].profit;
  {
    MainScene game(StartAt(data, At(3, 5, 10, 0), {"level=5", "coin=150"}));
    HousePage* page = OpenHouse(game);
    ASSERT_NE(page, nullptr);
    OpenDown(game, 0);
    TapNode(game, Slot(*page, 0)->GetChild(5));
  }
  {
    // A day back: not ready, and the stamp starts a fresh period from the clock's now.
    MainScene game(StartAt(data, At(3, 4, 10, 0)));
    HousePage* page = OpenHouse(game);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(Shown(Tip(*page, 0)->GetChild(2)));
    TapNode(game, Tip(*page, 0));
    EXPECT_EQ(game.Data().Coin(), 0);
    ExpectTip(Tip(*page, 0), "04:00");
    EXPECT_EQ(ReadFiles(game).house.hDatas[0].lastDateTime.substr(0, 16), "2026-03-04 10:00");
  }
  {
    // 240 minutes later on the clock as it now runs: paid, once.
    MainScene game(StartAt(data, At(3, 4, 14, 0)));
    HousePage* page = OpenHouse(game);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(Shown(Tip(*page, 0)->GetChild(2)));
    TapNode(game, Tip(*page, 0));
    TapNode(game, Tip(*page, 0));
    EXPECT_EQ(ReadFiles(game).data.Coin(), profit);
  }
}

TEST(HousePage, OldSaveWithoutTheFullStampStillPays) {
  TempDir data("unpark-house");
  {
    // Written the way an older build wrote it: no lastDateTime anywhere.
    PlayData player;
    engine::SetLogQuiet(true);  // no game manager yet: the setter's save is skipped, and says so
    player.SetLevel(5);
    engine::SetLogQuiet(false);
    player.Days()[0] = true;
    HouseData houses;
    houses.hDatas[2] = HData(1, -1, 4);
    houses.hDatas[2].lastTime = "28/9/30";  // last month's 28th
    RecordValue value = SaveRecords::ToValue(houses);
    for (RecordField& list : value.fields)
      for (RecordValue& h : list.value.items)
        h.fields.erase(std::remove_if(h.fields.begin(), h.fields.end(),
                                      [](const RecordField& f) { return f.name == "lastDateTime"; }),
                       h.fields.end());
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(EncodeRecord(value, kHouseDataVersion, bytes, error)) << error;
    SaveStore store(data.Path());
    ASSERT_TRUE(store.Write(kPlayDataFile, SaveRecords::Encode(player)));
    ASSERT_TRUE(store.Write(kHouseDataFile, bytes));
  }
  MainScene game(StartAt(data, At(3, 5, 10, 0)));
  ASSERT_EQ(game.Game().houseData.hDatas[2].lastTime, "28/9/30");
  ASSERT_TRUE(game.Game().houseData.hDatas[2].lastDateTime.empty());
  HousePage* page = OpenHouse(game);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(Shown(Tip(*page, 2)->GetChild(2)));
  TapNode(game, Tip(*page, 2));
  const Stored files = ReadFiles(game);
  EXPECT_EQ(files.data.Coin(), Catalogue(2).GetHouse()[1].profit);
  EXPECT_EQ(files.house.hDatas[2].lastTime, "5/10/0");
  EXPECT_EQ(files.house.hDatas[2].lastDateTime.substr(0, 16), "2026-03-05 10:00");
}

TEST(HousePage, AdvertUnlockLandsOnTheHouseItWasAskedFor) {
  TempDir data("unpark-house");
  // 1000 experience: house level 5, past every extra of house 0 and below house 1's fourth.
  MainScene game(StartAt(data, At(3, 5, 10, 0), {"level=5", "houseExperience=1000"}, /*hasHost=*/true));
  HousePage* page = OpenHouse(game);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Level(), 5);
  OpenDown(game, 0);
  engine::Node* extra = Slot(*page, 2);
  EXPECT_EQ(TextOf(extra->GetChild(3)), "0/1");
  TapNode(game, extra->GetChild(4));
  // Another house opened before the advert's answer.
  OpenDown(game, 1);
  ASSERT_EQ(page->nowHouse, 1);
  game.Platform().QueueHostAnswer("AdCompleteCallback", "");
  game.RunFrames(1);

  const int gained = Catalogue(0).GetOther(2).experience;
  const Stored files = ReadFiles(game);
  EXPECT_TRUE(files.house.hDatas[0].otherNum[0]) << "the house it was asked for";
  for (bool flag : files.house.hDatas[1].otherNum) EXPECT_FALSE(flag) << "not the house open now";
  EXPECT_EQ(files.data.HouseExperience(), 1000 + gained);
  EXPECT_EQ(page->nowHouse, 1) << "the open house stays open";
  // House 1's own slots: its third extra (level 5) can be asked for, its fourth (level 6) is locked.
  EXPECT_TRUE(Shown(Slot(*page, 4)->GetChild(4)));
  EXPECT_TRUE(Shown(Slot(*page, 5)->GetChild(5)));
  EXPECT_EQ(TextOf(Slot(*page, 5)->GetChild(5)), "Lv 6");

  // A second answer for the same request gives nothing more; a closed advert gives nothing.
  game.Platform().QueueHostAnswer("AdCompleteCallback", "");
  game.RunFrames(1);
  EXPECT_EQ(game.Data().HouseExperience(), 1000 + gained);
  TapNode(game, Slot(*page, 2)->GetChild(4));
  game.Platform().QueueHostAnswer("AdCloseCallback", "");
  game.RunFrames(1);
  EXPECT_FALSE(game.Game().houseData.hDatas[1].otherNum[0]);

  // Back on house 0, its first extra shows as unlocked.
  OpenDown(game, 0);
  EXPECT_TRUE(Shown(Slot(*page, 2)->GetChild(0)));
  EXPECT_FALSE(Shown(Slot(*page, 2)->GetChild(4)));
}

TEST(HousePage, SeaLoopsWhileOpenAndTheBackButtonReturnsHome) {
  TempDir data("unpark-house");
  MainScene game(StartAt(data, At(3, 5, 10, 0), {"level=5", "isSound=true"}));
  HousePage* page = OpenHouse(game);
  ASSERT_NE(page, nullptr);
  engine::AudioSource* loop = game.Sound().audioSources.at(0).Get();
  ASSERT_NE(loop, nullptr);
  EXPECT_TRUE(loop->IsPlaying());
  EXPECT_TRUE(loop->Loop());
  const std::shared_ptr<const engine::AudioClip> sea = loop->Clip();
  ASSERT_NE(sea, nullptr);
  OpenDown(game, 3);
  game.TapButton("backBtn");
  game.RunFrames(2);
  EXPECT_NE(game.Top<HomePage>(), nullptr);
  EXPECT_EQ(game.Ui().mPanelStack.size(), 1u);
  // The back button's click may take the freed source; the sea is gone from it.
  EXPECT_FALSE(loop->Loop());
  EXPECT_TRUE(!loop->IsPlaying() || loop->Clip() != sea);
  EXPECT_FALSE(HouseCamra::isOn) << "the down panel went down with the page";
  EXPECT_FALSE(page->GetNode().ActiveSelf());
}
