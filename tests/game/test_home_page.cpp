// The in-level page in a small main scene: the daily reset and the sign-in push as the days go
// by, the level title and the house button, the shop marker, restart and skip rebuilding the
// level, the hint, the guard of the page switches, the expression faces and the lifecycle lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/image.h"
#include "engine/assets/png_codec.h"
#include "engine/core/log.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/render/camera.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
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
#include "game/core/game_manager.h"
#include "game/level/level_components.h"
#include "game/level/load_scene.h"
#include "game/pages/home_page.h"
#include "game/pages/pages_components.h"
#include "game/play/car.h"
#include "game/play/play_components.h"
#include "game/play/road_manager.h"
#include "game/ui/ui_components.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_root.h"

namespace fs = std::filesystem;
using engine::Node;

namespace {

const fs::path kRepo = UNPARK_SOURCE_DIR;

// An asset root of the shipped UI and catalogues, the level tests' car and scenery fixtures, and
// level images made here: level k holds k cars (1..6), so the car count tells which was built.
struct Assets {
  Assets() {
    static int counter = 0;
    root = fs::temp_directory_path() / ("unpark_home_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::create_directories(root / "Level");
    for (const char* shipped : {"UI", "Fonts", "Config"})
      fs::create_directory_symlink(kRepo / "assets" / shipped, root / shipped);
    for (const char* fixture : {"Car", "Scene"})
      fs::create_directory_symlink(kRepo / "tests/game/fixtures/assets" / fixture, root / fixture);
    for (int k = 1; k <= 6; ++k) WriteLevel(k);
    data = root / "data";
    fs::create_directories(data);
  }
  ~Assets() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  void WriteLevel(int cars) const {
    const int size = 10;
    std::vector<std::uint8_t> rgba(size * size * 4, 0);
    auto put = [&](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
      std::uint8_t* p = &rgba[static_cast<size_t>((y * size + x) * 4)];
      p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
    };
    for (int i = 0; i < size * size; ++i) rgba[static_cast<size_t>(i * 4 + 3)] = 255;
    for (const auto& [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
      put(x, y, 255, 255, 255);
    for (int i = 0; i < cars; ++i) {
      const int x = 1 + (i % 3) * 3, y = 1 + (i / 3) * 3;
      const auto g = static_cast<std::uint8_t>(40 * (i + 1));
      for (int dx = 0; dx < 2; ++dx)
        for (int dy = 0; dy < 2; ++dy) put(x + dx, y + dy, 0, g, 200);
    }
    const auto png = engine::EncodePng(engine::Image(size, size, std::move(rgba)));
    std::ofstream(root / "Level" / (std::to_string(cars) + ".png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  fs::path root;
  fs::path data;
};

// The main scene's parts the home page works with, on a headless platform.
struct Game {
  explicit Game(const Assets& assets, engine::LocalTime now = {2026, 1, 1, 12, 0, 0}, bool hasHost = false)
      : platform(Config(assets, now, hasHost)), eng(platform, assets.root.string()) {
    engine::SetLogQuiet(true);
    RegisterBridgeComponents();
    RegisterAudioComponents();
    RegisterUiComponents();
    RegisterPagesComponents();
    RegisterPlayComponents();
    RegisterLevelComponents();
    engine::SetLogSink([this](engine::LogLevel, std::string_view tag, std::string_view message) {
      if (tag == "ui" && message.find("HomePage>>") == 0) lifecycle.emplace_back(message);
    });
    engine::Scene& scene = eng.GetScene();
    scene.CreateNode("AndroidHelper")->AddComponent<AndroidHelper>();
    Node* camera = scene.CreateNode("Main Camera");
    camera->GetTransform().SetPosition({0.0f, 20.0f, 0.0f});
    camera->GetTransform().SetEulerAngles({90.0f, 0.0f, 0.0f});
    camera->AddComponent<engine::Camera>();
    Node* managers = scene.CreateNode("Managers");
    game = managers->AddComponent<GameManager>();
    managers->AddComponent<RoadManager>();
    Node* level = scene.CreateNode("Level");
    for (const char* name : {"Car", "Theme", "Road", "Railing", "Woman"}) scene.CreateNode(name, level);
    level->AddComponent<LoadScene>();
    Node* canvas = scene.CreateNode("Canvas");
    canvas->AddComponent<engine::ui::RectTransform>();
    canvas->AddComponent<engine::ui::Canvas>();
    canvas->AddComponent<engine::ui::CanvasScaler>();
    canvas->AddComponent<UIRoot>();
    ui = scene.CreateNode("UIManager")->AddComponent<UIManager>();
    ui->onPushRequested = [this](UIPanelType type) { pushes.push_back(type); };
  }
  ~Game() { engine::SetLogSink({}); }

  static engine::HeadlessConfig Config(const Assets& assets, engine::LocalTime now, bool hasHost) {
    engine::HeadlessConfig config;
    config.dataDirectory = assets.data.string();
    config.start = now;
    config.hasHost = hasHost;
    return config;
  }

  // The start-up: the game manager's routine builds the level and pushes the home page, whose
  // first frame runs the daily check.
  HomePage& Run() {
    eng.RunFrames(4);
    home = dynamic_cast<HomePage*>(ui->TopPanel());
    EXPECT_NE(home, nullptr);
    return *home;
  }
  PlayData& Data() { return game->data; }
  size_t Cars() const { return LoadScene::Instance->cars.size(); }
  bool Shown(const engine::ui::Button* b) const { return b->GetNode().ActiveSelf(); }
  std::vector<std::string> HostCalls() const {
    std::vector<std::string> out;
    for (const engine::HostCall& call : platform.HostCalls()) {
      std::string line = call.method;
      for (const engine::HostArg& arg : call.args) line += " " + arg.s;
      out.push_back(line);
    }
    return out;
  }

  engine::HeadlessPlatform platform;
  engine::Engine eng;
  GameManager* game = nullptr;
  UIManager* ui = nullptr;
  HomePage* home = nullptr;
  std::vector<UIPanelType> pushes;
  std::vector<std::string> lifecycle;
};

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
      if (!c.daysBefore.empty() || !c.claimed.empty()) {
        for (int day : c.claimed) data.Days()[static_cast<size_t>(day)] = true;
        for (Task& task : data.tasks) task.progress = 3, task.isGet = true;
        data.SetDaysList(c.daysBefore);
      }
      const std::vector<Task> tasksBefore(data.tasks.begin(), data.tasks.end());
      g.Run();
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
    EXPECT_EQ(again.Data().DaysList(), after);
    if (c.newDay) {
      EXPECT_EQ(again.Data().tasks[0].progress, 0);
    }
  }
}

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
    g.Data().SetCoin(g.game->GetShopMoney() + c.coinsOverPrice);
    HomePage& home = g.Run();
    Node* marker = home.shopBtn->GetNode().GetChild(0);
    EXPECT_EQ(marker->Name(), "Marker");
    EXPECT_EQ(marker->ActiveSelf(), c.shownOnEnter);
    home.OnPause();
    home.OnResume();
    EXPECT_EQ(marker->ActiveSelf(), c.shownOnResume);
  }
}

TEST_F(HomePageTest, RestartRebuildsTheSameLevelWhateverTheAdvert) {
  for (const bool hasHost : {false, true}) {
    SCOPED_TRACE(hasHost ? "host" : "no host");
    Assets assets;
    Game g(assets, {2026, 1, 1, 12, 0, 0}, hasHost);
    g.Data().SetLevel(3);
    HomePage& home = g.Run();
    const std::vector<engine::Ref<Car>> before = LoadScene::Instance->cars;
    home.reStartBtn->onClick.Invoke();
    // Rebuilt at once, without waiting for the advert; the old cars go at the frame's end.
    ASSERT_EQ(g.Cars(), 3u);
    for (const engine::Ref<Car>& car : LoadScene::Instance->cars)
      EXPECT_EQ(std::count(before.begin(), before.end(), car), 0);
    EXPECT_EQ(g.Data().Level(), 3);
    if (hasHost) {
      const auto calls = g.HostCalls();
      EXPECT_NE(std::find(calls.begin(), calls.end(), "showIntAd restart_game"), calls.end());
      g.platform.QueueHostAnswer("AdErrorCallback", "");
    }
    g.eng.RunFrames(2);
    EXPECT_EQ(g.Cars(), 3u);
    EXPECT_EQ(g.eng.GetScene().Find("Level")->Find("Car")->ChildCount(), 3);
  }
}

TEST_F(HomePageTest, SkipWithoutAHostAdvancesAtOnce) {
  Assets assets;
  Game g(assets);
  g.Data().SetLevel(4);
  HomePage& home = g.Run();
  home.skipBtn->onClick.Invoke();
  EXPECT_EQ(g.Data().Level(), 5);
  EXPECT_EQ(home.titleLevelNum->text, "关卡 5");
  EXPECT_TRUE(g.Shown(home.houseBtn));
  EXPECT_EQ(g.Cars(), 4u);  // the old list until the routine builds the next level
  g.eng.RunFrames(2);
  EXPECT_EQ(g.Cars(), 5u);
  EXPECT_EQ(Game(assets).Data().Level(), 5) << "saved";
  EXPECT_TRUE(g.platform.HostCalls().empty()) << "no statistics without a host";
}

TEST_F(HomePageTest, SkipAndHintWithAHostWaitForTheAdvert) {
  Assets assets;
  Game g(assets, {2026, 1, 1, 12, 0, 0}, true);
  g.Data().SetLevel(2);
  HomePage& home = g.Run();
  const size_t callsBefore = g.platform.HostCalls().size();
  home.skipBtn->onClick.Invoke();
  auto calls = g.HostCalls();
  EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<long>(callsBefore), calls.end()),
            (std::vector<std::string>{"showRwAd skip_video", "umengOnEvent skip 2"}));
  // Closed or failed: nothing changes, and the button can be pressed again.
  for (const char* answer : {"AdCloseCallback", "AdErrorCallback"}) g.platform.QueueHostAnswer(answer, "");
  g.eng.RunFrames(2);
  EXPECT_EQ(g.Data().Level(), 2);
  home.skipBtn->onClick.Invoke();
  g.platform.QueueHostAnswer("AdCompleteCallback", "");
  g.eng.RunFrames(3);
  EXPECT_EQ(g.Data().Level(), 3);
  EXPECT_EQ(g.Cars(), 3u);

  home.adTipBtn->onClick.Invoke();
  calls = g.HostCalls();
  EXPECT_EQ(calls[calls.size() - 2], "showRwAd point_video");
  EXPECT_EQ(calls.back(), "umengOnEvent point 3");
  EXPECT_FALSE(home.tip->ActiveSelf());
  g.platform.QueueHostAnswer("AdCompleteCallback", "");
  g.eng.Frame();
  EXPECT_TRUE(home.tip->ActiveSelf());
  // Entering or resuming the page switches the hint off.
  home.OnPause();
  home.OnResume();
  EXPECT_FALSE(home.tip->ActiveSelf());
}

TEST_F(HomePageTest, PageSwitchesOnlyWhileTheLevelIsInPlay) {
  struct Case {
    const char* name;
    bool carOnRoad;  // a car of the level is on the road, not yet passed
    bool allPassed;  // every car of the level has passed
    bool switches;
  };
  const Case cases[] = {
      {"in play", false, false, true},
      {"a car still drives to the exit", true, false, false},
      {"the level is over", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Assets assets;
    Game g(assets);
    g.Data().SetLevel(5);
    HomePage& home = g.Run();
    std::vector<engine::Ref<Car>>& cars = LoadScene::Instance->cars;
    RoadManager::Instance->cars.push_back(cars[0]);
    cars[0]->isPass = !c.carOnRoad;
    if (c.allPassed)
      for (const engine::Ref<Car>& car : cars) car->isPass = true;
    g.pushes.clear();
    home.signBtn->onClick.Invoke();
    home.shopBtn->onClick.Invoke();
    home.houseBtn->onClick.Invoke();
    const std::vector<UIPanelType> expected =
        c.switches ? std::vector<UIPanelType>{UIPanelType::SIGN_PAGE, UIPanelType::SHOP_PAGE, UIPanelType::HOUSE_PAGE}
                   : std::vector<UIPanelType>{};
    EXPECT_EQ(g.pushes, expected);
    // None of those pages is in this build: the home page stays, alone and in charge.
    EXPECT_EQ(g.ui->mPanelStack, std::vector<BasePanel*>{&home});
    EXPECT_TRUE(home.GetNode().ActiveSelf());
    EXPECT_TRUE(g.game->mainCamera->GetNode().ActiveSelf());
  }
}

TEST_F(HomePageTest, ExpressionFaces) {
  Assets assets;
  Game g(assets);
  HomePage& home = g.Run();
  Car* car = LoadScene::Instance->cars[0].Get();
  const int faces = home.imgTrans->ChildCount();
  ASSERT_GE(faces, 2);
  home.ShowExpressionImg(true, car, {});
  home.ShowExpressionImg(false, car, {});
  Node* good = home.imgTrans->GetChild(0);
  Node* bad = home.imgTrans->GetChild(1);
  EXPECT_TRUE(good->ActiveSelf() && bad->ActiveSelf()) << "two requests, two pictures";
  const std::string goodSprite = good->GetComponent<engine::ui::Image>()->sprite;
  const std::string badSprite = bad->GetComponent<engine::ui::Image>()->sprite;
  EXPECT_EQ(goodSprite.rfind("Img/Good/", 0), 0u) << goodSprite;
  EXPECT_EQ(badSprite.rfind("Img/Bad/", 0), 0u) << badSprite;
  const int goodN = std::stoi(goodSprite.substr(9)), badN = std::stoi(badSprite.substr(8));
  EXPECT_TRUE(goodN >= 1 && goodN <= 5 && badN >= 1 && badN <= 8);

  // Placed over the car: the canvas point of the car's screen position.
  const engine::Vec3 screen = g.eng.MainCamera()->WorldToScreenPoint(car->GetTransform().Position());
  const engine::Vec2 size = UIRoot::Instance->Size();
  const engine::Vec2 at = good->GetComponent<engine::ui::RectTransform>()->AnchoredPosition();
  EXPECT_NEAR(at.x, (screen.x - 540.0f) * size.x / 1080.0f, 0.01f);
  EXPECT_NEAR(at.y, (screen.y - 960.0f) * size.y / 1920.0f, 0.01f);

  // Every picture busy: the request is ignored. Half a second later they are free again.
  for (int i = 2; i < faces + 1; ++i) home.ShowExpressionImg(false, car, {});
  for (int i = 0; i < faces; ++i) EXPECT_TRUE(home.imgTrans->GetChild(i)->ActiveSelf());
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
  for (const engine::ui::Button* button :
       {home.reStartBtn, home.adTipBtn, home.skipBtn, home.signBtn, home.shopBtn, home.houseBtn})
    EXPECT_EQ(button->onClick.ListenerCount(), 2) << button->GetNode().Name();
}

TEST_F(HomePageTest, LifecycleLinesAndFlags) {
  Assets assets;
  Game g(assets);
  HomePage& home = g.Run();
  auto* group = home.GetNode().GetComponent<engine::ui::CanvasGroup>();
  home.OnPause();
  EXPECT_FALSE(group->interactable);
  home.OnResume();
  EXPECT_TRUE(group->interactable);
  home.OnExit();
  EXPECT_FALSE(home.GetNode().ActiveSelf() || group->interactable);
  EXPECT_EQ(g.lifecycle, (std::vector<std::string>{"HomePage>>Enter", "HomePage>>Pause", "HomePage>>Enter",
                                                   "HomePage>>Resume", "HomePage>>Exit"}));
}

TEST_F(HomePageTest, TheShippedLayoutAndCatalogueLoadCleanly) {
  engine::HeadlessPlatform platform;
  engine::Engine eng(platform, (kRepo / "assets").string());
  engine::SetLogQuiet(true);
  RegisterUiComponents();
  RegisterPagesComponents();
  const auto catalogue = eng.Assets().LoadJson(UIManager::kCatalogPath);
  ASSERT_TRUE(catalogue);
  std::vector<std::string> problems;
  const UIPanelTypeJson read = ReadUIPanelTypeJson(*catalogue, problems);
  EXPECT_TRUE(problems.empty());
  for (const UIPanelInformation& info : read.infoList) {
    SCOPED_TRACE(info.path);
    Node* panel = engine::Instantiate(eng, "UI/" + info.path);
    EXPECT_NE(panel->GetComponent<BasePanel>(), nullptr);
    EXPECT_NE(panel->GetComponent<engine::ui::CanvasGroup>(), nullptr);
    for (engine::ui::Image* image : panel->GetComponentsInChildren<engine::ui::Image>(true)) {
      if (image->sprite.empty()) continue;
      EXPECT_TRUE(eng.Assets().Exists(image->sprite, engine::AssetKind::Image)) << image->sprite;
    }
  }
  EXPECT_EQ(eng.Assets().ErrorCount(), 0) << eng.Assets().LastError();
  EXPECT_EQ(eng.Assets().WarningCount(), 0) << eng.Assets().LastWarning();

  auto* home = engine::Instantiate(eng, "UI/HomePage")->GetComponent<HomePage>();
  ASSERT_NE(home, nullptr);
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
  for (const engine::ui::Image* face : faces) EXPECT_FALSE(face->GetNode().ActiveSelf());
}
