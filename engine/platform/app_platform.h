#pragma once
// The platform backend of this build, as the app front sees it. Implemented once natively
// (platform/sdl) and once for the browser (platform/web); exactly one is linked.

#include <functional>
#include <memory>
#include <string>

#include "engine/platform/platform.h"

namespace engine {

struct PlatformOptions;

/// Opens the window (or the canvas) with an OpenGL ES 3 / WebGL2 context current, or an offscreen
/// context when options.headless. Returns null (logged) when no context can be made.
std::unique_ptr<Platform> CreateAppPlatform(const PlatformOptions& options, const std::string& title);

/// Calls frame() once per display frame until it returns false or the platform quits. Natively this
/// returns when the loop ends. In the browser it hands the loop to the page and never returns (the
/// caller's locals stay alive for the frames), so whatever must happen after the last frame
/// (a screenshot, an exit code) has to happen inside frame() before it returns false.
void RunAppLoop(Platform& platform, std::function<bool()> frame);

}  // namespace engine
