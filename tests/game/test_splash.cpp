// The splash scene against a real network stack: the native platform (libcurl, SDL's offscreen
// driver) asks a small HTTP server on 127.0.0.1 that this test runs between frames. Whatever the
// server does, the main scene loads at 3.5 s of game time (frame 210 of the fixed 1/60 s step),
// and "SplashKey" changes only on a good answer.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/media_components.h"
#include "engine/audio/silent_audio_system.h"
#include "engine/core/log.h"
#include "engine/platform/app_platform.h"
#include "engine/platform/platform_options.h"
#include "engine/platform/preferences.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/graphic.h"
#include "game/app/main_scene.h"
#include "game/bridge/ad_control.h"
#include "game/bridge/android_control.h"
#include "game/manager/game_manager.h"
#include "game/splash/splash.h"
#include "tests/scenario/driver_run.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

// Under LeakSanitizer: Mesa's software driver, loaded through SDL, keeps allocations for the
// life of the process, many made from its compiled shader code, whose frames no suppression can
// name (and the slow unwinder that would reach SDL's frames deadlocks inside that compiler). Leaks
// are checked by every other program of the sanitizer build.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

constexpr int kMainSceneFrame = 210;  // 3.5 s at 60 frames a second
const std::string kGood = R"({"id": "1", "paramName": "channel", "paramValue": "spring", "remark": ""})";

/// The start-up parameter server: a canned answer for each case's path; "/slow" keeps its peers
/// waiting until Release().
class AnswerServer : public LoopbackServer {
 public:
  AnswerServer() {
    Route("/good", "200 OK", kGood, kJson);
    Redirect("/redirect", "/good");
    Redirect("/loop", "/loop");
    Route("/error", "500 Internal Server Error", kGood, kJson);
    Route("/malformed", "200 OK", R"({"paramValue": "spring")", kJson);
    Route("/array", "200 OK", R"(["spring"])", kJson);
    Route("/number", "200 OK", R"({"paramValue": 7})", kJson);
    Route("/nothing", "200 OK", R"({"id": "1", "paramName": "channel"})", kJson);
    Route("/huge", "200 OK", R"({"paramValue": "spring", "remark": ")" + std::string(200000, 'x') + "\"}", kJson);
    Hold("/slow");
  }
  /// From now on "/slow" answers, with a good answer.
  void Release() { Route("/slow", "200 OK", kGood, kJson); }

 private:
  static constexpr const char* kJson = "Content-Type: application/json\r\n";
};

/// One start of the game through its splash on the native platform, with the start-up parameter
/// address set to url (through a Config/Settings asset of the test's own).
class SplashStart {
 public:
  SplashStart(engine::SdlPlatform& platform, AnswerServer& server, const std::string& url)
      : server_(server), engine_(platform, Roots(url)) {
    AndroidControl::Depose();
    AdControl::Depose();
    engine_.SetAudio(&audio_);
    engine::RegisterMediaComponents();
    MainSceneSetup setup;
    setup.splash = true;
    setup.sets = {"days=1,0,0,0,0,0,0"};
    std::string error;
    EXPECT_EQ(StartMainScene(engine_, setup, error), MainSceneStart::Started) << error;
  }
  ~SplashStart() {
    AndroidControl::Depose();
    AdControl::Depose();
  }

  /// One frame, then the server answers what has come in.
  void Frame() {
    engine_.Frame();
    server_.Poll();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  engine::Engine& Engine() { return engine_; }
  /// The colour of a splash widget by node name.
  engine::Rgba Colour(const std::string& name) const {
    engine::Node* node = engine_.GetScene().Find(name);
    auto* graphic = node ? node->GetComponent<engine::ui::Graphic>() : nullptr;
    EXPECT_NE(graphic, nullptr) << name;
    return graphic ? graphic->color : engine::Rgba{};
  }

 private:
  std::string Roots(const std::string& url) const {
    std::filesystem::create_directories(assets_.Path() + "/Config");
    std::ofstream(assets_ / "Config/Settings.json") << R"({"splashParameterUrl": ")" << url << "\"}";
    return assets_.Path() + ":" UNPARK_SOURCE_DIR "/tests/game/fixtures/assets:" UNPARK_SOURCE_DIR "/assets";
  }

  AnswerServer& server_;
  TempDir assets_{"unpark-splash-assets"};
  engine::SilentAudioSystem audio_;  // outlives the engine
  engine::Engine engine_;
};

class SplashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SetLogQuiet(true);
    engine::PlatformOptions options;
    options.headless = true;
    options.dataDir = data_.Path();
    platform_ = engine::CreateAppPlatform(options, "test");
    sdl_ = dynamic_cast<engine::SdlPlatform*>(platform_.get());
    ASSERT_NE(sdl_, nullptr) << "no native platform";
  }
  void TearDown() override {
    platform_.reset();
    engine::SetLogQuiet(false);
  }

  /// The stored value as a later start would read it: from the preferences file.
  std::string StoredKey() const {
    const engine::Preferences reread(data_ / "prefs.json");
    return reread.GetString(Splash::kSplashKey, "<unset>");
  }
  /// Runs to one frame before the main scene is due, checks it is not there, then runs the frame
  /// it loads in.
  static void ExpectMainSceneAtThreeAndAHalfSeconds(SplashStart& start, const std::string& label) {
    start.Frames(kMainSceneFrame - 1);
    EXPECT_EQ(GameManager::Instance, nullptr) << label << ": the main scene came early";
    start.Frame();
    EXPECT_NE(GameManager::Instance, nullptr) << label << ": no main scene at 3.5 s";
  }

  TempDir data_{"unpark-splash-data"};
  std::unique_ptr<engine::Platform> platform_;
  engine::SdlPlatform* sdl_ = nullptr;
};

TEST_F(SplashTest, MainSceneAtThreeAndAHalfSecondsAndOnlyAGoodAnswerIsStored) {
  AnswerServer server;
  const std::string https = "https://127.0.0.1:" + std::to_string(server.Port()) + "/good";
  struct Case {
    const char* name;
    std::string url;
    std::string stored;  // what SplashKey holds afterwards; it held "before" when the splash began
  };
  const std::vector<Case> cases = {
      {"a good answer replaces the earlier value", server.Url("/good"), "spring"},
      {"a bounded redirect is followed", server.Url("/redirect"), "spring"},
      {"no address: nothing asked", "", "before"},
      {"nobody listening", "http://127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort()) + "/", "before"},
      {"no route (a documentation address)", "http://192.0.2.1/param", "before"},
      {"https to a server that speaks no TLS", https, "before"},
      {"HTTP error with a good body", server.Url("/error"), "before"},
      {"redirects in a loop", server.Url("/loop"), "before"},
      {"a body over the cap", server.Url("/huge"), "before"},
      {"malformed JSON", server.Url("/malformed"), "before"},
      {"JSON that is not an object", server.Url("/array"), "before"},
      {"paramValue not a string", server.Url("/number"), "before"},
      {"no paramValue", server.Url("/nothing"), "before"},
  };
  for (const Case& c : cases) {
    platform_->Prefs().SetString(Splash::kSplashKey, "before");
    const int asked = server.Requests();
    {
      SplashStart start(*sdl_, server, c.url);
      ExpectMainSceneAtThreeAndAHalfSeconds(start, c.name);
    }
    EXPECT_EQ(StoredKey(), c.stored) << c.name;
    if (c.url.empty()) {
      EXPECT_EQ(server.Requests(), asked) << "an empty address must ask nobody";
    }
  }
}

TEST_F(SplashTest, LogoAndTextFadeInFromTransparent) {
  AnswerServer server;
  SplashStart start(*sdl_, server, "");
  start.Frame();
  EXPECT_EQ(start.Colour("Logo"), (engine::Rgba{1.0f, 1.0f, 1.0f, 0.0f}));
  EXPECT_EQ(start.Colour("Text"), (engine::Rgba{0.0f, 0.0f, 0.0f, 0.0f}));
  start.Frames(28);  // 0.5 s: the fade has not begun
  EXPECT_EQ(start.Colour("Logo").a, 0.0f);
  start.Frames(60);  // half way through the 2 s fade; OutQuad is past three quarters
  EXPECT_GT(start.Colour("Logo").a, 0.6f);
  EXPECT_LT(start.Colour("Logo").a, 1.0f);
  EXPECT_GT(start.Colour("Text").a, 0.6f);
  start.Frames(61);  // 2.5 s: both fully shown, the text black
  EXPECT_EQ(start.Colour("Logo"), (engine::Rgba{1.0f, 1.0f, 1.0f, 1.0f}));
  EXPECT_EQ(start.Colour("Text"), (engine::Rgba{0.0f, 0.0f, 0.0f, 1.0f}));
}

TEST_F(SplashTest, ASlowServerHoldsNothingAndItsLateAnswerIsDropped) {
  AnswerServer server;
  platform_->Prefs().SetString(Splash::kSplashKey, "before");
  SplashStart start(*sdl_, server, server.Url("/slow"));
  ExpectMainSceneAtThreeAndAHalfSeconds(start, "slow server");
  // The answer now comes, to a splash that has gone: the request is abandoned with its scene.
  server.Release();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (sdl_->PendingHttp() > 0 && std::chrono::steady_clock::now() < deadline) start.Frame();
  EXPECT_EQ(sdl_->PendingHttp(), 0) << "the request never ended";
  EXPECT_EQ(server.Requests(), 1) << "the late answer was never sent, so nothing was proven";
  EXPECT_EQ(StoredKey(), "before");
}

// The real program: a driven run starts in the main scene, --splash goes through the splash,
// and commands that need the main scene fail clearly while the splash shows.
TEST(SplashDriver, PassesThroughTheSplashOnRequest) {
  DriverRun run("splash");
  struct Case {
    const char* script;
    const char* options;
    int exit;
    const char* scene;
  };
  const std::vector<Case> cases = {
      {"frames 2\n", "", 0, "Scenes/Main"},
      {"wait 3.45\n", "--splash", 0, "Scenes/Splash"},
      {"wait 3.5\nframes 3\n", "--splash", 0, "Scenes/Main"},
      {"tap homePageBtn\n", "--splash", 1, "Scenes/Splash"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run.Run(c.script, c.options), c.exit) << c.script << run.Log();
    EXPECT_EQ(run.Report().value("scene", ""), c.scene) << c.script;
  }
  EXPECT_EQ(run.Run("wait 3.5\nframes 3\n", "--splash"), 0);
  EXPECT_EQ(run.Report()["panels"], nlohmann::json::array({"HomePage"})) << run.Log();
}

}  // namespace
