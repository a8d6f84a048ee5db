// The chest room and the skin reward page in the real main scene, reached by winning a one-car
// level: the keys and the prizes (saved as they are granted, kept over a restart), keys held
// beyond a round, repeated advert answers and chests, the skin offer and its coin consolation,
// and the won page that follows, which pays the level once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/runtime/scene_loading.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/data/save_records.h"
#include "game/pages/home_page.h"
#include "game/pages/skin_page.h"
#include "game/pages/treasure_page.h"
#include "game/pages/win_page.h"
#include "tests/support/main_scene.h"

namespace {

// One car that a flick up drives straight onto the road: one flick wins.
engine::Image OneCarLot() { return LevelPicture({"#....#", "..AA..", "..AA..", "#....#"}); }

// A one-car level, the day's sign-in already taken (the calendar stays shut), and sets.
MainSceneOptions Options(std::vector<std::string> sets, bool hasHost = false) {
  MainSceneOptions options;
  options.levelImage = OneCarLot();
  options.sets = std::move(sets);
  // The list is taken by value so that this entry can be added after the caller's own, whatever
  // the case sets.
  options.sets.push_back("days=1,0,0,0,0,0,0");
  options.hasHost = hasHost;
  return options;
}

// Wins the level and runs until a page other than the home page is on top.
void Win(MainScene& game) {
  // The lot holds a single car, so index 0 is the one to flick.
  game.Flick(0, kUp);
  // The wait ends on the first frame without the home page on top, or after 1200 frames. The
  // assertion below leaves only this helper, so each caller checks for the page it expects itself.
  for (int i = 0; i < 20 * 60 && game.Top<HomePage>(); ++i) game.RunFrames(1);
  ASSERT_EQ(game.Top<HomePage>(), nullptr) << "no page followed the win";
}

// Loads the scene again inside the same MainScene and on the same data directory, so progress has
// to come back from the save files. Pages and records are fetched again after it, not kept across
// it.
void Restart(MainScene& game) {
  ASSERT_TRUE(engine::LoadSceneFile(game.Engine(), kMainScenePath));
  game.StartUp();
}

// Reads the files through a store and records of its own, so comparing the result with game.Data()
// tells what was written from what is only in memory.
PlayData Stored(const MainScene& game) {
  SaveStore store(game.DataDir());
  PlayData data;
  HouseData house;
  SaveRecords::LoadOrCreate(store, data, house);
  return data;
}

// Looks at the node's own active flag, not at its parents'. A null node counts as not shown, so
// EXPECT_FALSE(Shown(...)) also passes when the node is missing.
bool Shown(const engine::Node* node) { return node && node->ActiveSelf(); }
bool Shown(const engine::Component* widget) { return widget && widget->GetNode().ActiveSelf(); }

// A missing node or text component gives a marker string, so a comparison fails with a readable
// message instead of a null access.
std::string TextOf(engine::Node* node) {
  const auto* text = node ? node->GetComponent<engine::ui::Text>() : nullptr;
  return text ? text->text : "<no text>";
}

// The answer is only queued here; the frame run after it gives the game its chance to receive it.
void Answer(MainScene& game, const char* answer) {
  game.Platform().QueueHostAnswer(answer, "");
  game.RunFrames(1);
}

// Counts the requests for one advert since the game was created. The number is never reset, so a
// second request is expected as 2, not 1.
int HostCalls(MainScene& game, const std::string& advert) {
  int n = 0;
  for (const engine::HostCall& call : game.Platform().HostCalls())
    n += call.method == "showRwAd" && !call.args.empty() && call.args[0].s == advert;
  return n;
}

// The three key toggles in child order. Spent keys go out from the end: with two keys left the
// result is true, true, false.
std::vector<bool> KeysShown(const TreasurePage& page) {
  std::vector<bool> on;
  for (int i = 0; i < 3; ++i) on.push_back(page.open->GetChild(i)->GetComponent<engine::ui::Toggle>()->IsOn());
  return on;
}

// The content revealed when a chest opens; chest counts from 0. Its child 1 carries the amount and
// child 2 the picture of a skin or theme.
engine::Node* View(const TreasurePage& page, int chest) { return page.chests->GetChild(chest)->GetChild(0); }

// Turns the index from 0 into the button name from 1: Chest(0) is "Chest1".
std::string Chest(int chest) { return "Chest" + std::to_string(chest + 1); }

// Opens every chest by tapping it; a round out of keys is refilled by tapping the next chest,
// whose advert (no host: watched at once) gives the keys and opens it. Each prize is on disk as
// soon as its chest is open.
void OpenAll(MainScene& game, TreasurePage& page) {
  // Needs a full round of three keys and no host. Chests 1 to 3 use the first round; tapping chest
  // 4 refills to three and spends one, leaving two for chests 5 and 6; chest 7 refills again for
  // the last three.
  for (int chest = 0; chest < 9; ++chest) {
    game.TapButton(Chest(chest));
    const PlayData stored = Stored(game);
    EXPECT_EQ(stored.Cars(), game.Data().Cars()) << Chest(chest);
    EXPECT_EQ(stored.House(), game.Data().House()) << Chest(chest);
    EXPECT_EQ(stored.Coin(), game.Data().Coin()) << Chest(chest);
  }
  // GetCoin leaves out the special prize, so the sum is the same whether that was a skin, a theme
  // or coins.
  EXPECT_EQ(page.GetCoin(), 650) << "the eight ordinary prizes";
}

// The special prize's chest: the one whose view shows a picture or the amount 250.
int SpecialChest(const TreasurePage& page) {
  // Meant for a page with every chest open, since the special prize can only be told by what its
  // view shows. Gives -1 when no view matches.
  for (int chest = 0; chest < 9; ++chest) {
    engine::Node* view = View(page, chest);
    if (Shown(view->GetChild(2)) || TextOf(view->GetChild(1)) == "250") return chest;
  }
  return -1;
}

}  // namespace

// All nine opened straight off, the key adverts taken on the closed chests: the doubling is
// offered and the way out still follows the last key.
TEST(TreasurePage, AllNineOpenedStraightOffStillLeadOut) {
  MainScene game(Options({"key=2"}));
  Win(game);
  TreasurePage* page = game.Top<TreasurePage>();
  ASSERT_NE(page, nullptr);
  for (int chest = 0; chest < 9; ++chest) game.TapButton(Chest(chest));
  EXPECT_TRUE(Shown(page->doubleBtn));
  EXPECT_FALSE(Shown(page->exitBtn));
  game.RunSeconds(TreasurePage::kExitDelay + 0.1f);
  EXPECT_TRUE(Shown(page->exitBtn));
}

TEST(TreasurePage, TwoKeysAndAWinOpenTheChestsAndEveryPrizeIsSavedAtOnce) {
  TempDir dir("unpark-chests");
  MainSceneOptions options = Options({"key=2"});
  options.dataDir = dir.Path();
  int chestCoins = 0;
  {
    // This game lives in an inner block so that it is gone before the second one opens the same
    // directory; dir is declared outside and outlives both.
    MainScene game(options);
    Win(game);
    TreasurePage* page = game.Top<TreasurePage>();
    ASSERT_NE(page, nullptr);
    // The two keys set plus the one the win brings.
    EXPECT_EQ(game.Data().Key(), 3);
    EXPECT_EQ(KeysShown(*page), std::vector<bool>({true, true, true}));
    EXPECT_FALSE(Shown(page->exitBtn));
    EXPECT_FALSE(Shown(page->doubleBtn));

    game.TapButton("Chest1");
    EXPECT_EQ(KeysShown(*page), std::vector<bool>({true, true, false}));
    EXPECT_TRUE(Shown(View(*page, 0)));
    EXPECT_FALSE(page->chests->GetChild(0)->GetComponent<engine::ui::Button>()->Interactable());
    EXPECT_EQ(Stored(game).Key(), 2);
    EXPECT_EQ(Stored(game).Coin(), page->GetCoin()) << "coins are saved with the chest";
    game.TapButton("Chest2");
    game.TapButton("Chest3");
    EXPECT_EQ(page->RoundKeys(), 0);
    EXPECT_TRUE(Shown(page->getKeyButton));
    // 2.9 s and then 0.2 s more stand on either side of the 3 s delay, so an exit that shows too
    // early fails as well as one that shows too late.
    game.RunSeconds(2.9f);
    EXPECT_FALSE(Shown(page->exitBtn));
    game.RunSeconds(0.2f);
    EXPECT_TRUE(Shown(page->exitBtn)) << "3 s after the last key";

    // More keys by advert (no host: watched at once), through the button and, for the
    // seventh, through the closed chest itself.
    game.TapButton("getKeyButton");
    EXPECT_EQ(page->RoundKeys(), 3);
    EXPECT_FALSE(Shown(page->getKeyButton));
    // Six chests on three keys: chests 4 to 6 use up the round, and tapping chest 7 with none left
    // asks for the next three.
    for (int chest = 3; chest < 9; ++chest) {
      game.TapButton(Chest(chest));
      EXPECT_EQ(Stored(game).Cars(), game.Data().Cars()) << "saved with " << Chest(chest);
    }
    EXPECT_EQ(page->GetCoin(), 650) << "the eight ordinary prizes";
    EXPECT_TRUE(Shown(page->doubleBtn));
    EXPECT_FALSE(Shown(page->getKeyButton));
    EXPECT_FALSE(Shown(page->open));
    // Nine keys came in, three held on entry and two adverts of three, and nine chests took one
    // each.
    EXPECT_EQ(game.Data().Key(), 0);
    // The special prize is searched for because the test does not rely on which chest holds it.
    const int special = SpecialChest(*page);
    ASSERT_GE(special, 0);
    EXPECT_EQ(View(*page, special)->GetChild(2)->GetComponent<engine::ui::Image>()->sprite, "CarImage/1");
    EXPECT_TRUE(Stored(game).Cars()[1]);
    chestCoins = game.Data().Coin();
    // The special prize was a skin, so it added no coins, and the level's own coins are not paid
    // while the chest page is still up.
    EXPECT_EQ(chestCoins, 650);
  }
  // The game left on the chest page and started again: the prizes are there, and the level
  // is paid now, once.
  options.sets.clear();
  // With the sets cleared, this start takes its state from the saved files alone instead of having
  // two keys set again.
  MainScene game(options);
  EXPECT_TRUE(game.Data().Cars()[1]);
  EXPECT_EQ(game.Data().NowCar(), 0) << "a chest's skin is not put into use";
  const int paid = game.Data().Coin() - chestCoins;
  EXPECT_GE(paid, PlayData::kLevelCoinMin);
  EXPECT_LE(paid, PlayData::kLevelCoinMax);
  EXPECT_EQ(game.Data().Level(), 2);
  // The start above paid the pending level; one more start must find nothing left to pay.
  Restart(game);
  EXPECT_EQ(game.Data().Coin(), chestCoins + paid);
}

// A chest's key and its prize reach the files in one save: a game killed between two writes
// could otherwise keep the spent key without the prize.
TEST(TreasurePage, EachChestSpendsItsKeyInTheSaveThatPaysItsPrize) {
  // Skins 1..8 and 10 owned: the special prize is theme 1, so every chest's prize shows on disk.
  MainScene game(Options({"key=2", "cars=1,1,1,1,1,1,1,1,1,0,1,0"}));
  Win(game);
  TreasurePage* page = game.Top<TreasurePage>();
  ASSERT_NE(page, nullptr);
  for (int chest = 0; chest < 3; ++chest) {
    SCOPED_TRACE(Chest(chest));
    const PlayData before = Stored(game);
    const int writes = game.Game().Store().WriteCount();
    game.TapButton(Chest(chest));
    EXPECT_EQ(game.Game().Store().WriteCount(), writes + 1) << "the key and the prize are one save";
    const PlayData after = Stored(game);
    EXPECT_EQ(after.Key(), before.Key() - 1);
    EXPECT_TRUE(after.Coin() > before.Coin() || after.House() != before.House()) << "the prize is in that save";
    EXPECT_EQ(after.Coin(), game.Data().Coin());
    EXPECT_EQ(after.House(), game.Data().House());
  }
}

// A second chest visit in one run starts like the first: three keys, and no get-keys button that
// would play an advert for keys the round already has.
TEST(TreasurePage, ASecondVisitInOneRunOffersNoKeysItAlreadyHas) {
  MainScene game(Options({"key=2"}, /*hasHost=*/true));
  for (int visit = 1; visit <= 2; ++visit) {
    SCOPED_TRACE("visit " + std::to_string(visit));
    if (visit == 2) game.Data().SetKey(2);
    Win(game);
    TreasurePage* page = game.Top<TreasurePage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->RoundKeys(), 3);
    EXPECT_FALSE(Shown(page->getKeyButton));
    const int adverts = HostCalls(game, "key_video");
    page->ADaddKey();  // a press that still reaches it
    EXPECT_EQ(HostCalls(game, "key_video"), adverts) << "no advert for keys the round has";
    for (int chest = 0; chest < 3; ++chest) game.TapButton(Chest(chest));
    EXPECT_TRUE(Shown(page->getKeyButton)) << "the round is out of keys";
    game.RunSeconds(TreasurePage::kExitDelay + 0.1f);
    game.TapButton("exitBtn");
    ASSERT_NE(game.Top<WinPage>(), nullptr);
    game.RunSeconds(4.5f);
    game.TapButton("closeBtn");
    game.RunSeconds(0.6f);
    ASSERT_NE(game.Top<HomePage>(), nullptr);
  }
}

TEST(TreasurePage, SpecialPrizeIsTheFirstSkinThenTheFirstThemeThenCoins) {
  struct Case {
    const char* what;
    std::vector<std::string> sets;
    std::string picture;  // empty: the 250 coins
    // Index into Cars() of the skin that must be owned afterwards, -1 when the prize is no skin.
    int skin;
    // The same for House() and themes. The picture path counts themes from 1, so theme 1 shows
    // "Theme/2/1".
    int theme;
  };
  const Case cases[] = {
      {"a new player gets skin 1", {}, "CarImage/1", 1, -1},
      {"skins 9 and 11 are never given", {"cars=1,1,1,1,1,1,1,1,1,0,1,0"}, "Theme/2/1", -1, 1},
      {"themes 6 and 8 neither", {"cars=1,1,1,1,1,1,1,1,1,0,1,0", "house=1,1,1,1,1,1,0,1,0"}, "", -1, -1},
  };
  // The ownership lists count from 0: the zeros in cars stand at 9 and 11, those in house at 6 and
  // 8. Such a save still lacks entries but has none left that a chest may give, so the prize falls
  // through to the next kind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> sets = c.sets;
    sets.push_back("key=2");
    MainScene game(Options(sets));
    Win(game);
    TreasurePage* page = game.Top<TreasurePage>();
    ASSERT_NE(page, nullptr);
    OpenAll(game, *page);
    const int special = SpecialChest(*page);
    ASSERT_GE(special, 0);
    engine::Node* view = View(*page, special);
    const PlayData stored = Stored(game);
    if (c.picture.empty()) {
      EXPECT_TRUE(Shown(view->GetChild(0)));
      // The special 250 go straight to the player's coins, 900 in all, while the page's own sum,
      // which the double pays again, stays at 650.
      EXPECT_EQ(game.Data().Coin(), 650 + 250);
      EXPECT_EQ(page->GetCoin(), 650) << "the double does not pay the special coins again";
    } else {
      EXPECT_EQ(view->GetChild(2)->GetComponent<engine::ui::Image>()->sprite, c.picture);
      EXPECT_FALSE(Shown(view->GetChild(0)));
      EXPECT_FALSE(Shown(view->GetChild(1)));
      EXPECT_EQ(stored.Coin(), 650);
    }
    if (c.skin >= 0) {
      EXPECT_TRUE(stored.Cars()[static_cast<size_t>(c.skin)]);
    }
    if (c.theme >= 0) {
      EXPECT_TRUE(stored.House()[static_cast<size_t>(c.theme)]);
    }
    // A theme from a chest becomes owned but not the one in use.
    EXPECT_EQ(stored.NowHouse(), 0);
    EXPECT_EQ(stored.Coin(), game.Data().Coin());
  }
}

// Keys held beyond the round's three are not cut on entry: once the round's are spent they
// refill it, and only a player with no key left is offered keys by advert.
TEST(TreasurePage, KeysBeyondTheRoundOpenChestsBeforeAnyAdvertAndTheWonPagePaysOnce) {
  MainScene game(Options({"key=4"}));
  Win(game);
  TreasurePage* page = game.Top<TreasurePage>();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(game.Data().Key(), 5) << "not cut to 3 on entry";
  EXPECT_EQ(page->RoundKeys(), 3);
  for (int chest = 0; chest < 3; ++chest) game.TapButton(Chest(chest));
  EXPECT_EQ(Stored(game).Key(), 2);
  EXPECT_EQ(page->RoundKeys(), 2) << "the two kept keys refill the round";
  EXPECT_EQ(KeysShown(*page), std::vector<bool>({true, true, false}));
  EXPECT_FALSE(Shown(page->getKeyButton)) << "no advert for keys the player holds";
  game.RunSeconds(TreasurePage::kExitDelay + 0.1f);
  EXPECT_FALSE(Shown(page->exitBtn)) << "keys left: the way out waits";
  for (int chest = 3; chest < 5; ++chest) game.TapButton(Chest(chest));
  EXPECT_EQ(Stored(game).Key(), 0);
  EXPECT_EQ(page->RoundKeys(), 0);
  EXPECT_TRUE(Shown(page->getKeyButton)) << "out of keys, chests left";
  game.RunSeconds(TreasurePage::kExitDelay + 0.1f);
  const int chestCoins = game.Data().Coin();

  std::vector<UIPanelType> pushes;
  game.Ui().onPushRequested = [&pushes](UIPanelType type) { pushes.push_back(type); };
  game.TapButton("exitBtn");
  WinPage* won = game.Top<WinPage>();
  ASSERT_NE(won, nullptr);
  page->BackToWinPage();  // a second way out (a late tap or answer) changes nothing
  EXPECT_EQ(pushes, std::vector<UIPanelType>({UIPanelType::WIN_PAGE}));
  ASSERT_EQ(game.Ui().mPanelStack.size(), 2u);
  EXPECT_EQ(game.Data().Coin(), chestCoins + won->levelCoin);
  EXPECT_EQ(Stored(game).PendingWinLevel(), 0);
  EXPECT_EQ(Stored(game).Key(), 0);
}

// Out of keys, a tap on a closed chest asks for the key advert; its completion gives the keys
// and opens that chest in one save (a kill between two writes would keep the keys without the
// prize). An answer that arrives after the page has gone, however it went, gives nothing.
TEST(TreasurePage, TheKeyAdvertsKeysAreSavedWithTheChestTheyOpenWhileThePageIsThere) {
  MainScene game(Options({"key=2"}, /*hasHost=*/true));
  Win(game);
  TreasurePage* page = game.Top<TreasurePage>();
  ASSERT_NE(page, nullptr);
  for (int chest = 0; chest < 3; ++chest) game.TapButton(Chest(chest));
  game.TapButton("Chest4");
  ASSERT_EQ(HostCalls(game, "key_video"), 1);
  const int writes = game.Game().Store().WriteCount();
  Answer(game, "AdCompleteCallback");
  EXPECT_TRUE(Shown(View(*page, 3)));
  EXPECT_EQ(game.Game().Store().WriteCount(), writes + 1) << "the keys and the chest are one save";
  EXPECT_EQ(Stored(game).Key(), 2);
  EXPECT_EQ(Stored(game).Coin(), game.Data().Coin());

  for (int chest = 4; chest < 6; ++chest) game.TapButton(Chest(chest));
  game.TapButton("Chest7");
  ASSERT_EQ(HostCalls(game, "key_video"), 2);
  // Taken off with the other pages, as a page closing underneath it once did.
  game.Ui().PopAllPanel();
  game.Ui().PushPanel(UIPanelType::HOME_PAGE);
  const PlayData before = Stored(game);
  const int coins = game.Data().Coin();
  Answer(game, "AdCompleteCallback");
  EXPECT_FALSE(Shown(View(*page, 6)));
  EXPECT_EQ(game.Data().Coin(), coins);
  EXPECT_EQ(game.Data().Key(), 0);
  EXPECT_EQ(Stored(game).Key(), before.Key());
  EXPECT_EQ(Stored(game).Coin(), before.Coin());
}

TEST(TreasurePage, RepeatedAnswersAndChestsGrantOnce) {
  MainScene game(Options({"key=2"}, /*hasHost=*/true));
  Win(game);
  TreasurePage* page = game.Top<TreasurePage>();
  ASSERT_NE(page, nullptr);
  game.TapButton("Chest1");
  const int coins = game.Data().Coin();
  // Calls the handler itself, since an opened chest's button is no longer interactable and a tap
  // would not get this far.
  page->BoxOnClick(0);  // the open chest again
  EXPECT_EQ(game.Data().Coin(), coins);
  EXPECT_EQ(page->RoundKeys(), 2);
  game.TapButton("Chest2");
  game.TapButton("Chest3");

  game.TapButton("getKeyButton");
  EXPECT_EQ(HostCalls(game, "key_video"), 1);
  for (const char* early : {"AdCloseCallback", "AdErrorCallback"}) Answer(game, early);
  EXPECT_EQ(page->RoundKeys(), 0) << "closed or failed: no keys";
  game.TapButton("Chest4");  // out of keys: the advert first, the chest when it completes
  // The count includes the request made through the key button above.
  EXPECT_EQ(HostCalls(game, "key_video"), 2);
  EXPECT_FALSE(Shown(View(*page, 3)));
  Answer(game, "AdCompleteCallback");
  Answer(game, "AdCompleteCallback");
  EXPECT_TRUE(Shown(View(*page, 3)));
  EXPECT_EQ(page->RoundKeys(), 2) << "three keys once, one spent on the chest";
  // The first completed answer gives three keys and opens the waiting chest with one of them. A
  // second grant would leave five.
  EXPECT_EQ(game.Data().Key(), 2);

  // Chests 5 and 6 spend the two keys left, which brings the key button back.
  for (int chest = 4; chest < 6; ++chest) game.TapButton(Chest(chest));
  game.TapButton("getKeyButton");
  Answer(game, "AdCompleteCallback");
  Answer(game, "AdCompleteCallback");
  // No chest was waiting for this advert, so all three keys remain.
  EXPECT_EQ(page->RoundKeys(), 3);
  EXPECT_EQ(Stored(game).Key(), 3);
  for (int chest = 6; chest < 9; ++chest) game.TapButton(Chest(chest));
  ASSERT_TRUE(Shown(page->doubleBtn));
  const int beforeDouble = game.Data().Coin();
  std::vector<UIPanelType> pushes;
  game.Ui().onPushRequested = [&pushes](UIPanelType type) { pushes.push_back(type); };
  game.TapButton("doubleBtn");
  Answer(game, "AdCloseCallback");
  EXPECT_EQ(game.Data().Coin(), beforeDouble);
  ASSERT_NE(game.Top<TreasurePage>(), nullptr);
  game.TapButton("doubleBtn");
  Answer(game, "AdCompleteCallback");
  WinPage* won = game.Top<WinPage>();
  ASSERT_NE(won, nullptr);
  // This repeat arrives with the won page on top, which has a coin advert of its own; it must pay
  // on neither page.
  Answer(game, "AdCompleteCallback");
  page->AdDoubleCoinSuccess();  // an answer that still finds its way here
  EXPECT_EQ(pushes, std::vector<UIPanelType>({UIPanelType::WIN_PAGE}));
  // A new player's special prize is a skin, so 650 coins are held before the double. With a level
  // worth 20, the sum is 650 + 650 + 20 = 1320.
  EXPECT_EQ(game.Data().Coin(), beforeDouble + page->GetCoin() + won->levelCoin);
  EXPECT_EQ(Stored(game).Coin(), game.Data().Coin());
}

TEST(SkinPage, LevelFourOffersASkinByAdvertThenTheWonPagePaysOnce) {
  TempDir dir("unpark-skin");
  MainSceneOptions options = Options({"level=4", "key=2"}, /*hasHost=*/true);
  options.dataDir = dir.Path();
  MainScene game(options);
  Win(game);
  SkinPage* page = game.Top<SkinPage>();
  ASSERT_NE(page, nullptr) << "every fifth level, even with three keys";
  EXPECT_EQ(game.Data().Key(), 3);
  const int offered = page->Offered();
  EXPECT_TRUE(offered >= 1 && offered <= 10 && offered != 9) << offered;
  EXPECT_EQ(page->skin->sprite, "CarImage/" + std::to_string(offered));
  EXPECT_FALSE(Shown(page->exitBtn));
  EXPECT_EQ(game.Data().Coin(), 0);

  game.TapButton("adBtn");
  for (const char* early : {"AdCloseCallback", "AdErrorCallback"}) Answer(game, early);
  Answer(game, "AdCompleteCallback");
  EXPECT_FALSE(game.Data().Cars()[static_cast<size_t>(offered)]) << "closed or failed: nothing, ever";
  std::vector<UIPanelType> pushes;
  game.Ui().onPushRequested = [&pushes](UIPanelType type) { pushes.push_back(type); };
  game.TapButton("adBtn");
  Answer(game, "AdCompleteCallback");  // before the way out showed
  Answer(game, "AdCompleteCallback");
  EXPECT_TRUE(Stored(game).Cars()[static_cast<size_t>(offered)]);
  EXPECT_EQ(Stored(game).NowCar(), offered);
  EXPECT_TRUE(Shown(page->isUnlock));
  EXPECT_FALSE(Shown(page->adBtn));
  game.RunSeconds(1.4f);
  EXPECT_FALSE(Shown(page->exitBtn)) << "the won skin closes the page by itself";
  game.RunSeconds(0.2f);
  WinPage* won = game.Top<WinPage>();
  ASSERT_NE(won, nullptr);
  game.RunSeconds(2.0f);
  EXPECT_EQ(pushes, std::vector<UIPanelType>({UIPanelType::WIN_PAGE}));
  EXPECT_FALSE(Shown(page->isUnlock));
  EXPECT_EQ(game.Data().Coin(), won->levelCoin);

  const int coins = game.Data().Coin();
  Restart(game);
  EXPECT_EQ(game.Data().Coin(), coins) << "the level is paid once";
  EXPECT_EQ(game.Data().NowCar(), offered);
}

TEST(SkinPage, NewPlayersAreOfferedEverySkinButNineAndEleven) {
  MainScene game(Options({"level=4"}));
  Win(game);
  SkinPage* page = game.Top<SkinPage>();
  ASSERT_NE(page, nullptr);
  std::set<int> seen;
  // Nine skins can come up. If they are drawn evenly, the chance that 200 draws miss one of them
  // is below one in a billion, so a failure points to the choice and not to luck.
  for (int draw = 0; draw < 200; ++draw) {
    page->RandomSkin();
    seen.insert(page->Offered());
  }
  EXPECT_EQ(seen, std::set<int>({1, 2, 3, 4, 5, 6, 7, 8, 10}));
  // Drawing an offer must not pay the coins meant for players with no skin left.
  EXPECT_EQ(game.Data().Coin(), 0);
}

TEST(SkinPage, NoSkinLeftPaysCoinsOnEntryAndTheWayOutLeadsToTheWonPage) {
  MainScene game(Options({"level=9", "cars=1,1,1,1,1,1,1,1,1,0,1,0"}));
  Win(game);
  SkinPage* page = game.Top<SkinPage>();
  ASSERT_NE(page, nullptr);
  // Only skins 9 and 11 are missing from this save and neither is offered, so there is no index to
  // show.
  EXPECT_EQ(page->Offered(), -1);
  EXPECT_EQ(Stored(game).Coin(), SkinPage::kConsolationCoins);
  // A button that is not active is reported as null, so this also covers one that exists but is
  // hidden.
  EXPECT_EQ(game.TopPanelButton("adBtn"), nullptr) << "no offer, no advert";
  EXPECT_EQ(game.TopPanelButton("exitBtn"), nullptr) << "not before 1.5 s";
  game.RunSeconds(1.6f);
  // With the offer at -1 the handler has to stop before it uses that value as an index into the
  // skins.
  page->ADSuccess();  // a stray answer has nothing to grant
  EXPECT_EQ(game.Data().Cars(), Stored(game).Cars());
  EXPECT_FALSE(game.Data().Cars()[9]);
  game.TapButton("exitBtn");
  WinPage* won = game.Top<WinPage>();
  ASSERT_NE(won, nullptr);
  EXPECT_EQ(Stored(game).Coin(), SkinPage::kConsolationCoins + won->levelCoin);
}

// The fifth level's win and the skin page's coins (every skin owned) reach the files in one
// save: a kill between two writes would keep the win without its coins.
TEST(SkinPage, TheWinAndTheCoinsOnEntryAreOneSave) {
  MainScene game(Options({"level=9", "cars=1,1,1,1,1,1,1,1,1,0,1,0"}));
  game.Flick(0, kUp);
  int writes = game.Game().Store().WriteCount();
  for (int i = 0; i < 20 * 60 && game.Top<HomePage>(); ++i) {
    writes = game.Game().Store().WriteCount();
    game.RunFrames(1);
  }
  ASSERT_NE(game.Top<SkinPage>(), nullptr);
  EXPECT_EQ(game.Game().Store().WriteCount(), writes + 1);
  const PlayData stored = Stored(game);
  EXPECT_EQ(stored.Level(), 10);
  EXPECT_EQ(stored.PendingWinLevel(), 9);
  EXPECT_EQ(stored.Coin(), SkinPage::kConsolationCoins);
}

TEST(RewardPages, EveryButtonIsTappedAndEveryPushIsInTheCatalogue) {
  struct Case {
    const char* what;
    std::vector<std::string> sets;
    std::vector<std::string> taps;  // in order; each must be an active button then
  };
  std::vector<std::string> chestTaps;
  for (int chest = 0; chest < 9; ++chest) chestTaps.push_back(Chest(chest));
  // The key button goes in after the third chest, when the round is spent. Chests 4 to 6 use its
  // keys, and chest 7 then gets its own by advert.
  chestTaps.insert(chestTaps.begin() + 3, "getKeyButton");
  chestTaps.push_back("doubleBtn");
  const Case cases[] = {
      {"chests", {"key=2"}, chestTaps},
      {"chests, out by the exit", {"key=2"}, {"Chest1", "Chest2", "Chest3", "exitBtn"}},
      {"skin by advert", {"level=4"}, {"adBtn"}},
      {"skin declined", {"level=4"}, {"exitBtn"}},
  };
  std::set<std::string> tapped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainScene game(Options(c.sets));
    std::vector<UIPanelType> pushes;
    // Hooked before the win, so the push of the reward page itself is checked against the
    // catalogue too.
    game.Ui().onPushRequested = [&pushes](UIPanelType type) { pushes.push_back(type); };
    Win(game);
    // Kept for its class name: the last tap can bring up the won page, and that tap still belongs
    // to this one.
    BasePanel* page = game.Ui().TopPanel();
    ASSERT_TRUE(game.Top<TreasurePage>() || game.Top<SkinPage>());
    for (const std::string& name : c.taps) {
      // Exits show late, 3 s after the last key on the chest page and 1.5 s after entry on the
      // skin page, so each tap waits up to 240 frames for its button.
      for (int i = 0; i < 4 * 60 && !game.TopPanelButton(name); ++i) game.RunFrames(1);
      game.TapButton(name);
      // The class name is part of the entry because both pages have an exitBtn, and tapping one
      // must not count for the other.
      tapped.insert(page->ClassName() + "/" + name);
    }
    // Gives the page closed by a won skin, which needs 1.5 s, time to reach the won page.
    game.RunSeconds(1.6f);
    EXPECT_NE(game.Top<WinPage>(), nullptr);
    for (const UIPanelType type : pushes) EXPECT_TRUE(game.Ui().mPanelPathDictionary.count(type)) << int(type);
  }
  // Every button the two layouts hold was among them.
  for (const char* layout : {"UI/TreasurePage", "UI/SkinPage"}) {
    MainScene game(Options({}));
    const UIPanelType type = std::string(layout) == "UI/SkinPage" ? UIPanelType::SKIN_PAGE : UIPanelType::TREASURE_PAGE;
    // Asks for the panel directly, without a win, since only its layout is looked at.
    BasePanel* page = game.Ui().GetPanel(type);
    ASSERT_NE(page, nullptr) << layout;
    std::vector<engine::Node*> stack{&page->GetNode()};
    // Walks the whole tree with a stack of its own and does not look at active flags, so a button
    // hidden at the start has to be among the tapped ones too.
    while (!stack.empty()) {
      engine::Node* n = stack.back();
      stack.pop_back();
      if (n->GetComponent<engine::ui::Button>()) {
        EXPECT_TRUE(tapped.count(page->ClassName() + "/" + n->Name())) << layout << " " << n->Name();
      }
      for (const auto& child : n->Children()) stack.push_back(child.get());
    }
  }
}
