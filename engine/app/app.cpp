// The front of every program: the same code natively and in the browser; the platform of the
// build comes from CreateAppPlatform / RunAppLoop (platform/sdl or platform/web).
#include "engine/app/app.h"

#include <filesystem>
#include <string_view>

#include "engine/app/leak_check.h"
#include "engine/app/media_components.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/file_read.h"
#include "engine/core/log.h"
#include "engine/core/text_number.h"
#include "engine/platform/app_platform.h"
#include "engine/platform/headless/headless_platform.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/web/web_page.h"
#endif
#include "engine/render/renderer.h"
#include "engine/runtime/engine.h"
#include "engine/ui/canvas_renderer.h"

namespace engine {

namespace {

bool ParseSize(std::string_view text, int& width, int& height) {
  const size_t x = text.find_first_of("xX");
  int w = 0, h = 0;
  if (x == std::string_view::npos || !ParseInt(text.substr(0, x), w) || !ParseInt(text.substr(x + 1), h)) return false;
  // Above 8192 no GPU of ours makes the surface; below 16 nothing of the game fits.
  if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
  width = w;
  height = h;
  return true;
}

std::string DefaultAssetRoot() {
  std::error_code ec;
  if (std::filesystem::is_directory("assets", ec)) return "assets";
#ifdef UNPARK_ASSET_DIR
  if (std::filesystem::is_directory(UNPARK_ASSET_DIR, ec)) return UNPARK_ASSET_DIR;
#endif
  LogWarning("app", "no assets folder in the working directory; pass --assets DIR");
  return "assets";
}

// The first frame that drew anything (the frames before it were only cleared: the programs were
// still compiling, the scene still loading), for the page and the measuring tools.
void StampFirstDrawnFrame() {
#ifdef __EMSCRIPTEN__
  web::PageStampFirstDrawnFrame();
#endif
}

}  // namespace

AppOptions AppOptions::Parse(int argc, char** argv) {
  AppOptions o;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string_view inlineValue;
    bool hasInline = false;
    if (arg.starts_with("--")) {
      if (const size_t eq = arg.find('='); eq != std::string_view::npos) {
        inlineValue = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
        hasInline = true;
      }
    }
    auto value = [&](std::string_view& out) {
      if (hasInline) {
        out = inlineValue;
        return true;
      }
      if (i + 1 < argc) {
        out = argv[++i];
        return true;
      }
      o.errors.push_back(std::string(arg) + " needs a value");
      return false;
    };
    auto bad = [&](std::string_view v) {
      o.errors.push_back("bad value for " + std::string(arg) + ": '" + Excerpt(v) + "'");
    };
    std::string_view v;
    if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--verbose") {
      o.verbose = true;
    } else if (arg == "--screenshot") {
      if (value(v)) o.screenshot = v;
    } else if (arg == "--frames") {
      if (value(v) && (!ParseInt(v, o.frames) || o.frames < 0)) {
        bad(v);
        o.frames = 0;
      }
    } else if (arg == "--data-dir") {
      // An empty folder would fall back to the player's own data folder: never for an explicit one.
      if (value(v)) {
        if (v.empty())
          o.errors.push_back("--data-dir needs a folder, not an empty value");
        else
          o.dataDir = v;
      }
    } else if (arg == "--assets") {
      if (value(v)) o.assetRoot = v;
    } else if (arg == "--seed") {
      if (value(v) && !ParseInt(v, o.seed)) bad(v);
    } else if (arg == "--now") {
      if (value(v)) {
        o.now = LocalTime::Parse(v);
        if (!o.now) bad(v);
      }
    } else if (arg == "--locale") {
      if (value(v)) {
        if (v.empty() || v.size() > 35)
          bad(v);
        else
          o.locale = v;
      }
    } else if (arg == "--size") {
      if (value(v) && !ParseSize(v, o.width, o.height)) bad(v);
    } else {
      o.rest.emplace_back(argv[i]);
    }
  }
  return o;
}

App::App(int argc, char** argv, std::string title) : options_(AppOptions::Parse(argc, argv)) {
#ifndef __EMSCRIPTEN__
  // A player's terminal is for what needs their attention; the rest is kept in the data
  // directory, which the platform knows only once it is made. (In the browser every line goes
  // to the console, which players do not see.)
  SetLogVerbose(options_.verbose);
  KeepLogLinesForFile();
#endif
  for (const std::string& error : options_.errors) LogWarning("app", error);
  RegisterMediaComponents();
  platform_ = CreateAppPlatform(options_, title);
  platformOk_ = platform_ != nullptr;
  if (platformOk_) KeepGraphicsDriverForLeakCheck();
#ifndef __EMSCRIPTEN__
  if (platformOk_ && !platform_->DataDirectory().empty())
    ownsLogFile_ = OpenLogFile(platform_->DataDirectory() + "/log.txt");
  else
    CloseLogFile();
#endif
  if (!platformOk_) {
    // The program may still build its scene; Run then reports the failure instead of drawing.
    LogError("app", "no window or graphics context: nothing will be drawn");
    HeadlessConfig config;
    config.screenSize = Vec2(static_cast<float>(options_.width), static_cast<float>(options_.height));
    config.seed = options_.seed ? options_.seed : 1;
    if (!options_.locale.empty()) config.locales = {options_.locale};
    if (options_.now) config.start = *options_.now;
    platform_ = std::make_unique<HeadlessPlatform>(config);
  }
  audio_ = CreateAudioSystem(options_.headless || !platformOk_);
  engine_ = std::make_unique<Engine>(*platform_, options_.assetRoot.empty() ? DefaultAssetRoot() : options_.assetRoot);
  engine_->SetAudio(audio_.get());
  if (platformOk_) {
    renderer_ = std::make_unique<Renderer>(*engine_);
    // A window's frames follow the frame time; the headless driver's are the same every run.
    renderer_->SetAdaptiveResolution(!options_.headless);
    engine_->SetRenderer(renderer_.get());
    canvases_ = std::make_unique<ui::CanvasRenderer>();
    renderer_->AddOverlay(canvases_.get());
  }
}

App::~App() {
  // The scene goes first: its components still reach the renderer and the sound backend.
  engine_.reset();
  canvases_.reset();
  renderer_.reset();
  audio_.reset();
  platform_.reset();
  if (ownsLogFile_) CloseLogFile();
}

bool App::RunFrame() {
  // The sound context is made once the first drawn frame is on screen, not before it (in the
  // browser making it costs about as much as drawing that frame); without drawing, at once.
  const bool drawing = renderer_ && renderer_->Drawing();
  if ((drawing && firstDrawn_ && framesRun_ == firstDrawnFrame_ + 1) || (!drawing && framesRun_ == 1)) audio_->Warm();
  if (perFrame_) perFrame_();
  engine_->Frame();
  if (!firstDrawn_ && renderer_ && renderer_->Drawing() && renderer_->DrawCalls() > 0) {
    firstDrawn_ = true;
    firstDrawnFrame_ = framesRun_;
    StampFirstDrawnFrame();
  }
  // A hidden window stops drawing (the loop idles) and goes quiet until it is shown again.
  audio_->SetSuspended(!platform_->Visible());
  ++framesRun_;
  if (options_.frames > 0 && framesRun_ >= options_.frames) {
    Finish();
    return false;
  }
  return true;
}

void App::Finish() {
  if (finished_) return;
  finished_ = true;
  if (!options_.screenshot.empty() && renderer_) {
    screenshotOk_ = renderer_->SaveScreenshot(options_.screenshot);
    if (screenshotOk_) LogInfo("app", "screenshot " + options_.screenshot);
  }
}

int App::Run(std::function<void()> perFrame) {
  if (!platformOk_) return 1;
  perFrame_ = std::move(perFrame);
  RunAppLoop(*platform_, [this] { return RunFrame(); });
  // Natively the loop has ended here (quit or --frames); in the browser this is never reached.
  Finish();
  return screenshotOk_ ? 0 : 1;
}

}  // namespace engine
