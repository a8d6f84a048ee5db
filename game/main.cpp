// Unpark: the app front, the game's components, the main scene, and (for tests and automation)
// the headless driver. `unpark --help` lists the options.

#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/file_read.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/runtime/engine.h"
#include "game/app/main_scene.h"
#include "game/driver/headless_driver.h"

namespace {

constexpr const char* kUsage =
    "usage: unpark [--headless] [--data-dir DIR] [--size WxH] [--seed N] [--now \"YYYY-MM-DD HH:MM\"]\n"
    "              [--level-image PNG] [--set FIELD=VALUE ...] [--script FILE] [--report FILE]\n"
    "              [--screenshot FILE] [--frames N] [--draw] [--splash] [--assets DIR] [--locale TAG]\n"
    "              [--verbose]\n"
    "With --script or --report the game plays logic only and draws just the frame a --screenshot\n"
    "takes; --draw draws every frame (docs/headless.md). A driven run starts in the main scene;\n"
    "--splash starts it through the splash scene, as an undriven run always does.\n"
    "The terminal shows warnings and errors; the whole log of a run is log.txt in the data\n"
    "directory (the run before's is log.txt.previous). --verbose shows all of it here too.\n";

// A script is a few hundred short lines; far below this a file is not one.
constexpr size_t kMaxScriptBytes = 4u * 1024u * 1024u;

// The browser's page starts the program with no arguments, so nothing drives it there; that
// build leaves the driver out of its download (docs/performance.md).
#ifdef __EMSCRIPTEN__
constexpr bool kHasDriver = false;
#else
constexpr bool kHasDriver = true;
#endif

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
  DriverOptions driverOptions;
  std::string error;
  if (!DriverOptions::Extract(args, driverOptions, error)) {
    std::fprintf(stderr, "unpark: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  {
    // The app's own options are checked before any window opens: a bad one stops the program.
    std::vector<char*> argvLeft;
    for (std::string& a : args) argvLeft.push_back(a.data());
    const engine::AppOptions appOptions = engine::AppOptions::Parse(static_cast<int>(argvLeft.size()), argvLeft.data());
    if (!appOptions.errors.empty()) {
      std::fprintf(stderr, "unpark: %s\n%s", appOptions.errors.front().c_str(), kUsage);
      return 2;
    }
  }
  if (!kHasDriver && driverOptions.Active()) {
    std::fprintf(stderr, "unpark: this build has no headless driver (--script, --report)\n");
    return 2;
  }
  DriverScript script;
  if (kHasDriver && !driverOptions.scriptPath.empty()) {
    std::string text, why;
    if (engine::ReadRegularFile(driverOptions.scriptPath, kMaxScriptBytes, text, &why) != engine::FileReadStatus::Ok) {
      std::fprintf(stderr, "unpark: cannot read the script %s\n", why.c_str());
      return 2;
    }
    auto parsed = DriverScript::Parse(text, error);
    if (!parsed) {
      std::fprintf(stderr, "unpark: %s\n", error.c_str());
      return 2;
    }
    script = std::move(*parsed);
  }

  std::vector<char*> appArgv;
  for (std::string& a : args) appArgv.push_back(a.data());
  engine::App app(static_cast<int>(appArgv.size()), appArgv.data(), "Unpark");
  for (const std::string& unknown : app.Options().rest)
    engine::LogWarning("unpark", "unknown option '" + unknown + "'");
  engine::Engine& engine = app.GetEngine();

  MainSceneSetup setup;
  setup.sets = driverOptions.sets;
  setup.levelImagePath = driverOptions.levelImage;
  setup.splash = !driverOptions.Active() || driverOptions.splash;
  std::unique_ptr<HeadlessDriver> driver;
  if (kHasDriver && driverOptions.Active()) {
    driver = std::make_unique<HeadlessDriver>(app, driverOptions, std::move(script));
    driver->InstallHooks();
  }
  if (const MainSceneStart start = StartMainScene(engine, setup, error); start != MainSceneStart::Started) {
    std::fprintf(stderr, "unpark: %s\n", error.c_str());
    return start == MainSceneStart::BadSetup ? 2 : 1;
  }
  const int code = app.Run([&driver] {
    if (kHasDriver && driver) driver->BeforeFrame();
  });
  return code != 0 ? code : kHasDriver && driver && driver->Failed() ? 1 : 0;
}
