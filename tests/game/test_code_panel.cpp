// The redemption codes and the confirmation dialog: the settings that hold the codes, the code
// panel over the shop in the real main scene (each code once, saved at once and kept over a
// restart; refusals that change nothing; the coin prize; the notice's flash) and the alert's
// confirm and cancel.
#include <gtest/gtest.h>

#include <string>

#include <filesystem>
#include <fstream>

#include "engine/assets/asset_database.h"
#include "engine/runtime/scene_loading.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/data/save_records.h"
#include "game/data/settings.h"
#include "game/pages/code_panel.h"
#include "game/pages/home_page.h"
#include "game/pages/scroll_view_tool.h"
#include "game/pages/shop_page.h"
#include "game/ui/alert_panel.h"
#include "tests/support/main_scene.h"
#include "tests/support/temp_dir.h"

namespace {

// A start on a day already played (the options' clock is 1 January): the sign-in page stays shut.
MainSceneOptions SameDay() {
  MainSceneOptions options;
  options.sets = {"daysList=1/1"};
  return options;
}

// Presses and releases the centre of a button wherever it is (2 frames).
void TapWidget(MainScene& game, const engine::ui::Button* button) {
  // A fatal assertion in a helper returns from the helper alone, so the calling test carries on
  // and its own checks fail next.
  ASSERT_NE(button, nullptr);
  const auto* rect = button->GetNode().GetComponent<engine::ui::RectTransform>();
  ASSERT_NE(rect, nullptr);
  game.Tap(rect->ScreenBounds().Center());
}

// The player record as the files hold it.
PlayData Stored(const MainScene& game) {
  // A second store opened on the same directory sees what was written to disk, so a change the
  // game holds only in memory shows up as a difference. The house record is loaded because the
  // call needs it, then dropped.
  SaveStore store(game.DataDir());
  PlayData data;
  HouseData house;
  SaveRecords::LoadOrCreate(store, data, house);
  return data;
}

// A node without a rectangle gives (0, 0), so the tap that follows misses its target and the
// checks after it fail, instead of the test crashing here.
engine::Vec2 CentreOf(const engine::Node& node) {
  const auto* rect = node.GetComponent<engine::ui::RectTransform>();
  return rect ? rect->ScreenBounds().Center() : engine::Vec2(0.0f);
}

// From the home page into the shop, on the car or the theme page, and up into the code panel.
CodePanel* OpenCodePanel(MainScene& game, bool themePage) {
  // The home page must be on top when this starts, since the shop is reached through its button.
  // Callers going round again have to return home first.
  game.TapButton("shopBtn");
  game.RunSeconds(0.6f);  // the shop's scale-in
  ShopPage* shop = game.Top<ShopPage>();
  EXPECT_NE(shop, nullptr) << "the shop did not open";
  // ASSERT macros cannot be used in a function that returns a value, hence the expectation
  // followed by a null return. Callers assert on the result.
  if (!shop) return nullptr;
  if (themePage) {
    // A drag to the left turns to the theme page.
    const engine::Vec2 from = CentreOf(shop->scrollViewTool->GetNode());
    game.Press(from);
    // The moves end 60, 120, 180 and 240 to the left of the start, and the release comes at 240
    // too, so the drag ends without a last jump.
    for (int step = 1; step <= 4; ++step) game.Move(from - engine::Vec2(60.0f * static_cast<float>(step), 0.0f));
    game.Release(from - engine::Vec2(240.0f, 0.0f));
    // The page turn is given a second to play out before the target is compared exactly and the
    // next button is tapped.
    game.RunSeconds(1.0f);
    EXPECT_EQ(shop->scrollViewTool->targetPos, 1.0f) << "the shop did not turn to the theme page";
  }
  game.TapButton("codeBtn");
  CodePanel* panel = game.Top<CodePanel>();
  EXPECT_NE(panel, nullptr) << "the code panel did not open";
  return panel;
}

engine::ui::InputField* Field(CodePanel& panel) {
  // The panel refers to the text inside the field; the input component sits on that text's parent
  // node.
  return panel.inputFieldText->GetNode().Parent()->GetComponent<engine::ui::InputField>();
}

// Types text into the panel's field as the player does (a press on it, then the keyboard) and
// presses confirm.
void Redeem(MainScene& game, CodePanel& panel, const std::string& typed) {
  // The order matters: the tap puts the field in focus, then the queued text needs a frame to
  // reach it before confirm reads it. An empty string queues nothing, so confirm acts on whatever
  // the field already holds.
  game.Tap(CentreOf(Field(panel)->GetNode()));
  if (!typed.empty()) {
    game.Platform().QueueText(typed);
    game.RunFrames(1);
  }
  game.TapButton("confirmBtn");
}

// The notice is found by position, as the third child of the entry page, so reordering that page's
// children in the template breaks this lookup.
engine::ui::Text* Notice(CodePanel& panel) { return panel.convertPage->GetChild(2)->GetComponent<engine::ui::Text>(); }

// A null node counts as not shown.
bool Shown(const engine::Node* node) { return node && node->ActiveSelf(); }

}  // namespace

TEST(Settings, ReadsEachMemberAndKeepsTheDefaultOfABadOne) {
  struct Case {
    const char* json;
    const char* carCode;
    const char* themeCode;
    const char* url;
    // Expected both as the return value and as an empty problem text. A missing member is clean
    // and keeps its default; a bad one is not clean, yet the good members beside it still take
    // effect, as in the row with a number for one code and a valid string for the other.
    bool clean;
  };
  // A code is bad when it is empty, holds a space, is not a string or runs past the limit, 17
  // characters being one too many. An address needs the http or https scheme, something after the
  // slashes and no space. A root that is not an object leaves every default in place.
  const Case cases[] = {
      {R"({})", "QJ592", "QJ418", "", true},
      {R"({"carCode":"abc12","themeCode":"Z9","splashParameterUrl":"https://example.com/p?id=1"})", "abc12", "Z9",
       "https://example.com/p?id=1", true},
      {R"({"carCode":""})", "QJ592", "QJ418", "", false},
      {R"({"carCode":"QJ 592"})", "QJ592", "QJ418", "", false},
      {R"({"themeCode":"ABCDEFGHIJKLMNOPQ"})", "QJ592", "QJ418", "", false},  // 17 characters
      {R"({"themeCode":7,"carCode":"NEW1"})", "NEW1", "QJ418", "", false},
      {R"({"splashParameterUrl":"http://example.com/p"})", "QJ592", "QJ418", "http://example.com/p", true},
      {R"({"splashParameterUrl":"file:///etc/passwd"})", "QJ592", "QJ418", "", false},
      {R"({"splashParameterUrl":"https://example.com/a b"})", "QJ592", "QJ418", "", false},
      {R"({"splashParameterUrl":"https://"})", "QJ592", "QJ418", "", false},
      {R"([1, 2])", "QJ592", "QJ418", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // A fresh object for each case, so a value read by an earlier row cannot pass for a default.
    Settings settings;
    std::string problems;
    EXPECT_EQ(Settings::FromJson(nlohmann::json::parse(c.json), settings, problems), c.clean) << problems;
    EXPECT_EQ(problems.empty(), c.clean);
    EXPECT_EQ(settings.carCode, c.carCode);
    EXPECT_EQ(settings.themeCode, c.themeCode);
    EXPECT_EQ(settings.splashParameterUrl, c.url);
  }
}

TEST(Settings, AMissingOrUnreadableFileIsReportedAndTheDefaultsKept) {
  TempDir root("unpark-settings");
  std::filesystem::create_directories(root / "Config");
  // The loads below are meant to warn and fail, so the log is silenced. The switch outlives this
  // test, which is why it is turned back at the end.
  engine::SetLogQuiet(true);
  {
    // The folder exists but the file does not: that is a warning naming the path, not an error.
    engine::AssetDatabase assets(root.Path());
    const Settings settings = Settings::Load(assets);
    EXPECT_EQ(settings.carCode, "QJ592");
    EXPECT_EQ(settings.themeCode, "QJ418");
    EXPECT_NE(assets.LastWarning().find("Config/Settings"), std::string::npos) << assets.LastWarning();
  }
  {
    // The JSON breaks off after the second key, so parsing fails as a whole. The temporary stream
    // is closed at the end of the statement, which puts the text on disk before the load. The new
    // database starts its error count afresh.
    std::ofstream(root / "Config/Settings.json") << R"({"carCode": "QJ592", "themeCode": )";
    engine::AssetDatabase assets(root.Path());
    const Settings settings = Settings::Load(assets);
    EXPECT_EQ(settings.themeCode, "QJ418");
    EXPECT_GT(assets.ErrorCount(), 0);
  }
  {
    // This one parses, but one code holds a space: the good code is taken, the bad one falls back
    // to its default, and the error names the member at fault.
    std::ofstream(root / "Config/Settings.json") << R"({"carCode": "SUMMER", "themeCode": "no way"})";
    engine::AssetDatabase assets(root.Path());
    const Settings settings = Settings::Load(assets);
    EXPECT_EQ(settings.carCode, "SUMMER");
    EXPECT_EQ(settings.themeCode, "QJ418");
    EXPECT_NE(assets.LastError().find("themeCode"), std::string::npos) << assets.LastError();
  }
  engine::SetLogQuiet(false);
}

TEST(Settings, ShippedFileHoldsTheCodesAndNoAddress) {
  engine::SetLogQuiet(true);
  engine::AssetDatabase assets(UNPARK_SOURCE_DIR "/assets");
  const Settings settings = Settings::Load(assets);
  engine::SetLogQuiet(false);
  // The shipped codes equal the built-in defaults, so comparing them cannot show that the file was
  // read. A missing file would give the same values with a warning, which this count catches.
  EXPECT_EQ(assets.ErrorCount() + assets.WarningCount(), 0) << assets.LastError() << assets.LastWarning();
  EXPECT_EQ(settings.carCode, "QJ592");
  EXPECT_EQ(settings.themeCode, "QJ418");
  EXPECT_EQ(settings.splashParameterUrl, "");
}

TEST(Settings, ATypedCodeMatchesOnlyWholeAndIgnoringCase) {
  struct Case {
    const char* typed;
    bool matches;
  };
  // Letter case is the only difference forgiven. A character too few or too many, a space at
  // either end and the code repeated all fail, so nothing is trimmed and no prefix is accepted.
  const Case cases[] = {
      {"QJ592", true},
      {"qj592", true},
      {"Qj592", true},
      {"", false},
      {"QJ59", false},
      {"QJ5921", false},
      {"QJ592 ", false},
      {" QJ592", false},
      {"QJ418", false},
      {"ＱJ592", false},  // a full-width letter is not the letter
      {"QJ592QJ592QJ592QJ592", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Settings::CodeMatches(c.typed, "QJ592"), c.matches) << "'" << c.typed << "'";
}

// The alert is placed by whoever uses it; here, over the home page as a scene would place it.
class AlertPanelTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so the tests can use the alert
  // without checking it for null. The frame is run before the shared instance is read.
  void SetUp() override {
    ASSERT_NE(engine::Instantiate(game.Engine(), AlertPanel::kTemplatePath, game.Ui().mUIRootTransform.Get()), nullptr);
    game.RunFrames(1);
    alert = AlertPanel::Instance;
    ASSERT_NE(alert, nullptr);
  }

  // GoogleTest builds a new fixture for each test, so each one gets its own game and panel stack.
  MainScene game{SameDay()};
  AlertPanel* alert = nullptr;
};

TEST_F(AlertPanelTest, OnlyTheLastConfirmActionRuns) {
  int first = 0, second = 0, clicks = 0;
  game.Sound().onEffectRequest = [&clicks](SoundType s) { clicks += s == SoundType::OnButtonClick; };
  // Two calls with no answer in between: the second must replace both the text and the action.
  // Were the actions to pile up, one tap would raise the first counter as well.
  alert->ShowAlert([&first] { ++first; }, "是否注销当前账号?");
  alert->ShowAlert([&second] { ++second; }, "修改密码成功! 是否开始办理业务?");
  EXPECT_EQ(alert->alertText->text, "修改密码成功! 是否开始办理业务?");

  TapWidget(game, alert->confirmButton);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(clicks, 1) << "the click sound, once";
}

TEST_F(AlertPanelTest, CancelWithOnePanelOrNoneOnTheStackChangesNothing) {
  HomePage* home = game.Top<HomePage>();
  ASSERT_NE(home, nullptr);
  // Only the home page is on the stack, so a cancel that popped blindly would take it away.
  TapWidget(game, alert->cancelButton);
  ASSERT_EQ(game.Ui().mPanelStack.size(), 1u);
  EXPECT_EQ(game.Top<HomePage>(), home);
  EXPECT_TRUE(home->GetNode().ActiveSelf());

  // Now there is nothing at all to pop, and cancel has to cope with an empty stack.
  game.Ui().PopAllPanel();
  TapWidget(game, alert->cancelButton);
  EXPECT_TRUE(game.Ui().mPanelStack.empty());
  EXPECT_TRUE(alert->GetNode().ActiveSelf()) << "the alert is not on the stack: cancel leaves it";
}

TEST(CodePanel, EachCodeGivesOnceSavedAtOnceAndIsRefusedAfterARestart) {
  struct Case {
    const char* what;
    bool themePage;
    const char* typed;
  };
  for (const Case& c : {Case{"car code, typed in lower case", false, "qj592"}, Case{"theme code", true, "QJ418"}}) {
    SCOPED_TRACE(c.what);
    TempDir dir("unpark-code");
    MainSceneOptions options = SameDay();
    // Both games below use this directory, which is what makes the second one a restart. It is
    // declared outside their scopes and so outlives them.
    options.dataDir = dir.Path();
    // Themes 1 and 2 locked: the theme code gives theme 1.
    options.sets.push_back("house=true,false,false,true,true,true,false,true,false");
    // The index of the prize, kept outside the inner block so the restarted game can be compared
    // with it.
    int won = -1;
    {
      // The block ends the first game before the second opens the same files.
      MainScene game(options);
      CodePanel* panel = OpenCodePanel(game, c.themePage);
      ASSERT_NE(panel, nullptr);
      EXPECT_TRUE(Shown(panel->convertPage));
      Redeem(game, *panel, c.typed);

      // Read before the reward is collected: the prize has to be on disk as soon as the code is
      // confirmed, not when the player taps the button.
      const PlayData stored = Stored(game);
      if (c.themePage) {
        // Of the two locked themes the lower index is given, and only that one; theme 2 must stay
        // locked. The theme won also becomes the current one.
        won = 1;
        EXPECT_TRUE(stored.IfCodeHouse());
        EXPECT_FALSE(stored.IfCodeCar());
        EXPECT_TRUE(stored.House()[1]);
        EXPECT_FALSE(stored.House()[2]);
        EXPECT_EQ(stored.NowHouse(), 1);
        EXPECT_EQ(panel->skinImg->sprite, "Theme/2/1");
      } else {
        won = stored.NowCar();
        EXPECT_TRUE(stored.IfCodeCar());
        EXPECT_FALSE(stored.IfCodeHouse());
        // The test does not fix which car is won, so it accepts the whole allowed range: not car
        // 0, and not 9 or 11, which a code does not give.
        EXPECT_TRUE(won > 0 && won < PlayData::kCarCount && won != 9 && won != 11) << won;
        EXPECT_TRUE(stored.Cars()[static_cast<size_t>(won)]);
        EXPECT_EQ(panel->skinImg->sprite, "CarImage/" + std::to_string(won));
        // The shop lies under the code panel here, so it is fetched by its type and not from the
        // top of the stack.
        ShopPage* shop = dynamic_cast<ShopPage*>(game.Ui().GetPanel(UIPanelType::SHOP_PAGE));
        EXPECT_TRUE(Shown(shop->carsParent->GetChild(won)->GetChild(0))) << "the shop shows the car chosen";
        EXPECT_EQ(shop->carsList.size(), 8u);
      }
      // A code that unlocks something pays no coins. The coins are the prize only when nothing is
      // left to unlock.
      EXPECT_EQ(stored.Coin(), 0);
      EXPECT_EQ(stored, game.Data());
      EXPECT_FALSE(Shown(panel->convertPage));
      EXPECT_TRUE(Shown(panel->rewardPage));
      // Child 1 of the reward page shows an unlocked car or theme, child 2 the coin prize; just
      // one of them may be visible.
      EXPECT_TRUE(Shown(panel->rewardPage->GetChild(1)));
      EXPECT_FALSE(Shown(panel->rewardPage->GetChild(2)));

      game.TapButton("GetBtn");
      EXPECT_NE(game.Top<ShopPage>(), nullptr);
    }
    // The game started again over the same files: the code is spent.
    MainScene again(options);
    // A copy, not a reference, so the comparisons after the refusal can notice a change in the
    // live record.
    const PlayData before = again.Data();
    EXPECT_EQ(c.themePage ? before.NowHouse() : before.NowCar(), won);
    CodePanel* panel = OpenCodePanel(again, c.themePage);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Field(*panel)->GetText(), "") << "a new entry starts empty";
    EXPECT_EQ(Notice(*panel)->color.a, 0.0f);
    Redeem(again, *panel, c.typed);
    EXPECT_EQ(panel->LastRefusal(), CodePanel::Refusal::Used);
    EXPECT_EQ(Notice(*panel)->key, CodePanel::RefusalKey(CodePanel::Refusal::Used));
    EXPECT_EQ(Notice(*panel)->color.a, 1.0f);
    EXPECT_TRUE(Shown(panel->convertPage));
    EXPECT_EQ(again.Data(), before);
    EXPECT_EQ(Stored(again), before);
  }
}

TEST(CodePanel, ARefusedCodeChangesNothing) {
  struct Case {
    const char* typed;
    bool themePage;
    // A code that is valid on the other page gets its own reason, distinct from one that matches
    // nothing.
    CodePanel::Refusal why;
  };
  // The long entry is 25 characters and is cut to 16. What remains still begins with a valid code,
  // and must be refused all the same.
  const Case cases[] = {
      {"", false, CodePanel::Refusal::Wrong},
      {"QJ59", false, CodePanel::Refusal::Wrong},
      {"QJ592 ", false, CodePanel::Refusal::Wrong},
      {"QJ592QJ592QJ592QJ592QJ592", false, CodePanel::Refusal::Wrong},  // cut to 16 characters
      {"兑换QJ592", false, CodePanel::Refusal::Wrong},
      {"QJ418", false, CodePanel::Refusal::OtherPage},
      {"QJ592", true, CodePanel::Refusal::OtherPage},
      {"HELLO", true, CodePanel::Refusal::Wrong},
  };
  MainScene game(SameDay());
  // Taken once for both pages, so a change left behind by any refusal also fails the cases after
  // it.
  const PlayData before = game.Data();
  for (const bool themePage : {false, true}) {
    CodePanel* panel = OpenCodePanel(game, themePage);
    ASSERT_NE(panel, nullptr);
    for (const Case& c : cases) {
      if (c.themePage != themePage) continue;
      SCOPED_TRACE(std::string("'") + c.typed + "'");
      // One panel serves all the cases of a page, and typing does not clear the field first, so
      // each case begins with a reset. Otherwise the empty entry could be judged on the text
      // before it.
      panel->Init();
      Redeem(game, *panel, c.typed);
      EXPECT_LE(Field(*panel)->GetText().size(), Settings::kMaxCodeLength);
      EXPECT_EQ(panel->LastRefusal(), c.why);
      EXPECT_EQ(Notice(*panel)->key, CodePanel::RefusalKey(c.why));
      EXPECT_EQ(Notice(*panel)->color.a, 1.0f);
      EXPECT_TRUE(Shown(panel->convertPage));
      EXPECT_FALSE(Shown(panel->rewardPage));
      EXPECT_EQ(game.Data(), before);
      EXPECT_EQ(Stored(game), before);
    }
    // Back leaves the panel; the shop takes the player again.
    game.TapButton("backBtn");
    ShopPage* shop = game.Top<ShopPage>();
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->GetNode().GetComponent<engine::ui::CanvasGroup>()->interactable);
    // Back to the home page, where the next round's opening steps begin.
    game.TapButton("homeBtn");
    game.RunSeconds(0.6f);
    ASSERT_NE(game.Top<HomePage>(), nullptr);
  }
  // The car code refused on the theme page still works on the car page.
  CodePanel* panel = OpenCodePanel(game, false);
  ASSERT_NE(panel, nullptr);
  // A refusal on the wrong page must not mark the code as spent.
  Redeem(game, *panel, "QJ592");
  EXPECT_TRUE(game.Data().IfCodeCar());
  EXPECT_TRUE(Shown(panel->rewardPage));
}

TEST(CodePanel, WithNothingLeftToUnlockACodePays500Coins) {
  struct Case {
    const char* what;
    bool themePage;
    const char* set;
    const char* typed;
  };
  // Cars 9 and 11 and themes 6 and 8 are left locked on purpose: codes do not give them, so they
  // must not count as something left to unlock.
  const Case cases[] = {
      {"every car for coins owned", false, "cars=true,true,true,true,true,true,true,true,true,false,true,false",
       "QJ592"},
      {"every theme but the advert ones owned", true, "house=true,true,true,true,true,true,false,true,false", "QJ418"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainSceneOptions options = SameDay();
    options.sets.push_back(c.set);
    // A balance above zero tells adding the prize from overwriting the balance: 40 + 500 = 540.
    options.sets.push_back("coin=40");
    MainScene game(options);
    const PlayData before = game.Data();
    CodePanel* panel = OpenCodePanel(game, c.themePage);
    ASSERT_NE(panel, nullptr);
    Redeem(game, *panel, c.typed);

    const PlayData stored = Stored(game);
    EXPECT_EQ(stored.Coin(), 540);
    // The code is spent even though it paid in coins, so it cannot be cashed in again.
    EXPECT_EQ(c.themePage ? stored.IfCodeHouse() : stored.IfCodeCar(), true);
    EXPECT_EQ(stored.Cars(), before.Cars());
    EXPECT_EQ(stored.House(), before.House());
    EXPECT_EQ(stored.NowCar(), before.NowCar());
    EXPECT_TRUE(Shown(panel->rewardPage));
    // The reverse of an unlock: the prize view is hidden and the coin view shown.
    EXPECT_FALSE(Shown(panel->rewardPage->GetChild(1)));
    EXPECT_TRUE(Shown(panel->rewardPage->GetChild(2)));
    // The shop shows the new balance once it is on top again.
    game.TapButton("GetBtn");
    ShopPage* shop = game.Top<ShopPage>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->coinText->text, "540");
  }
}

TEST(CodePanel, TheNoticeHoldsASecondAfterTheLastRefusalThenFades) {
  MainScene game(SameDay());
  CodePanel* panel = OpenCodePanel(game, false);
  ASSERT_NE(panel, nullptr);
  Redeem(game, *panel, "NOPE");
  // Half a second into the first hold, the second refusal arrives.
  game.RunSeconds(0.5f);
  Redeem(game, *panel, "");
  // This is 0.9 s after the second refusal but 1.4 s after the first. A hold still counted from
  // the first would have run out at 1 s, and the notice would already be fading.
  game.RunSeconds(0.9f);
  EXPECT_EQ(Notice(*panel)->color.a, 1.0f) << "the second refusal starts the hold again";
  // About 1.5 s after the second refusal the hold is over and the fade is under way, so the alpha
  // lies strictly between its ends.
  game.RunSeconds(0.6f);
  const float fading = Notice(*panel)->color.a;
  EXPECT_GT(fading, 0.0f);
  EXPECT_LT(fading, 1.0f);
  // At about 2.5 s the fade has finished, and the alpha must be exactly zero.
  game.RunSeconds(1.0f);
  EXPECT_EQ(Notice(*panel)->color.a, 0.0f);
}
