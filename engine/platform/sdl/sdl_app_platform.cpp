// The native app platform: an SDL window, or SDL's offscreen driver for --headless.
#include "engine/platform/app_platform.h"
#include "engine/platform/platform_options.h"
#include "engine/platform/sdl/sdl_platform.h"

namespace engine {

namespace {
/// How long one idle wait lasts while the window is hidden, in milliseconds.
constexpr int kHiddenWaitMs = 100;
}  // namespace

std::unique_ptr<Platform> CreateAppPlatform(const PlatformOptions& options, const std::string& title) {
  auto platform = std::make_unique<SdlPlatform>(options, title);
  if (!platform->Ok()) return nullptr;
  return platform;
}

void RunAppLoop(Platform& platform, std::function<bool()> frame) {
  auto* sdl = dynamic_cast<SdlPlatform*>(&platform);
  while (!platform.QuitRequested()) {
    if (sdl && !sdl->Visible()) {
      sdl->WaitWhileHidden(kHiddenWaitMs);
      continue;
    }
    if (!frame()) break;
  }
}

}  // namespace engine
