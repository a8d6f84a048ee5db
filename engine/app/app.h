#pragma once
// The front of every program built on the engine (samples, the game): reads the command line,
// makes the platform of this build (an SDL window natively, offscreen with --headless; the canvas
// in the browser), the engine, the renderer and the sound backend, and runs the frame loop.
//
// Command line: [--headless] [--screenshot FILE] [--frames N] [--data-dir DIR] [--seed N]
//               [--size WxH] [--assets DIR] [--now "YYYY-MM-DD HH:MM"] [--verbose]
//               ... (unknown options are left for the program)
//
// Natively the terminal shows warnings and errors only; every line, info included, goes to
// log.txt in the data directory (the run before's as log.txt.previous). --verbose shows the
// info lines, and what the sound and graphics libraries print themselves, on the terminal too.
// In the browser every line goes to the console, as before.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/platform_options.h"

namespace engine {

class Engine;
class Platform;
class Renderer;
class AudioSystem;
namespace ui {
class CanvasRenderer;
}

/// The command line: the platform's part (--headless, --data-dir, --seed, --now, --size) and
/// the app's own.
struct AppOptions : PlatformOptions {
  std::string screenshot;         ///< PNG written after the last frame
  int frames = 0;                 ///< stop after N frames (0: run until quit)
  std::string assetRoot;          ///< empty: "assets" beside the program's source tree or working dir
  bool verbose = false;           ///< info lines on the terminal too (they always go to the log file)
  std::vector<std::string> rest;  ///< arguments the app did not recognise
  /// What was wrong with the command line ("bad value for --seed: 'x'", "--size needs a value",
  /// "--data-dir needs a folder, not an empty value"); the values stay at their defaults. The
  /// App logs them as warnings; a program that documents exit code 2 for a bad command line (the
  /// game) parses first and stops on them.
  std::vector<std::string> errors;
  /// Parses argv; malformed values are kept in errors and left at their defaults.
  static AppOptions Parse(int argc, char** argv);
};

class App {
 public:
  App(int argc, char** argv, std::string title);
  ~App();

  const AppOptions& Options() const { return options_; }
  Engine& GetEngine() const { return *engine_; }
  Platform& GetPlatform() const { return *platform_; }
  Renderer& GetRenderer() const { return *renderer_; }
  AudioSystem& Audio() const { return *audio_; }

  /// Runs frames until quit or --frames; perFrame (optional) runs before each Engine::Frame.
  /// Writes --screenshot after the last frame. Returns the process exit code.
  int Run(std::function<void()> perFrame = {});

 private:
  bool RunFrame();
  void Finish();

  AppOptions options_;
  bool platformOk_ = false;  // false: no window or context; Run does nothing
  std::function<void()> perFrame_;
  int framesRun_ = 0;
  bool firstDrawn_ = false;
  int firstDrawnFrame_ = 0;  // the frame (counted from 0) that first drew anything
  bool finished_ = false;
  bool screenshotOk_ = true;
  bool ownsLogFile_ = false;
  std::unique_ptr<Platform> platform_;
  std::unique_ptr<AudioSystem> audio_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<ui::CanvasRenderer> canvases_;  // the UI pass over the 3D scene
};

}  // namespace engine
