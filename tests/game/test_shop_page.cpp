// The shop in the real main scene: buying every car at random for coins with its animation, the
// price rule it shares with the home page's marker, choosing only owned cards and seeing the
// choice on the lot, the adverts, the seventh sign-in day's free car, every button pressed once,
// unlocks that are on disk the moment they are granted, and the header over the in-level page.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/runtime/scene_loading.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/data/save_records.h"
#include "game/pages/home_page.h"
#include "game/pages/scroll_view_tool.h"
#include "game/pages/shop_page.h"
#include "game/pages/sign_page.h"
#include "tests/support/main_scene.h"

namespace {

using engine::Node;

// Two cars of length 2; the sign-in calendar has today already, so the home page is on top.
MainSceneOptions Options(std::vector<std::string> sets = {}) {
  // The caller's settings come first and the calendar entry is appended last, so a caller can pass
  // any number of settings and still gets a filled calendar.
  MainSceneOptions options;
  options.levelImage = LevelPicture({"#......#", ".AA..BB.", ".AA..BB.", "#......#"});
  options.sets = std::move(sets);
  options.sets.push_back("daysList=1/1");
  return options;
}

// Whole-car and whole-theme flags for --set.
std::string Flags(int count, std::set<int> owned) {
  // Flags(4, {0, 3}) gives "1,0,0,1": position i is the flag of card i. An owned index of count or
  // more leaves no trace in the result.
  std::string out;
  for (int i = 0; i < count; ++i) out += std::string(i ? "," : "") + (owned.count(i) ? "1" : "0");
  return out;
}

// Opens the shop by its real button on the home page, so the home page must be on top. The result
// is null if another page ends up there. The check is an EXPECT because an ASSERT can't be used in
// a function that returns a value, so callers assert the pointer themselves.
ShopPage* OpenShop(MainScene& game) {
  game.TapButton("shopBtn");
  game.RunSeconds(0.6f);  // the scale-in
  ShopPage* shop = game.Top<ShopPage>();
  EXPECT_NE(shop, nullptr) << "the shop did not open";
  return shop;
}

// Presses and releases the centre of a node's rect, as a finger would.
void TapNode(MainScene& game, const Node* node) {
  // A null node and a node without a rect end in the same failure. That failure leaves only this
  // helper; the calling test runs on.
  const auto* rect = node ? node->GetComponent<engine::ui::RectTransform>() : nullptr;
  ASSERT_NE(rect, nullptr);
  game.Tap(rect->ScreenBounds().Center());
}

// A drag across the scroll view, dx pixels in steps, then its glide.
void Drag(MainScene& game, ShopPage& shop, float dx) {
  // A negative dx pulls the content left, towards the themes. With dx = -200 the moves land at
  // -50, -100, -150 and -200 from the press, so the view sees a drag in progress and not one jump.
  Node* view = shop.GetNode().Find("Scroll View");
  const engine::Vec2 at = view->GetComponent<engine::ui::RectTransform>()->ScreenBounds().Center();
  game.Press(at);
  for (int k = 1; k <= 4; ++k) game.Move(at + engine::Vec2(dx * static_cast<float>(k) / 4.0f, 0.0f));
  game.Release(at + engine::Vec2(dx, 0.0f));
  game.RunSeconds(1.0f);
}

// The cards stand in index order under their parents, so m is also the index into Cars() or
// House() in the save.
Node* CarCard(ShopPage& shop, int m) { return shop.carsParent->GetChild(m); }
Node* ThemeCard(ShopPage& shop, int m) { return shop.themeParent->GetChild(m); }
bool Shown(const Node* node) { return node && node->ActiveSelf(); }
std::string PriceText(ShopPage& shop) {
  return shop.buyBtn->GetNode().Find("PriceRow/Price")->GetComponent<engine::ui::Text>()->text;
}
// A card's children are found by position: 0 shows on the card in use, 1 on an owned card not in
// use, 2 is the select button, 3 the cover and 4 the highlight. Reordering them in the scene
// breaks these helpers.
engine::ui::Button* CoverButton(Node* card) { return card->GetChild(3)->GetComponent<engine::ui::Button>(); }
engine::ui::Button* SelectButton(Node* card) { return card->GetChild(2)->GetComponent<engine::ui::Button>(); }

// The car cards whose highlight (child 4) is on.
std::vector<Node*> Lit(ShopPage& shop) {
  // The result is in card order, so a comparison with a one-element vector checks both which card
  // is lit and that no other is.
  std::vector<Node*> out;
  for (int m = 0; m < PlayData::kCarCount; ++m)
    if (Shown(CarCard(shop, m)->GetChild(4))) out.push_back(CarCard(shop, m));
  return out;
}

// Reads the save through a new store on the game's data directory, so the result is what has been
// written out, not what the running game holds in memory. The house record is loaded only because
// the call needs a place for it.
PlayData Stored(const MainScene& game) {
  SaveStore store(game.DataDir());
  PlayData data;
  HouseData house;
  SaveRecords::LoadOrCreate(store, data, house);
  return data;
}

// Loads the scene again in the same engine and data directory, as a new launch after a quit would.
// Pages have to be fetched again afterwards.
void Restart(MainScene& game) {
  ASSERT_TRUE(engine::LoadSceneFile(game.Engine(), kMainScenePath));
  game.StartUp();
}

// Counts the calls whose first argument is the given string. The test for empty arguments has to
// come before args[0] is read.
int HostCalls(MainScene& game, const std::string& method, const std::string& arg) {
  int n = 0;
  for (const engine::HostCall& call : game.Platform().HostCalls())
    n += call.method == method && !call.args.empty() && call.args[0].s == arg;
  return n;
}

// The answer is only queued at first; the frame that follows lets the game take it up, so callers
// can check its effect right away.
void Answer(MainScene& game, const char* answer) {
  game.Platform().QueueHostAnswer(answer, "");
  game.RunFrames(1);
}

// The model names the lot's cars wear: each car's body holder's live model.
std::set<std::string> CarModels(MainScene& game) {
  // Being a set, the result has one name when both cars wear the same skin. Models waiting to be
  // destroyed are still children of the holder for a while and would otherwise report the old skin
  // too.
  std::set<std::string> out;
  for (Car* car : game.Cars())
    for (const auto& model : car->GetNode().GetChild(0)->Children())
      if (!model->IsDestroyPending()) out.insert(model->Name());
  return out;
}

std::set<std::string> ThemePieces(MainScene& game) {
  std::set<std::string> out;
  for (const auto& piece : game.Level().GetNode().Find("Theme")->Children())
    if (!piece->IsDestroyPending()) out.insert(piece->Name());
  return out;
}

}  // namespace

// Car 0 is owned from the start and cars 9 and 11 come from adverts, which leaves cars 1 to 8 and
// 10 for coins. The rounds build on each other: each starts with one card fewer and a price 50
// higher.
TEST(ShopPage, BuysEveryCarAtRandomUntilNoneIsLeft) {
  // Exactly the nine cars' prices, 500 + 550 + ... + 900: the last purchase leaves 0.
  MainScene game(Options({"coin=6300"}));
  ShopPage* shop = OpenShop(game);
  ASSERT_NE(shop, nullptr);
  std::set<int> won;
  for (int k = 0; k < 9; ++k) {
    SCOPED_TRACE("purchase " + std::to_string(k + 1));
    // Price, coins and the list of cards are taken before the press, because the purchase changes
    // them. The list is a copy, so it still holds the card about to be won.
    const int price = game.Game().GetShopMoney();
    EXPECT_EQ(price, 500 + 50 * k);
    EXPECT_EQ(PriceText(*shop), std::to_string(price));
    ASSERT_TRUE(shop->buyBtn->interactable);
    const int coin = game.Data().Coin();
    const std::vector<Node*> cards = shop->carsList;
    ASSERT_EQ(cards.size(), static_cast<size_t>(9 - k));

    game.TapButton("buyBtn");
    // The winner is settled and in use as soon as the button is pressed; the flicker afterwards
    // only leads up to it.
    const int car = game.Data().NowCar();
    EXPECT_TRUE(won.insert(car).second) << "car " << car << " won twice";
    EXPECT_NE(std::find(cards.begin(), cards.end(), CarCard(*shop, car)), cards.end()) << "not a car coins can win";
    EXPECT_EQ(game.Data().Coin(), coin - price);
    const PlayData stored = Stored(game);  // before any animation shows it
    EXPECT_TRUE(stored.Cars()[static_cast<size_t>(car)]);
    EXPECT_EQ(stored.Coin(), coin - price);
    EXPECT_EQ(stored.NowCar(), car);
    EXPECT_TRUE(Shown(shop->mask));

    // The flicker: one card lit at a time, among the cards that could be won, never the same
    // card twice in a row.
    std::vector<Node*> steps;
    // Frames without a lit card are skipped, and a card lit for several frames in a row is noted
    // once, so steps holds the changes and not the frames.
    for (int f = 0; f < 198; ++f) {
      game.RunFrames(1);
      const std::vector<Node*> lit = Lit(*shop);
      ASSERT_LE(lit.size(), 1u);
      if (lit.empty()) continue;
      EXPECT_NE(std::find(cards.begin(), cards.end(), lit[0]), cards.end());
      if (steps.empty() || steps.back() != lit[0]) steps.push_back(lit[0]);
    }
    // Two neighbouring steps on the same card would have merged into one entry, so a count of 15
    // also proves that no card was lit twice running. With a single card left every step merges,
    // hence 1.
    EXPECT_EQ(steps.size(), cards.size() == 1 ? 1u : 15u);

    game.RunSeconds(0.45f);  // the last second: the car won alone is lit
    EXPECT_EQ(Lit(*shop), std::vector<Node*>{CarCard(*shop, car)});
    game.RunSeconds(0.6f);
    EXPECT_FALSE(Shown(shop->mask));
    EXPECT_TRUE(Lit(*shop).empty());
    EXPECT_TRUE(Shown(CarCard(*shop, car)->GetChild(0))) << "the car won is the one in use";
    // The won card has left the list of cards still to win, which is why the next round expects 9
    // - k of them.
    EXPECT_EQ(std::count(shop->carsList.begin(), shop->carsList.end(), CarCard(*shop, car)), 0);
  }
  EXPECT_EQ(game.Data().Coin(), 0);
  EXPECT_TRUE(shop->carsList.empty());
  EXPECT_FALSE(shop->buyBtn->interactable);

  // A buy that still gets through costs nothing and starts nothing.
  game.Data().SetCoin(5000);
  // With 5000 coins the price of 950 is no obstacle, so it is the empty list that must stop the
  // purchase. Calling Buy directly passes by the disabled button.
  const int now = game.Data().NowCar();
  shop->Buy();
  EXPECT_EQ(game.Data().Coin(), 5000);
  EXPECT_EQ(game.Data().NowCar(), now);
  EXPECT_FALSE(Shown(shop->mask));
  EXPECT_FALSE(game.Data().Cars()[9] || game.Data().Cars()[11]) << "advert cars are never sold";
}

// The price is 500 plus 50 for each owned car after the first, however it was gained: ten owned
// cars give 500 + 9 * 50 = 950.
TEST(ShopPage, BuyButtonAndHomeMarkerFollowOneRule) {
  struct Case {
    const char* what;
    std::set<int> cars;
    int price;
    // Added to the price to get the starting coins: 500 with -1 starts the game with 499.
    int coinsOverPrice;
    // Differs from being able to pay in the last case: 5950 coins cover the price of 950, but no
    // car is left to win.
    bool canBuy;
  };
  const Case cases[] = {
      {"one coin short", {0}, 500, -1, false},
      {"exactly the price", {0}, 500, 0, true},
      {"an advert car owned adds 50", {0, 9}, 550, 0, true},
      {"every car coins can win owned", {0, 1, 2, 3, 4, 5, 6, 7, 8, 10}, 950, 5000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainScene game(Options({"cars=" + Flags(12, c.cars), "coin=" + std::to_string(c.price + c.coinsOverPrice)}));
    // Read before the shop opens, while the home page is still the top page; Top would not find it
    // afterwards.
    Node* marker = game.Top<HomePage>()->shopBtn->GetNode().GetChild(0);
    // The marker and CanAfford look at the coins alone, so both stay on in the last case although
    // the buy button is disabled.
    const bool afford = c.coinsOverPrice >= 0;
    EXPECT_EQ(Shown(marker), afford);
    ShopPage* shop = OpenShop(game);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(PriceText(*shop), std::to_string(c.price));
    EXPECT_EQ(shop->buyBtn->interactable, c.canBuy);
    EXPECT_EQ(ShopPage::CanAfford(game.Data()), afford);
  }
}

TEST(ShopPage, OnlyOwnedCardsAreChosenAndTheLotShowsTheChoice) {
  MainSceneOptions options = Options({"cars=" + Flags(12, {0, 3}), "house=" + Flags(9, {0, 2})});
  // File numbers start at 1 and indices at 0: car 3 takes its model from Car/4 and theme 2 its
  // pieces from Scene/3. The names given here are what CarModels and ThemePieces find on the lot.
  options.files["Car/4/2x2.json"] = R"({"name": "Skin4_2x2"})";
  for (int k = 1; k <= 3; ++k)
    options.files["Scene/3/map_3/" + std::to_string(k) + ".json"] =
        R"({"name": "Theme3_)" + std::to_string(k) + R"("})";
  MainScene game(options);
  ShopPage* shop = OpenShop(game);
  ASSERT_NE(shop, nullptr);

  TapNode(game, CarCard(*shop, 3)->GetChild(2));
  EXPECT_EQ(game.Data().NowCar(), 3);
  EXPECT_EQ(Stored(game).NowCar(), 3);
  EXPECT_TRUE(Shown(CarCard(*shop, 3)->GetChild(0)));
  EXPECT_TRUE(Shown(CarCard(*shop, 0)->GetChild(1)));
  EXPECT_EQ(CarModels(game), std::set<std::string>{"Skin4_2x2"}) << "both cars wear skin 3 at once";

  // Not owned: the cover takes the press, and a press that reaches the button is refused.
  TapNode(game, CarCard(*shop, 5)->GetChild(2));
  SelectButton(CarCard(*shop, 5))->onClick.Invoke();
  EXPECT_EQ(game.Data().NowCar(), 3);
  EXPECT_EQ(Stored(game).NowCar(), 3);

  // The theme cards lie on the second page. TapNode presses a point on the screen, so that page
  // has to be turned to first.
  Drag(game, *shop, -200.0f);
  ASSERT_FLOAT_EQ(shop->scrollViewTool->targetPos, 1.0f);
  TapNode(game, ThemeCard(*shop, 2)->GetChild(2));
  game.RunFrames(1);
  EXPECT_EQ(game.Data().NowHouse(), 2);
  EXPECT_EQ(Stored(game).NowHouse(), 2);
  EXPECT_TRUE(Shown(ThemeCard(*shop, 2)->GetChild(0)));
  EXPECT_EQ(ThemePieces(game), (std::set<std::string>{"Theme3_1", "Theme3_2", "Theme3_3"}));

  // Theme 4 is refused by both ways in, just as car 5 was, and the choice stays at 2 in memory and
  // on disk.
  TapNode(game, ThemeCard(*shop, 4)->GetChild(2));
  SelectButton(ThemeCard(*shop, 4))->onClick.Invoke();
  EXPECT_EQ(game.Data().NowHouse(), 2);
  EXPECT_EQ(Stored(game).NowHouse(), 2);
}

// The steps share one shop, and each starts on the page the last one left: cars to themes, back to
// cars, then themes again. The order matters, since a step that began on its own target page would
// prove nothing.
TEST(ShopPage, ScrollTurnsToThePageOfTheDragsDirection) {
  MainScene game(Options());
  ShopPage* shop = OpenShop(game);
  ASSERT_NE(shop, nullptr);
  auto* title = shop->GetNode().Find("Title")->GetComponent<engine::ui::Text>();
  Node* dots = shop->GetNode().Find("dotToggles");
  struct Step {
    const char* what;
    // The last entry is also where the finger lifts. In the third step that is the starting point,
    // so the turn can't come from the distance between press and release.
    std::vector<float> moves;  // pixels from the press, in order
    int page;
  };
  const Step steps[] = {
      {"left: the themes", {-60.0f, -200.0f}, 1},
      {"right: the cars", {60.0f, 200.0f}, 0},
      {"there and back to the start: the themes", {-80.0f, 0.0f}, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const engine::Vec2 at =
        shop->GetNode().Find("Scroll View")->GetComponent<engine::ui::RectTransform>()->ScreenBounds().Center();
    game.Press(at);
    for (const float dx : s.moves) game.Move(at + engine::Vec2(dx, 0.0f));
    game.Release(at + engine::Vec2(s.moves.back(), 0.0f));
    game.RunSeconds(1.5f);
    // The target is set to the page exactly, while the view glides there and only needs to be
    // within 0.01 of it.
    EXPECT_FLOAT_EQ(shop->scrollViewTool->targetPos, static_cast<float>(s.page));
    EXPECT_NEAR(shop->scrollViewTool->scrollRect->HorizontalNormalizedPosition(), s.page, 0.01f);
    EXPECT_EQ(title->text, s.page == 0 ? "皮肤" : "环境");
    // Coins, buying and the coin advert belong to the cars alone, so the coin box and both buttons
    // are hidden on the themes page.
    EXPECT_EQ(Shown(shop->coinText->GetNode().Parent()), s.page == 0);
    EXPECT_EQ(Shown(&shop->buyBtn->GetNode()), s.page == 0);
    EXPECT_EQ(Shown(&shop->ADBtn->GetNode()), s.page == 0);
    EXPECT_EQ(dots->GetChild(0)->GetComponent<engine::ui::Toggle>()->IsOn(), s.page == 0);
    EXPECT_EQ(dots->GetChild(1)->GetComponent<engine::ui::Toggle>()->IsOn(), s.page == 1);
  }
  // Entered again, the shop opens on the cars.
  game.TapButton("homeBtn");
  game.RunSeconds(0.6f);
  ASSERT_NE(OpenShop(game), nullptr);
  // The page object is kept and entered again, so the old pointer still holds. The last step left
  // it on the themes, which makes a return to 0 a real reset.
  EXPECT_FLOAT_EQ(shop->scrollViewTool->targetPos, 0.0f);
  EXPECT_EQ(title->text, "皮肤");
}

TEST(ShopPage, AdvertsGrantOncePerWatchedAdvert) {
  struct Case {
    const char* what;
    const char* id;
    bool themePage;
    std::function<Node*(ShopPage&)> button;  // the node tapped
    // True once the reward is in the given save; for a car or theme it must also be the one in
    // use. The same check runs on the data in memory and on disk.
    std::function<bool(const PlayData&)> granted;
  };
  const Case cases[] = {
      {"car 9", "shop_skin_video", false, [](ShopPage& s) { return CarCard(s, 9)->GetChild(3); },
       [](const PlayData& d) { return d.Cars()[9] && d.NowCar() == 9; }},
      {"theme 8", "shop_skin_video", true, [](ShopPage& s) { return ThemeCard(s, 8)->GetChild(3); },
       [](const PlayData& d) { return d.House()[8] && d.NowHouse() == 8; }},
      {"250 coins", "shop_gold_video", false, [](ShopPage& s) { return &s.ADBtn->GetNode(); },
       [](const PlayData& d) { return d.Coin() == 250; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainSceneOptions options = Options();
    // With a host, a reward waits for the host's answer. Tests that leave this unset get the
    // reward within the press itself.
    options.hasHost = true;
    MainScene game(options);
    ShopPage* shop = OpenShop(game);
    ASSERT_NE(shop, nullptr);
    if (c.themePage) Drag(game, *shop, -200.0f);

    TapNode(game, c.button(*shop));
    EXPECT_EQ(HostCalls(game, "showRwAd", c.id), 1);
    for (const char* early : {"AdCloseCallback", "AdErrorCallback"}) Answer(game, early);
    EXPECT_FALSE(c.granted(game.Data())) << "closed or failed: nothing";

    // The first request ended without a reward, so it takes a new tap before a completed advert
    // can grant anything.
    TapNode(game, c.button(*shop));
    Answer(game, "AdCompleteCallback");
    EXPECT_TRUE(c.granted(game.Data()));
    EXPECT_TRUE(c.granted(Stored(game)));
    // Only a car raises the price: with cars 0 and 9 owned it is 550, while a theme or coins leave
    // it at 500. Making one side a std::string compares the text and not two pointers.
    EXPECT_EQ(PriceText(*shop), c.what == std::string("car 9") ? "550" : "500");

    // Back to the first choices; a second answer for the same advert changes nothing.
    SelectButton(CarCard(*shop, 0))->onClick.Invoke();
    SelectButton(ThemeCard(*shop, 0))->onClick.Invoke();
    // A copy taken after the first choices are restored. A second grant would select car 9 or
    // theme 8 again, or raise 250 coins to 500, and so differ from it.
    const PlayData before = game.Data();
    Answer(game, "AdCompleteCallback");
    EXPECT_EQ(game.Data(), before);
  }
}

TEST(ShopPage, SeventhSignInDayGivesOneFreeCarWhileOneIsLeft) {
  struct Case {
    const char* what;
    std::set<int> cars;
    bool given;
  };
  const Case cases[] = {
      {"cars left", {0}, true},
      {"every car coins can win owned", {0, 1, 2, 3, 4, 5, 6, 7, 8, 10}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainScene game(Options({"cars=" + Flags(12, c.cars), "coin=700"}));
    // A copy, so it keeps the cars as they were before the page opened and gave one away.
    const auto owned = game.Data().Cars();
    // As the calendar's seventh day opens it.
    SignPage::signNum = ShopPage::kFreeCarSignDay;
    game.Ui().PushPanel(UIPanelType::SHOP_PAGE);
    // The day is a static value that the shop looks at when it opens. Putting it back keeps later
    // openings, in this test and others, from counting as the seventh day.
    SignPage::signNum = -1;
    ShopPage* shop = game.Top<ShopPage>();
    ASSERT_NE(shop, nullptr);
    const auto& cars = game.Data().Cars();
    // The difference in owned cars is 2 - 1 = 1 when a car is given and 10 - 10 = 0 when none is
    // left.
    EXPECT_EQ(std::count(cars.begin(), cars.end(), true) - std::count(owned.begin(), owned.end(), true),
              c.given ? 1 : 0);
    // 700 coins would cover the first case's price of 500, so an unchanged sum shows that nothing
    // was charged.
    EXPECT_EQ(game.Data().Coin(), 700) << "free";
    EXPECT_EQ(Shown(shop->mask), c.given);
    game.RunSeconds(4.1f);
    EXPECT_FALSE(Shown(shop->mask));
    EXPECT_TRUE(Shown(CarCard(*shop, game.Data().NowCar())->GetChild(0)));
  }
}

TEST(ShopPage, EveryButtonPressedOncePushesOnlyListedPanels) {
  MainScene game(Options({"coin=100000"}));
  std::vector<UIPanelType> pushes;
  game.Ui().onPushRequested = [&pushes](UIPanelType type) { pushes.push_back(type); };
  ShopPage* shop = OpenShop(game);
  ASSERT_NE(shop, nullptr);
  const std::vector<engine::ui::Button*> buttons = shop->GetNode().GetComponentsInChildren<engine::ui::Button>(true);
  // Four buttons on the page itself, a select button on each of the 12 cars and 9 themes, and
  // covers that are buttons on the advert cars 9 and 11 and the advert themes 6 and 8: 29 in all.
  EXPECT_EQ(buttons.size(), 4u + 12u + 2u + 9u + 2u);
  for (engine::ui::Button* button : buttons) {
    SCOPED_TRACE(button->GetNode().Name() + " under " + button->GetNode().Parent()->Name());
    // Invoking the handler directly also reaches buttons that are covered or on the other page, so
    // select buttons of cards not owned are pressed too.
    button->onClick.Invoke();
    game.RunSeconds(0.6f);                         // a fade ends
    if (Shown(shop->mask)) game.RunSeconds(3.6f);  // and the random unlock
    // Back to the shop from wherever the press led.
    if (!game.Top<ShopPage>() && game.Ui().mPanelStack.size() > 1) game.Ui().BackToLastPanel();
    // The home button leads here, and going back from another panel may as well. The shop is
    // opened again so that the next button starts from the same place.
    if (game.Top<HomePage>()) {
      ASSERT_NE(OpenShop(game), nullptr);
    }
    ASSERT_EQ(game.Top<ShopPage>(), shop);
    EXPECT_FALSE(Shown(shop->mask));
    const PlayData& data = game.Data();
    // What must hold after any press: coins never below zero, and the car and theme in use both
    // owned.
    EXPECT_GE(data.Coin(), 0);
    EXPECT_TRUE(data.Cars()[static_cast<size_t>(data.NowCar())]);
    EXPECT_TRUE(data.House()[static_cast<size_t>(data.NowHouse())]);
  }
  for (const UIPanelType type : pushes)
    EXPECT_EQ(game.Ui().mPanelPathDictionary.count(type), 1u) << UIPanelTypeName(type) << " is not in the catalogue";
  // Proves that the presses did open a panel; with an empty list the loop above would pass without
  // checking anything.
  EXPECT_NE(std::find(pushes.begin(), pushes.end(), UIPanelType::CODE_PANEL), pushes.end());
}

TEST(ShopPage, UnlocksAreOnDiskTheMomentTheyAreGranted) {
  struct Case {
    const char* what;
    std::function<void(MainScene&, ShopPage&)> act;
  };
  const Case cases[] = {
      {"bought, quit during the animation", [](MainScene& g, ShopPage&) { g.TapButton("buyBtn"); }},
      {"advert car 11", [](MainScene&, ShopPage& s) { CoverButton(CarCard(s, 11))->onClick.Invoke(); }},
      {"advert theme 6", [](MainScene&, ShopPage& s) { CoverButton(ThemeCard(s, 6))->onClick.Invoke(); }},
      {"coin advert", [](MainScene& g, ShopPage&) { g.TapButton("ADBtn"); }},
      {"seventh sign-in day",
       [](MainScene& g, ShopPage&) {
         // The shop is already open, so it is left first: the free car is given when the page is
         // entered with the day set.
         g.TapButton("homeBtn");
         g.RunSeconds(0.6f);
         SignPage::signNum = ShopPage::kFreeCarSignDay;
         g.Ui().PushPanel(UIPanelType::SHOP_PAGE);
         SignPage::signNum = -1;
       }},
  };
  // What the shop grants, field by field.
  const auto owned = [](const PlayData& d) {
    // make_tuple copies the values, so a snapshot doesn't follow later changes and can be compared
    // across a purchase or a restart.
    return std::make_tuple(d.Cars(), d.House(), d.Coin(), d.NowCar(), d.NowHouse());
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Enough for one car at 500, which leaves 100.
    MainScene game(Options({"coin=600"}));
    ShopPage* shop = OpenShop(game);
    ASSERT_NE(shop, nullptr);
    const auto before = owned(game.Data());
    c.act(game, *shop);
    const auto granted = owned(game.Data());
    EXPECT_NE(granted, before) << "nothing was granted";
    EXPECT_EQ(owned(Stored(game)), granted);

    Restart(game);  // at once: the animation, if any, never finished
    EXPECT_EQ(owned(game.Data()), granted);
    shop = OpenShop(game);
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(Shown(shop->mask));
    EXPECT_TRUE(Shown(CarCard(*shop, game.Data().NowCar())->GetChild(0)));
  }
}

TEST(ShopPage, AnAnimationCutShortOrCrossedByAnAdvertStillEndsRight) {
  {
    SCOPED_TRACE("left during the animation, as the back key does");
    // Pays for two cars: the first costs 500 and leaves 600, which still covers the next price of
    // 550. That is why the buy button must be enabled again at the end.
    MainScene game(Options({"coin=1100"}));
    ShopPage* shop = OpenShop(game);
    ASSERT_NE(shop, nullptr);
    game.TapButton("buyBtn");
    game.RunSeconds(1.0f);
    ASSERT_TRUE(game.Ui().BackToLastPanel());
    // Longer than the whole animation, so any part of it still running after the page was left has
    // had time to show its effect.
    game.RunSeconds(5.0f);
    ASSERT_EQ(OpenShop(game), shop);
    EXPECT_FALSE(Shown(shop->mask)) << "the page would take no press again";
    EXPECT_TRUE(Lit(*shop).empty());
    EXPECT_TRUE(shop->buyBtn->interactable);
    EXPECT_TRUE(Shown(CarCard(*shop, game.Data().NowCar())->GetChild(0)));
  }
  {
    SCOPED_TRACE("an advert car answered during the animation");
    MainSceneOptions options = Options({"coin=600"});
    options.hasHost = true;
    MainScene game(options);
    ShopPage* shop = OpenShop(game);
    ASSERT_NE(shop, nullptr);
    TapNode(game, CarCard(*shop, 9)->GetChild(3));  // the advert is still playing
    // Comes after the advert's tap because the mask shown by a purchase takes the presses on the
    // page.
    game.TapButton("buyBtn");
    // Noted before the advert answers, since that grant puts car 9 in use and NowCar would no
    // longer name the purchase.
    const int bought = game.Data().NowCar();
    game.RunSeconds(1.0f);
    Answer(game, "AdCompleteCallback");
    EXPECT_TRUE(game.Data().Cars()[9]);
    // With the second before it, this comes to just over 3.75 seconds after the purchase, within
    // the stretch where only the winner is lit.
    game.RunSeconds(2.75f);
    EXPECT_EQ(Lit(*shop), std::vector<Node*>{CarCard(*shop, bought)}) << "the car bought is the one shown won";
    game.RunSeconds(0.6f);
    EXPECT_FALSE(Shown(shop->mask));
    EXPECT_TRUE(game.Data().Cars()[static_cast<size_t>(bought)]);
    EXPECT_EQ(std::count(shop->carsList.begin(), shop->carsList.end(), CarCard(*shop, bought)), 0);
    EXPECT_EQ(std::count(shop->carsList.begin(), shop->carsList.end(), CarCard(*shop, 9)), 0);
  }
}

namespace {

bool Inside(const engine::ui::UiRect& inner, const engine::ui::UiRect& outer) {
  // Half a pixel of slack on each side absorbs rounding in the layout: with the outer edge at 10,
  // an inner edge at 9.6 counts as inside and one at 9.4 does not.
  constexpr float kPixel = 0.5f;
  return inner.min.x >= outer.min.x - kPixel && inner.min.y >= outer.min.y - kPixel &&
         inner.Max().x <= outer.Max().x + kPixel && inner.Max().y <= outer.Max().y + kPixel;
}

engine::ui::UiRect Bounds(const Node* node) {
  const auto* rect = node ? node->GetComponent<engine::ui::RectTransform>() : nullptr;
  // A missing node is recorded as a failure and an empty rect is returned, so the remaining names
  // are still checked.
  EXPECT_NE(rect, nullptr);
  return rect ? rect->ScreenBounds() : engine::ui::UiRect{};
}

}  // namespace

// The shop's header lies over the in-level page's top row on tall and less tall phones alike:
// an opaque bar holding the row (level title, restart and sign-in buttons) and the shop's own
// buttons and coin box, so nothing of the row beneath shows through or beside them.
TEST(ShopPage, HeaderHidesTheRowBeneathItWhole) {
  for (const engine::Vec2 screen : {engine::Vec2(1080.0f, 1920.0f), engine::Vec2(780.0f, 1688.0f)}) {
    SCOPED_TRACE(std::to_string(screen.x) + " x " + std::to_string(screen.y));
    MainSceneOptions options = Options();
    options.screenSize = screen;
    MainScene game(options);
    ShopPage* shop = OpenShop(game);
    ASSERT_NE(shop, nullptr);
    const Node* bar = shop->GetNode().Find("TopBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetComponent<engine::ui::Image>()->color.a, 1.0f) << "an opaque bar";
    const engine::ui::UiRect covered = Bounds(bar);
    // The home page stays at the bottom of the stack while the shop lies over it, so its rects can
    // still be measured.
    const Node& home = game.Ui().mPanelStack.front()->GetNode();
    for (const char* name : {"TitleBack", "reStartBtn", "signBtn"})
      EXPECT_TRUE(Inside(Bounds(home.Find(name)), covered)) << "the home page's " << name << " shows below the bar";
    for (const char* name : {"homeBtn", "CoinBox", "codeBtn"})
      EXPECT_TRUE(Inside(Bounds(shop->GetNode().Find(name)), covered)) << "the shop's " << name << " leaves the bar";
  }
}
