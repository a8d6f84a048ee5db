// CreateAppPlatform and RunAppLoop for the browser.

#include <emscripten.h>

#include "engine/core/log.h"
#include "engine/platform/app_platform.h"
#include "engine/platform/platform_options.h"
#include "engine/platform/web/web_platform.h"

namespace engine {
namespace {

// clang-format off
EM_JS(void, unpark_set_title, (const char* title), {
  document.title = UTF8ToString(title);
});
// The page may want to show that the program has ended (the last frame stays on screen).
EM_JS(void, unpark_loop_ended, (), {
  if (typeof Module['onFrameLoopEnded'] === 'function') Module['onFrameLoopEnded']();
});
// clang-format on

struct Loop {
  Platform* platform = nullptr;
  std::function<bool()> frame;
  bool running = false;
};

// The loop outlives RunAppLoop's caller: the page calls it back long after main() has handed
// over, so it lives in static storage rather than on any stack.
Loop& TheLoop() {
  static Loop loop;
  return loop;
}

void Step(void*) {
  Loop& loop = TheLoop();
  // web_platform.js holds main() back until the data directory has loaded, so this only waits
  // when a page was built without it.
  if (!WebPlatform::DataLoaded()) return;
  const bool more = loop.frame();
  if (!more || loop.platform->QuitRequested()) {
    loop.running = false;
    emscripten_cancel_main_loop();
    LogInfo("app", "the frame loop has ended");
    unpark_loop_ended();
  }
}

}  // namespace

std::unique_ptr<Platform> CreateAppPlatform(const PlatformOptions& options, const std::string& title) {
  if (options.headless) LogInfo("web", "--headless has no meaning in the browser; drawing to the page");
  if (!options.dataDir.empty()) LogInfo("web", "--data-dir is ignored in the browser; saves live in /data");
  if (!title.empty()) unpark_set_title(title.c_str());
  auto platform = std::make_unique<WebPlatform>(options.seed);
  if (!platform->Ok()) return nullptr;
  return platform;
}

void RunAppLoop(Platform& platform, std::function<bool()> frame) {
  Loop& loop = TheLoop();
  if (loop.running) {
    LogError("app", "RunAppLoop called while a frame loop runs; ignored");
    return;
  }
  loop.platform = &platform;
  loop.frame = std::move(frame);
  loop.running = true;
  // fps 0: the browser's own display rate (requestAnimationFrame). simulate_infinite_loop 1: this
  // call does not return; main()'s locals stay alive for the frames to use.
  emscripten_set_main_loop_arg(&Step, nullptr, 0, 1);
}

}  // namespace engine
