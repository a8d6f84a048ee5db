// The native platform on SDL's offscreen driver: the GL context, the data directory and its
// preferences file, SDL events into engine input, and HTTP GET against a small server on
// 127.0.0.1 served from the same loop that polls the requests.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/app.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/platform/app_platform.h"
#include "engine/platform/preferences.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/runtime/engine.h"
#include "tests/support/loopback_server.h"

using namespace engine;

// Under LeakSanitizer: Mesa's software driver, loaded through SDL, keeps allocations for the
// life of the process, many made from its compiled shader code, whose frames no suppression can
// name (and the slow unwinder that would reach SDL's frames deadlocks inside that compiler). Leaks
// are checked by every other program of the sanitizer build.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

std::filesystem::path TempDir(const std::string& name) {
  static int counter = 0;
  return std::filesystem::temp_directory_path() /
         ("unpark_sdl_" + std::to_string(getpid()) + "_" + std::to_string(++counter)) / name;
}

AppOptions Headless(const std::filesystem::path& dataDir, int width = 540, int height = 960) {
  AppOptions o;
  o.headless = true;
  o.dataDir = dataDir.string();
  o.width = width;
  o.height = height;
  return o;
}

std::unique_ptr<SdlPlatform> Open(const AppOptions& options) {
  SetLogQuiet(true);
  auto platform = CreateAppPlatform(options, "test");
  SetLogQuiet(false);
  return std::unique_ptr<SdlPlatform>(dynamic_cast<SdlPlatform*>(platform.release()));
}

}  // namespace

TEST(SdlPlatform, OffscreenComesUpWithAnEs3ContextThatDraws) {
  const auto dir = TempDir("data");
  auto platform = Open(Headless(dir, 320, 480));
  ASSERT_TRUE(platform) << "SDL's offscreen driver should give a GLES 3 context with no display";
  EXPECT_EQ(platform->ScreenSize(), Vec2(320.0f, 480.0f));
  EXPECT_TRUE(platform->Visible());
  const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  EXPECT_EQ(version.rfind("OpenGL ES 3", 0), 0u) << version;

  glViewport(0, 0, 320, 480);
  glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  uint8_t pixel[4] = {};
  glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  EXPECT_EQ(pixel[0], 255);
  EXPECT_NEAR(pixel[1], 128, 1);
  EXPECT_EQ(pixel[2], 0);

  Input input;
  EXPECT_FLOAT_EQ(platform->BeginFrame(input), 1.0f / 60.0f) << "headless frames have a fixed length";
  platform->EndFrame();
  glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  EXPECT_EQ(pixel[0], 255) << "headless, the back buffer keeps the frame for a screenshot";
  std::filesystem::remove_all(dir.parent_path());
}

TEST(SdlPlatform, DataDirectoryIsMadeAndPreferencesSurviveARestart) {
  const auto dir = TempDir("nested/save");
  {
    auto platform = Open(Headless(dir.string() + "/"));
    ASSERT_TRUE(platform);
    EXPECT_EQ(platform->DataDirectory(), dir.string()) << "no trailing slash";
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    platform->Prefs().SetString("name", "小明");
    platform->Prefs().SetInt("coins", 120);
    platform->Prefs().SetFloat("volume", 0.5f);
  }
  EXPECT_TRUE(std::filesystem::exists(dir / "prefs.json"));
  {
    auto platform = Open(Headless(dir));
    ASSERT_TRUE(platform);
    EXPECT_EQ(platform->Prefs().GetString("name"), "小明");
    EXPECT_EQ(platform->Prefs().GetInt("coins"), 120);
    EXPECT_FLOAT_EQ(platform->Prefs().GetFloat("volume"), 0.5f);
  }
  std::filesystem::remove_all(dir.parent_path().parent_path());
}

TEST(SdlPlatform, DefaultDataDirectoryIsTheUsersPrefPath) {
  const auto home = TempDir("xdg");
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  {
    auto platform = Open(Headless({}));
    ASSERT_TRUE(platform);
    EXPECT_EQ(platform->DataDirectory(), (home / "Unpark" / "Unpark").string());
    EXPECT_TRUE(std::filesystem::is_directory(platform->DataDirectory()));
  }
  if (old)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  std::filesystem::remove_all(home.parent_path());
}

TEST(SdlPlatform, EventsBecomeEngineInput) {
  const auto dir = TempDir("data");
  auto platform = Open(Headless(dir, 200, 400));
  ASSERT_TRUE(platform);
  auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
  auto mouse = [&](Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = button;
      e.button.x = x;
      e.button.y = y;
    }
    push(e);
  };
  auto key = [&](Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    push(e);
  };
  auto text = [&](const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof(e.text.text), "%s", utf8);
    push(e);
  };
  Input input;
  auto frame = [&] {
    input.BeginFrame();
    platform->BeginFrame(input);
  };

  // Window points, origin top-left, to drawable pixels, origin bottom-left.
  mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
  frame();
  EXPECT_TRUE(input.Pointer().pressed);
  EXPECT_EQ(input.Pointer().position, Vec2(10.5f, 400.0f - 20.5f));
  mouse(SDL_MOUSEMOTION, 50, 100);
  mouse(SDL_MOUSEBUTTONDOWN, 60, 100, SDL_BUTTON_RIGHT);
  frame();
  EXPECT_TRUE(input.Pointer().down);
  EXPECT_FALSE(input.Pointer().pressed) << "only the left button is the pointer";
  EXPECT_EQ(input.Pointer().delta, Vec2(40.0f, -80.0f));
  mouse(SDL_MOUSEBUTTONUP, 50, 100);
  frame();
  EXPECT_TRUE(input.Pointer().released);
  EXPECT_FALSE(input.Pointer().down);

  struct KeyCase {
    SDL_Keycode sym;
    Key key;
  };
  for (const KeyCase& c :
       {KeyCase{SDLK_ESCAPE, Key::Escape}, KeyCase{SDLK_AC_BACK, Key::Escape}, KeyCase{SDLK_a, Key::A},
        KeyCase{SDLK_z, Key::Z}, KeyCase{SDLK_7, Key::Num7}, KeyCase{SDLK_F3, Key::F3}, KeyCase{SDLK_LEFT, Key::Left},
        KeyCase{SDLK_RETURN, Key::Return}, KeyCase{SDLK_BACKSPACE, Key::Backspace}}) {
    SCOPED_TRACE(SDL_GetKeyName(c.sym));
    key(SDL_KEYDOWN, c.sym);
    frame();
    EXPECT_TRUE(input.GetKeyDown(c.key));
    key(SDL_KEYUP, c.sym);
    frame();
    EXPECT_TRUE(input.GetKeyUp(c.key));
    EXPECT_FALSE(input.GetKey(c.key));
  }

  // A held backspace repeats; a held letter does not press again.
  key(SDL_KEYDOWN, SDLK_BACKSPACE);
  key(SDL_KEYDOWN, SDLK_x);
  frame();
  key(SDL_KEYDOWN, SDLK_BACKSPACE, 1);
  key(SDL_KEYDOWN, SDLK_x, 1);
  frame();
  EXPECT_TRUE(input.GetKeyDown(Key::Backspace));
  EXPECT_TRUE(input.GetKey(Key::Backspace));
  EXPECT_FALSE(input.GetKeyDown(Key::X));
  EXPECT_TRUE(input.GetKey(Key::X));

  text("ignored");
  frame();
  EXPECT_EQ(input.Text(), "") << "no text until an input field asks for it";
  platform->SetTextInput(true, 0);
  text("停车");
  frame();
  EXPECT_EQ(input.Text(), "停车");
  platform->SetTextInput(false, 0);

  // SDL_QUIT ends the app loop after the frame that saw it.
  int frames = 0;
  RunAppLoop(*platform, [&] {
    frame();
    if (++frames == 3) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      push(quit);
    }
    return frames < 100;
  });
  EXPECT_EQ(frames, 4);
  EXPECT_TRUE(platform->QuitRequested());
  std::filesystem::remove_all(dir.parent_path());
}

namespace {

/// The HTTP server of the requests below, answering by path: /ok /missing /redirect (to /ok)
/// /loop (to itself) /big (declared length) /stream (no length) /silent (never answers). A peer
/// that does not send a GET (a TLS hello) gets garbage back.
class TinyServer : public LoopbackServer {
 public:
  TinyServer() {
    Route("/ok", "200 OK", "hello");
    Route("/missing", "404 Not Found", "no");
    Redirect("/redirect", "/ok");
    Redirect("/loop", "/loop");
    Route("/big", "200 OK", std::string(100000, 'x'));
    Route("/stream", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(100000, 'y'));
    Hold("/silent");
    AnswerOtherProtocols("\x15\x03\x01 not a TLS server");
  }
};

}  // namespace

TEST(SdlPlatform, HttpGetAnswersCapsAndTimesOut) {
  const auto dir = TempDir("data");
  auto platform = Open(Headless(dir));
  ASSERT_TRUE(platform);
  TinyServer server;
  const int closed = LoopbackServer::ClosedPort();

  // Generous limits for every answer but the timeout one: a sanitizer build is slow.
  constexpr float kPatient = 20.0f;
  struct Case {
    const char* name;
    std::string url;
    size_t maxBytes = 64 * 1024;
    float totalTimeout = kPatient;
    int maxRedirects = 3;
    int status;
    std::string error;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"answer", server.Url("/ok"), 1024, kPatient, 3, 200, "", "hello"},
      {"not found is an answer", server.Url("/missing"), 1024, kPatient, 3, 404, "", "no"},
      {"redirect followed", server.Url("/redirect"), 1024, kPatient, 3, 200, "", "hello"},
      {"redirects capped", server.Url("/loop"), 1024, kPatient, 2, 302, "redirects", ""},
      {"declared body over the cap", server.Url("/big"), 1024, kPatient, 3, 200, "too large", ""},
      {"streamed body over the cap", server.Url("/stream"), 1024, kPatient, 3, 200, "too large", ""},
      {"body at the cap", server.Url("/ok"), 5, kPatient, 3, 200, "", "hello"},
      {"total timeout", server.Url("/silent"), 1024, 0.3f, 3, 0, "timeout", ""},
      {"nobody listening", "http://127.0.0.1:" + std::to_string(closed) + "/", 1024, kPatient, 3, 0, "network", ""},
      {"https against a plain server", "https://127.0.0.1:" + std::to_string(server.Port()) + "/", 1024, kPatient, 3, 0,
       "tls", ""},
      {"file addresses refused", "file:///etc/passwd", 1024, kPatient, 3, 0, "protocol", ""},
      {"other schemes refused", "ftp://127.0.0.1/", 1024, kPatient, 3, 0, "protocol", ""},
  };
  std::vector<std::optional<HttpResponse>> answers(cases.size());
  SetLogQuiet(true);
  for (size_t i = 0; i < cases.size(); ++i) {
    HttpRequest request;
    request.url = cases[i].url;
    request.maxBytes = cases[i].maxBytes;
    request.totalTimeout = cases[i].totalTimeout;
    request.connectTimeout = cases[i].totalTimeout;
    request.maxRedirects = cases[i].maxRedirects;
    platform->HttpGet(request, [&answers, i](const HttpResponse& r) { answers[i] = r; });
  }
  for (const auto& a : answers) EXPECT_FALSE(a) << "answers arrive in a later frame, never inside HttpGet";

  Input input;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
  while (platform->PendingHttp() > 0 && std::chrono::steady_clock::now() < deadline) {
    platform->BeginFrame(input);
    server.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  SetLogQuiet(false);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(answers[i]) << "no answer";
    EXPECT_EQ(answers[i]->error, c.error);
    EXPECT_EQ(answers[i]->status, c.status);
    EXPECT_EQ(answers[i]->body, c.body);
    EXPECT_EQ(answers[i]->Ok(), c.error.empty() && c.status == 200);
  }
  std::filesystem::remove_all(dir.parent_path());
}

TEST(AppOptions, ParsesTheCommandLineAndKeepsTheRest) {
  struct Case {
    std::vector<std::string> args;
    std::function<void(const AppOptions&)> check;
  };
  const Case cases[] = {
      {{},
       [](const AppOptions& o) {
         EXPECT_FALSE(o.headless);
         EXPECT_EQ(o.frames, 0);
         EXPECT_EQ(o.width, 540);
         EXPECT_EQ(o.height, 960);
         EXPECT_TRUE(o.rest.empty());
       }},
      {{"--headless", "--frames", "12", "--screenshot", "a.png", "--seed", "99", "--size", "1080x1920"},
       [](const AppOptions& o) {
         EXPECT_TRUE(o.headless);
         EXPECT_EQ(o.frames, 12);
         EXPECT_EQ(o.screenshot, "a.png");
         EXPECT_EQ(o.seed, 99u);
         EXPECT_EQ(o.width, 1080);
         EXPECT_EQ(o.height, 1920);
       }},
      {{"--data-dir=/tmp/x", "--assets", "content", "--level", "7"},
       [](const AppOptions& o) {
         EXPECT_EQ(o.dataDir, "/tmp/x");
         EXPECT_EQ(o.assetRoot, "content");
         EXPECT_EQ(o.rest, (std::vector<std::string>{"--level", "7"}));
       }},
      {{"--frames", "ten", "--size", "0x5", "--seed", "-3", "--frames=-2"},
       [](const AppOptions& o) {
         EXPECT_EQ(o.frames, 0);
         EXPECT_EQ(o.width, 540);
         EXPECT_EQ(o.seed, 0u);
         EXPECT_TRUE(o.rest.empty()) << "a malformed value is still the option's";
       }},
      {{"--screenshot"}, [](const AppOptions& o) { EXPECT_TRUE(o.screenshot.empty()); }},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"program"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    SetLogQuiet(true);
    const AppOptions o = AppOptions::Parse(static_cast<int>(argv.size()), argv.data());
    SetLogQuiet(false);
    c.check(o);
  }
}

TEST(App, HeadlessRunStopsAfterItsFramesAndWritesTheScreenshot) {
  const auto dir = TempDir("app");
  std::filesystem::create_directories(dir);
  struct Case {
    std::string screenshot;
    int exitCode;
  };
  for (const Case& c : {Case{(dir / "shot.png").string(), 0}, Case{(dir / "no/such/dir/shot.png").string(), 1}}) {
    SCOPED_TRACE(c.screenshot);
    std::vector<std::string> args{"program",      "--headless", "--frames",   "3",
                                  "--screenshot", c.screenshot, "--data-dir", (dir / "data").string(),
                                  "--size",       "64x96"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    SetLogQuiet(true);
    App app(static_cast<int>(argv.size()), argv.data(), "test");
    int before = 0;
    const int code = app.Run([&] { ++before; });
    SetLogQuiet(false);
    EXPECT_EQ(code, c.exitCode);
    EXPECT_EQ(before, 3);
    EXPECT_EQ(app.GetEngine().GetTime().frameCount, 3);
    EXPECT_STREQ(app.Audio().BackendName(), "silent") << "headless runs never open a sound device";
    EXPECT_EQ(app.GetPlatform().ScreenSize(), Vec2(64.0f, 96.0f));
    EXPECT_EQ(std::filesystem::exists(c.screenshot), c.exitCode == 0);
  }
  std::filesystem::remove_all(dir.parent_path());
}
