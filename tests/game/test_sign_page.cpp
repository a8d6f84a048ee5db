// The sign-in calendar and its reward panel in the real main scene: seven days claimed over seven
// dates with restarts in between, one claim per day whatever the presses, the adverts or the
// clock, the seventh day's car and its coin prize when no car is left to give, the sound and
// vibration switches, and every button of both layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/data/save_records.h"
#include "game/data/save_store.h"
#include "game/house/house_page.h"
#include "game/pages/home_page.h"
#include "game/pages/shop_page.h"
#include "game/pages/sign_page.h"
#include "game/pages/sign_panle.h"
#include "game/pages/skin_page.h"
#include "tests/support/main_scene.h"

namespace {

// One car away from the road: the level stays in play for the whole test.
engine::Image OneCarLot() { return LevelPicture({"#....#", "..AA..", "..AA..", "#....#"}); }

// A start on the date given, over the data directory given, with the calendar left on top.
MainSceneOptions StartOn(const TempDir& data, engine::LocalTime now, bool hasHost = false) {
  MainSceneOptions options;
  options.levelImage = OneCarLot();
  options.dataDir = data.Path();
  options.now = now;
  options.hasHost = hasHost;
  options.keepSignIn = true;
  return options;
}

engine::LocalTime March(int day) { return {2026, 3, day, 9, 0, 0}; }

// The player record as the files hold it.
PlayData Stored(const MainScene& game) {
  SaveStore store(game.DataDir());
  PlayData data;
  HouseData house;
  SaveRecords::LoadOrCreate(store, data, house);
  return data;
}

std::vector<SignPage::SignState> Cells(const SignPage& page) {
  std::vector<SignPage::SignState> out;
  for (int i = 0; i < page.signBtns->ChildCount(); ++i) {
    engine::Node* cell = page.signBtns->GetChild(i);
    int shown = -1;
    for (int n = 0; n < 3; ++n)
      if (cell->GetChild(n)->ActiveSelf()) shown = shown < 0 ? n : 9;  // 9: more than one shown
    out.push_back(static_cast<SignPage::SignState>(shown));
  }
  return out;
}

// Day states for a calendar with `claimed` days taken and `played` days played.
std::vector<SignPage::SignState> Expected(std::vector<int> claimed, int played) {
  std::vector<SignPage::SignState> out;
  for (int i = 0; i < 7; ++i) {
    const bool taken = std::find(claimed.begin(), claimed.end(), i) != claimed.end();
    out.push_back(taken ? SignPage::kClaimed : i < played ? SignPage::kClaimable : SignPage::kWaiting);
  }
  return out;
}

// The calendar the start-up opened, once it has slid in.
SignPage* Calendar(MainScene& game) {
  game.RunSeconds(SignPage::kSlideSeconds + 0.1f);
  SignPage* page = game.Top<SignPage>();
  EXPECT_NE(page, nullptr) << "the calendar is not on top";
  return page;
}

// Presses the claim button of day index i where the player sees it.
void TapDay(MainScene& game, const SignPage& page, int i) {
  engine::Node* claim = page.signBtns->GetChild(i)->GetChild(1);
  ASSERT_TRUE(claim->ActiveInHierarchy()) << "day " << i + 1 << " shows no claim button";
  game.Tap(claim->GetComponent<engine::ui::RectTransform>()->ScreenBounds().Center());
}

void Answer(MainScene& game, const char* answer) {
  game.Platform().QueueHostAnswer(answer, "");
  game.RunFrames(1);
}

int HostCalls(MainScene& game, const std::string& method) {
  const auto& calls = game.Platform().HostCalls();
  return static_cast<int>(
      std::count_if(calls.begin(), calls.end(), [&](const engine::HostCall& call) { return call.method == method; }));
}

int Owned(const PlayData& data) { return static_cast<int>(std::count(data.Cars().begin(), data.Cars().end(), true)); }

float AnchoredY(const engine::ui::Button* button) {
  return button->GetNode().GetComponent<engine::ui::RectTransform>()->AnchoredPosition().y;
}

bool AnySourcePlaying(MainScene& game) {
  for (const auto& source : game.Sound().audioSources)
    if (source && source->IsPlaying()) return true;
  return false;
}

}  // namespace

TEST(SignPage, SevenDaysOverSevenDatesEachSavedAsItIsClaimed) {
  TempDir data("unpark-sign");
  int coins = 0;
  for (int day = 1; day <= 7; ++day) {
    SCOPED_TRACE("day " + std::to_string(day));
    MainScene game(StartOn(data, March(day)));
    SignPage* page = Calendar(game);
    ASSERT_NE(page, nullptr);
    std::vector<int> before;
    for (int i = 0; i < day - 1; ++i) before.push_back(i);
    EXPECT_EQ(Cells(*page), Expected(before, day));

    TapDay(game, *page, day - 1);
    if (day < 7) {
      SignPanle* panel = game.Top<SignPanle>();
      ASSERT_NE(panel, nullptr);
      const int reward = game.Ui().signCoin[static_cast<size_t>(day - 1)];
      EXPECT_EQ(panel->dayText->text, "第" + std::to_string(day) + "天");
      EXPECT_EQ(panel->coinNum->text, std::to_string(reward));
      EXPECT_EQ(panel->coinImg->sprite, game.Ui().signSprites[static_cast<size_t>(day - 1)]);
      // Odd days plainly, even days by advert (no host: watched at once).
      const bool advert = day % 2 == 0;
      game.TapButton(advert ? "adGetBtn" : "getBtn");
      coins += reward * (advert ? SignPanle::kAdvertFactor : 1);
      EXPECT_EQ(game.Top<SignPage>(), page) << "back on the calendar";
      EXPECT_EQ(Cells(*page), Expected(
                                  [&] {
                                    before.push_back(day - 1);
                                    return before;
                                  }(),
                                  day));
      // On disk at once, the day and its coins together.
      EXPECT_EQ(Stored(game).Coin(), coins);
      EXPECT_TRUE(Stored(game).Days()[static_cast<size_t>(day - 1)]);
    } else {
      // The seventh day: the cycle is over and saved, and the shop gives the car.
      EXPECT_NE(game.Top<ShopPage>(), nullptr);
      EXPECT_EQ(SignPage::signNum, -1);
      const PlayData stored = Stored(game);
      EXPECT_EQ(stored.Days(), PlayData::DayArray{});
      EXPECT_TRUE(stored.DaysList().empty());
      EXPECT_EQ(Owned(stored), 2);
      EXPECT_EQ(stored.Coin(), coins);
    }
  }

  // Started again on the seventh date: the new cycle waits for a new day.
  {
    MainScene game(StartOn(data, March(7)));
    EXPECT_NE(game.Top<HomePage>(), nullptr) << "no calendar the same day";
    EXPECT_TRUE(game.Data().DaysList().empty());
  }
  MainScene game(StartOn(data, March(8)));
  SignPage* page = Calendar(game);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Cells(*page), Expected({}, 1));
}

TEST(SignPage, ADayIsClaimedOnceWhateverThePressesAdvertsOrClock) {
  enum class Way { PlainThenAdvertAnswer, AdvertAnsweredTwice, AdvertClosedThenFailed, AdvertAfterClosing };
  struct Case {
    const char* what;
    Way way;
    int paid;  // times the day's coins
  };
  const Case cases[] = {
      {"plain claim, then the advert's late answer", Way::PlainThenAdvertAnswer, 1},
      {"an advert answered twice", Way::AdvertAnsweredTwice, SignPanle::kAdvertFactor},
      {"an advert closed, then failed: nothing, the panel stays", Way::AdvertClosedThenFailed, 0},
      {"the panel closed while the advert played", Way::AdvertAfterClosing, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir data("unpark-sign");
    MainScene game(StartOn(data, March(2), true));
    SignPage* page = Calendar(game);
    ASSERT_NE(page, nullptr);
    const int reward = game.Ui().signCoin[0];
    TapDay(game, *page, 0);
    ASSERT_NE(game.Top<SignPanle>(), nullptr);

    switch (c.way) {
      case Way::PlainThenAdvertAnswer:
        game.TapButton("adGetBtn");
        game.TapButton("getBtn");
        Answer(game, "AdCompleteCallback");
        break;
      case Way::AdvertAnsweredTwice:
        game.TapButton("adGetBtn");
        Answer(game, "AdCompleteCallback");
        Answer(game, "AdCompleteCallback");
        break;
      case Way::AdvertClosedThenFailed:
        game.TapButton("adGetBtn");
        Answer(game, "AdCloseCallback");
        Answer(game, "AdErrorCallback");
        EXPECT_NE(game.Top<SignPanle>(), nullptr);
        game.TapButton("signPageBtn");
        break;
      case Way::AdvertAfterClosing:
        game.TapButton("adGetBtn");
        game.TapButton("signPageBtn");
        Answer(game, "AdCompleteCallback");
        break;
    }
    EXPECT_EQ(HostCalls(game, "showRwAd"), 1);
    EXPECT_EQ(game.Top<SignPage>(), page);
    EXPECT_EQ(game.Data().Coin(), c.paid * reward);
    EXPECT_EQ(Stored(game).Coin(), c.paid * reward);
    EXPECT_EQ(Cells(*page)[0], c.paid > 0 ? SignPage::kClaimed : SignPage::kClaimable);

    // A press on a claimed day (a second finger on the same frame) opens nothing.
    if (c.paid > 0) {
      page->OnSignBtnClik(0);
      EXPECT_EQ(game.Top<SignPage>(), page);
    }
  }

  // The clock set back: a day not counted yet is a new day, one already counted opens nothing,
  // and day one stays claimed once whatever the clock says.
  TempDir data("unpark-sign");
  {
    MainScene game(StartOn(data, March(2)));
    SignPage* page = Calendar(game);
    ASSERT_NE(page, nullptr);
    TapDay(game, *page, 0);
    game.TapButton("getBtn");
  }
  struct Start {
    engine::LocalTime when;
    bool newDay;
  };
  size_t played = 1;
  for (const Start start :
       {Start{March(1), true}, Start{{2025, 3, 3, 9, 0, 0}, true}, Start{March(2), false}, Start{March(1), false}}) {
    MainScene game(StartOn(data, start.when));
    if (start.newDay) ++played;
    EXPECT_EQ(game.Top<HomePage>() == nullptr, start.newDay) << "the calendar opens on a new day only";
    EXPECT_EQ(game.Data().DaysList().size(), played);
    EXPECT_EQ(SignPage::DayState(0), SignPage::kClaimed);
  }
  MainScene game(StartOn(data, March(3)));
  SignPage* page = Calendar(game);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Cells(*page), Expected({0}, 4));
}

TEST(SignPage, DaySevenGivesACarOrTheCoinPrizeAndTheResetIsSaved) {
  struct Case {
    const char* what;
    std::string cars;
    bool car;  // a car is given; otherwise the skin page's coin prize
  };
  const Case cases[] = {
      {"a new player", "cars=1,0,0,0,0,0,0,0,0,0,0,0", true},
      {"one car left to draw", "cars=1,1,1,1,1,1,1,0,1,0,1,0", true},
      {"only the advert cars missing", "cars=1,1,1,1,1,1,1,1,1,0,1,0", false},
      {"every car owned", "cars=1,1,1,1,1,1,1,1,1,1,1,1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir data("unpark-sign");
    MainSceneOptions options = StartOn(data, March(7));
    // Seven days played, days one to three never taken.
    options.sets = {c.cars, "days=0,0,0,1,1,1,0", "daysList=3/1,3/2,3/3,3/4,3/5,3/6", "coin=10"};
    MainScene game(options);
    SignPage* page = Calendar(game);
    ASSERT_NE(page, nullptr);
    const PlayData before = game.Data();

    TapDay(game, *page, 6);
    EXPECT_NE(game.Top<ShopPage>(), nullptr);
    EXPECT_EQ(game.Ui().mPanelStack.size(), c.car ? 3u : 4u) << "home, calendar, (skin page,) shop";
    const PlayData stored = Stored(game);
    EXPECT_EQ(stored.Days(), PlayData::DayArray{}) << "the skipped days are lost with the cycle";
    EXPECT_TRUE(stored.DaysList().empty());
    if (c.car) {
      EXPECT_EQ(Owned(stored), Owned(before) + 1);
      EXPECT_FALSE(stored.Cars()[9] && !before.Cars()[9]);
      EXPECT_FALSE(stored.Cars()[11] && !before.Cars()[11]);
      EXPECT_EQ(stored.Coin(), 10);
    } else {
      EXPECT_EQ(stored.Cars(), before.Cars());
      EXPECT_EQ(stored.Coin(), 10 + SkinPage::kConsolationCoins);
    }

    // Back on the calendar later that day: every cell waits for the next start.
    game.Ui().PopAllPanel();
    game.Ui().PushPanel(UIPanelType::HOME_PAGE);
    game.Ui().PushPanel(UIPanelType::SIGN_PAGE);
    EXPECT_EQ(Cells(*game.Top<SignPage>()), Expected({}, 0));
  }
}

// The skin page under the seventh day's shop follows no win: the back key on the shop shows it,
// and its way out returns to the calendar instead of opening a won page that would pay a level
// nobody won.
TEST(SignPage, DaySevenSkinPageLeadsBackToTheCalendarAndPaysNoLevel) {
  TempDir data("unpark-sign");
  MainSceneOptions options = StartOn(data, March(7));
  options.sets = {"cars=1,1,1,1,1,1,1,1,1,0,1,0", "days=1,1,1,1,1,1,0", "daysList=3/1,3/2,3/3,3/4,3/5,3/6", "coin=10"};
  MainScene game(options);
  SignPage* page = Calendar(game);
  ASSERT_NE(page, nullptr);
  const auto tasks = game.Data().tasks;
  std::vector<UIPanelType> pushes;
  game.Ui().onPushRequested = [&pushes](UIPanelType type) { pushes.push_back(type); };

  TapDay(game, *page, 6);
  ASSERT_NE(game.Top<ShopPage>(), nullptr);
  game.RunSeconds(0.6f);
  game.Engine().QueueInput([](engine::Input& in) {
    in.KeyDown(engine::Key::Escape);
    in.KeyUp(engine::Key::Escape);
  });
  game.RunFrames(1);
  ASSERT_NE(game.Top<SkinPage>(), nullptr) << "the back key closed the shop";
  game.RunSeconds(SkinPage::kShowDelay + 0.1f);
  game.TapButton("exitBtn");
  game.RunFrames(2);
  EXPECT_EQ(game.Top<SignPage>(), page);
  EXPECT_EQ(pushes, std::vector<UIPanelType>({UIPanelType::SKIN_PAGE, UIPanelType::SHOP_PAGE}));
  EXPECT_EQ(game.Data().Coin(), 10 + SkinPage::kConsolationCoins) << "the coin prize and nothing more";
  EXPECT_EQ(game.Data().tasks, tasks);
  EXPECT_EQ(game.Data().Level(), 1);
  EXPECT_EQ(Stored(game).Coin(), game.Data().Coin());
}

TEST(SignPage, SwitchesActAtOnceAndSurviveARestart) {
  TempDir data("unpark-sign");
  {
    MainScene game(StartOn(data, March(1), true));
    SignPage* page = Calendar(game);
    ASSERT_NE(page, nullptr);
    EXPECT_FLOAT_EQ(AnchoredY(page->soundBtn), SignPage::kDrawerClosedY);
    game.TapButton("settingBtn");
    game.RunSeconds(SignPage::kDrawerSeconds + 0.1f);
    EXPECT_FLOAT_EQ(AnchoredY(page->soundBtn), SignPage::kSoundOpenY);
    EXPECT_FLOAT_EQ(AnchoredY(page->shockBtn), SignPage::kShockOpenY);
    EXPECT_TRUE(page->soundBtn->GetNode().GetChild(0)->ActiveSelf());
    EXPECT_FALSE(page->shockBtn->GetNode().GetChild(0)->ActiveSelf());

    // Sound off: the switch's own click already plays nothing.
    game.RunSeconds(2.0f);  // earlier clicks have finished
    game.TapButton("soundBtn");
    EXPECT_FALSE(game.Data().IsSound());
    EXPECT_FALSE(AnySourcePlaying(game));
    EXPECT_FALSE(page->soundBtn->GetNode().GetChild(0)->ActiveSelf());
    // Vibration on: the switch's own click already vibrates.
    EXPECT_EQ(HostCalls(game, "setVibrator"), 0);
    game.TapButton("shockBtn");
    EXPECT_TRUE(game.Data().IsShock());
    EXPECT_EQ(HostCalls(game, "setVibrator"), 1);
    game.Sound().PlaySourceEffect(SoundType::CarHit);
    EXPECT_EQ(HostCalls(game, "setVibrator"), 2);
    EXPECT_FALSE(AnySourcePlaying(game));
  }

  MainScene game(StartOn(data, March(1), true));
  EXPECT_FALSE(game.Data().IsSound());
  EXPECT_TRUE(game.Data().IsShock());
  game.Ui().PushPanel(UIPanelType::SIGN_PAGE);
  SignPage* page = Calendar(game);
  ASSERT_NE(page, nullptr);
  game.TapButton("settingBtn");
  game.RunSeconds(SignPage::kDrawerSeconds + 0.1f);
  EXPECT_FALSE(page->soundBtn->GetNode().GetChild(0)->ActiveSelf());
  EXPECT_TRUE(page->shockBtn->GetNode().GetChild(0)->ActiveSelf());
  game.TapButton("soundBtn");
  EXPECT_TRUE(AnySourcePlaying(game)) << "sound back on: the click is heard";
  // Pressed again, the drawer closes behind the settings button.
  game.TapButton("settingBtn");
  game.RunSeconds(SignPage::kDrawerSeconds + 0.1f);
  EXPECT_FLOAT_EQ(AnchoredY(page->soundBtn), SignPage::kDrawerClosedY);
  EXPECT_FLOAT_EQ(AnchoredY(page->shockBtn), SignPage::kDrawerClosedY);
}

TEST(SignPage, EveryButtonOfBothLayoutsOnce) {
  TempDir data("unpark-sign");
  MainSceneOptions options = StartOn(data, March(3));
  options.sets = {"daysList=3/1,3/2"};
  MainScene game(options);
  std::vector<UIPanelType> pushes;
  game.Ui().onPushRequested = [&pushes](UIPanelType type) { pushes.push_back(type); };
  engine::Camera* lotCamera = game.Game().mainCamera;

  // Sliding in, the page takes no press.
  SignPage* page = game.Top<SignPage>();
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->GetNode().GetComponent<engine::ui::CanvasGroup>()->interactable);
  page = Calendar(game);
  ASSERT_NE(page, nullptr);

  for (const char* name : {"settingBtn", "soundBtn", "shockBtn"}) {
    game.TapButton(name);
    game.RunSeconds(SignPage::kDrawerSeconds + 0.1f);
  }
  TapDay(game, *page, 0);
  game.TapButton("signPageBtn");
  EXPECT_EQ(Cells(*page)[0], SignPage::kClaimable) << "closed without a claim";
  TapDay(game, *page, 0);
  game.TapButton("getBtn");
  TapDay(game, *page, 1);
  game.TapButton("adGetBtn");
  TapDay(game, *page, 2);
  game.TapButton("getBtn");
  EXPECT_EQ(Cells(*page), Expected({0, 1, 2}, 3));

  // Into the house game: its page alone on the stack over the house view, and back.
  game.TapButton("houseBtn");
  EXPECT_NE(game.Top<HousePage>(), nullptr);
  EXPECT_EQ(game.Ui().mPanelStack.size(), 1u);
  EXPECT_FALSE(lotCamera->GetNode().ActiveSelf());
  game.TapButton("backBtn");
  EXPECT_NE(game.Top<HomePage>(), nullptr);
  EXPECT_TRUE(lotCamera->GetNode().ActiveSelf());
  game.Ui().PushPanel(UIPanelType::SIGN_PAGE);
  game.RunSeconds(SignPage::kSlideSeconds + 0.1f);

  game.TapButton("homePageBtn");
  game.RunSeconds(SignPage::kSlideSeconds + 0.1f);
  EXPECT_NE(game.Top<HomePage>(), nullptr);
  EXPECT_EQ(game.Ui().mPanelStack.size(), 1u);

  for (const UIPanelType type : pushes) {
    EXPECT_TRUE(game.Ui().mPanelPathDictionary.count(type)) << UIPanelTypeName(type) << " is not in the catalogue";
  }
  EXPECT_EQ(std::count(pushes.begin(), pushes.end(), UIPanelType::SIGN_PANEL), 4);
}
