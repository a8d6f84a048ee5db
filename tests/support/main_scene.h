#pragma once
// The game's real main scene for a test: a fresh data directory, a headless platform, silent
// sound, an engine over the asset roots <temp>:tests/game/fixtures/assets:assets (first wins),
// and "Scenes/Main" started the way the game and its headless driver start it.
//
//   MainScene game;                          // scene loaded, start-up run: level built, home page on top
//   game.Flick(0, kUp);                      // press car 0, drag 40 px up, release (3 frames)
//   game.RunSeconds(2.0f);
//   EXPECT_TRUE(game.Cars()[0]->isPass);
//
//   MainSceneOptions options;                // before the scene loads:
//   options.sets = {"level=5", "coin=900"};  //   stored fields, as the driver's --set
//   options.levelImage = LevelPicture({"#..#", "AA..", "AA..", "#..#"});  // every level built from it
//   options.levels[2] = LevelPicture(...);   //   or Level/<n> replaced one by one
//   options.files["UI/UIPanelType.json"] = "...";  // any asset replaced
//   options.dataDir = dir.Path();            //   a folder of the test's own (restarts over it)
//   options.now = {2026, 3, 7, 9, 0, 0};     //   the clock, the seed, the screen, a host
//   options.startUp = false;                 //   load only: hook the managers, then StartUp()
//   options.keepSignIn = true;               //   the calendar a new day opens stays on top
//   options.locales = {"en-US"};             //   the system's languages (zh-CN unless told)
//   MainScene game(options);
//
// The managers are reached as the game reaches them (GameManager::Get(), ...) or through the
// shortcuts below. One MainScene at a time: the managers are process-wide.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/media_components.h"
#include "engine/assets/image.h"
#include "engine/audio/silent_audio_system.h"
#include "engine/core/log.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/runtime/camera.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/app/main_scene.h"
#include "game/audio/audio_manager.h"
#include "game/bridge/ad_control.h"
#include "game/bridge/android_control.h"
#include "game/driver/car_flick.h"
#include "game/level/level_flow.h"
#include "game/level/load_scene.h"
#include "game/manager/game_manager.h"
#include "game/pages/sign_page.h"
#include "game/play/car.h"
#include "game/play/road_manager.h"
#include "game/ui/base_panel.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_root.h"
#include "game/ui/widget_lookup.h"
#include "tests/support/headless_game.h"
#include "tests/support/level_picture.h"
#include "tests/support/temp_dir.h"

/// Screen directions for Flick: pixels, y up.
inline const engine::Vec2 kUp{0.0f, 1.0f}, kDown{0.0f, -1.0f}, kLeft{-1.0f, 0.0f}, kRight{1.0f, 0.0f};

/// What is fixed before the main scene loads.
struct MainSceneOptions {
  /// Stored fields of the player record, "FIELD=VALUE" (the driver's --set).
  std::vector<std::string> sets;
  /// When valid, every level is built from this picture (the driver's --level-image).
  engine::Image levelImage;
  /// The same from a PNG file (used when not empty; read as the driver reads it).
  std::string levelImagePath;
  /// Pictures that stand in for "Level/<n>".
  std::map<int, engine::Image> levels;
  /// Asset files that stand in for shipped ones: game path with extension -> content.
  std::map<std::string, std::string> files;
  /// The data directory: unset, a fresh one for this scene; "", none (records stay in memory);
  /// a path, that folder (a second start over the first one's files).
  std::optional<std::string> dataDir;
  uint64_t seed = 1;
  engine::LocalTime now{2026, 1, 1, 12, 0, 0};
  engine::Vec2 screenSize{1080.0f, 1920.0f};
  /// Pretend a host application surrounds the game (calls are recorded by the platform).
  bool hasHost = false;
  /// The system's preferred languages, most preferred first.
  std::vector<std::string> locales{"zh-CN"};
  /// Run the start-up frames in the constructor (level built, home page on top, its first frame).
  bool startUp = true;
  /// Leave the sign-in calendar that the start-up's daily check opens on a new day on top
  /// (false: StartUp closes it, as the player would, and the home page is on top).
  bool keepSignIn = false;
  /// Silence the log while the scene lives (false: leave it as the test has set it).
  bool quiet = true;
};

/// A lot built from drawn rows (LevelPicture) on the shipped car, railing, prop and pedestrian
/// templates instead of the fixtures' stand-ins: for tests of how the real cars meet.
inline MainSceneOptions ShippedTemplatesLot(const std::vector<std::string>& rows) {
  const auto shipped = [](const std::string& path) {
    std::ifstream in(UNPARK_SOURCE_DIR "/assets/" + path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(text.empty()) << "no shipped asset " << path;
    return text;
  };
  MainSceneOptions options;
  options.levelImage = LevelPicture(rows);
  for (const char* path : {"Car/2x2.json", "Car/3x2.json", "Car/4x2.json", "Scene/Woman.json", "Scene/Railing.json"})
    options.files[path] = shipped(path);
  for (int k = 0; k < 7; ++k) {
    const std::string path = "Scene/Scene/" + std::to_string(k) + ".json";
    options.files[path] = shipped(path);
  }
  return options;
}

class MainScene {
 public:
  explicit MainScene(MainSceneOptions options = {})
      : options_(std::move(options)), game_(Config(options_, data_), WriteAssets()) {
    if (options_.quiet) engine::SetLogQuiet(true);
    MainSceneSetup setup;
    setup.sets = options_.sets;
    setup.levelImagePath = options_.levelImagePath;
    if (options_.levelImage.IsValid()) setup.levelImage = std::make_shared<const engine::Image>(options_.levelImage);
    std::string error;
    const MainSceneStart start = game_.Start(setup, error);
    EXPECT_EQ(start, MainSceneStart::Started) << error;
    loaded_ = start == MainSceneStart::Started;
    if (loaded_ && options_.startUp) StartUp();
  }

  ~MainScene() {
    LevelFlow::fixedLevelImage.reset();
    AndroidControl::Depose();
    AdControl::Depose();
    if (options_.quiet) engine::SetLogQuiet(false);
  }
  MainScene(const MainScene&) = delete;
  MainScene& operator=(const MainScene&) = delete;

  /// Whether StartMainScene loaded the scene.
  bool Loaded() const { return loaded_; }

  /// Runs frames until the home page is on top and has had its first frame (daily check done).
  void StartUp() {
    for (int i = 0; i < 10 && !UIManager::Get().TopPanel(); ++i) Engine().Frame();
    ASSERT_NE(UIManager::Get().TopPanel(), nullptr) << "the start-up pushed no panel";
    Engine().Frame();
    if (!options_.keepSignIn && dynamic_cast<SignPage*>(UIManager::Get().TopPanel())) {
      UIManager::Get().BackToLastPanel();
      Engine().Frame();
    }
  }

  void RunFrames(int n) { Engine().RunFrames(n); }
  /// Runs seconds of game time in fixed frames (rounded to whole frames).
  void RunSeconds(float seconds) { Engine().RunFrames(static_cast<int>(std::lround(seconds * 60.0f))); }

  engine::Engine& Engine() { return game_.Engine(); }
  engine::HeadlessPlatform& Platform() { return game_.Platform(); }
  engine::SilentAudioSystem& Audio() { return game_.Audio(); }
  /// The data directory holding Car.bin and House.bin.
  const std::string& DataDir() const { return game_.Platform().DataDirectory(); }
  /// The first asset root, where the options' files and levels were written.
  std::string AssetDir() const { return assets_.Path(); }

  GameManager& Game() { return GameManager::Get(); }
  PlayData& Data() { return GameManager::Get().data; }
  UIManager& Ui() { return UIManager::Get(); }
  LoadScene& Level() { return LoadScene::Get(); }
  RoadManager& Roads() { return RoadManager::Get(); }
  AudioManager& Sound() { return AudioManager::Get(); }

  /// The level's cars in index order (null where one was destroyed).
  std::vector<Car*> Cars() {
    std::vector<Car*> out;
    for (const engine::Ref<Car>& car : LoadScene::Get().cars) out.push_back(car.Get());
    return out;
  }
  /// The top panel as T, or null when the top panel is of another class.
  template <class T>
  T* Top() {
    return dynamic_cast<T*>(UIManager::Get().TopPanel());
  }

  /// Where a world point lands on the screen (pixels, origin bottom-left) through the main camera.
  engine::Vec2 ScreenPoint(engine::Vec3 world) {
    const engine::Camera* camera = Engine().MainCamera();
    EXPECT_NE(camera, nullptr) << "the main scene has no enabled camera";
    if (!camera) return engine::Vec2(0.0f);
    const engine::Vec3 s = camera->WorldToScreenPoint(world);
    return engine::Vec2(s.x, s.y);
  }

  /// The pointer through the platform's input path, one frame each.
  void Press(engine::Vec2 at) {
    Queue([at](engine::Input& in) { in.PointerDown(at); });
  }
  void Move(engine::Vec2 to) {
    Queue([to](engine::Input& in) { in.PointerMove(to); });
  }
  void Release(engine::Vec2 at) {
    Queue([at](engine::Input& in) { in.PointerUp(at); });
  }
  /// Press and release at one point (2 frames).
  void Tap(engine::Vec2 at) {
    Press(at);
    Release(at);
  }
  /// Presses on car (its projected centre), drags pixels along direction, releases (3 frames),
  /// as the driver's flick does.
  void Flick(const Car& car, engine::Vec2 direction, float pixels = CarFlick::kPixels) {
    const engine::Camera* camera = Engine().MainCamera();
    ASSERT_NE(camera, nullptr) << "the main scene has no enabled camera";
    const CarFlick flick(*camera, car, direction, pixels);
    for (int i = 0; i < CarFlick::kSteps; ++i) Queue(flick.Step(i));
  }
  void Flick(int carIndex, engine::Vec2 direction, float pixels = CarFlick::kPixels) {
    const std::vector<Car*> cars = Cars();
    ASSERT_TRUE(carIndex >= 0 && carIndex < static_cast<int>(cars.size()) && cars[static_cast<size_t>(carIndex)])
        << "no car " << carIndex;
    Flick(*cars[static_cast<size_t>(carIndex)], direction, pixels);
  }
  /// The active button named name in the top panel, or null.
  engine::ui::Button* TopPanelButton(const std::string& name) {
    const BasePanel* top = UIManager::Get().TopPanel();
    return top ? FindActiveButton(top->GetNode(), name) : nullptr;
  }
  /// Taps the centre of the top panel's active button named name (2 frames); fails the test
  /// when there is none.
  void TapButton(const std::string& name) {
    engine::ui::Button* button = TopPanelButton(name);
    ASSERT_NE(button, nullptr) << "no active button '" << name << "' in the top panel";
    const auto* rect = button->GetNode().GetComponent<engine::ui::RectTransform>();
    ASSERT_NE(rect, nullptr) << "button '" << name << "' has no rect";
    Tap(rect->ScreenBounds().Center());
  }

 private:
  void Queue(std::function<void(engine::Input&)> event) {
    Engine().QueueInput(std::move(event));
    Engine().Frame();
  }

  std::string WriteAssets() const {
    namespace fs = std::filesystem;
    for (const auto& [path, content] : options_.files) {
      const fs::path file = fs::path(assets_.Path()) / path;
      fs::create_directories(file.parent_path());
      std::ofstream(file, std::ios::binary) << content;
    }
    if (!options_.levels.empty()) fs::create_directories(assets_ / "Level");
    for (const auto& [n, picture] : options_.levels)
      EXPECT_TRUE(WriteLevelPng(assets_ / ("Level/" + std::to_string(n) + ".png"), picture));
    return assets_.Path() + ":" UNPARK_SOURCE_DIR "/tests/game/fixtures/assets:" UNPARK_SOURCE_DIR "/assets";
  }

  static engine::HeadlessConfig Config(const MainSceneOptions& options, const TempDir& data) {
    engine::HeadlessConfig config;
    config.screenSize = options.screenSize;
    config.seed = options.seed;
    config.start = options.now;
    config.dataDirectory = options.dataDir ? *options.dataDir : data.Path();
    config.hasHost = options.hasHost;
    config.locales = options.locales;
    return config;
  }

  MainSceneOptions options_;
  TempDir data_{"unpark-data"};
  TempDir assets_{"unpark-assets"};
  HeadlessGame game_;
  bool loaded_ = false;
};
