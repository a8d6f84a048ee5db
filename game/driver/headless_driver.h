#pragma once
// The game's driver for tests and automation: it writes chosen save fields before the main
// scene starts, plays a script of pointer, key and wait commands frame by frame, and at the end
// writes a screenshot and a JSON report of the game's state. docs/headless.md describes it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/driver/car_flick.h"
#include "game/driver/driver_script.h"

class Car;
namespace engine {
class App;
class Engine;
class Node;
}  // namespace engine

/// The driver's own command-line options (the app takes the rest).
struct DriverOptions {
  std::string levelImage;         ///< --level-image PNG: build this image instead of Level/<n>
  std::vector<std::string> sets;  ///< --set FIELD=VALUE, repeatable
  std::string scriptPath;         ///< --script FILE
  std::string reportPath;         ///< --report FILE
  std::string screenshot;         ///< --screenshot FILE, written when the script ends
  int frames = 0;                 ///< --frames N: with no script, run N frames
  /// --draw: draw every frame as a window would. Without it the driver plays logic only and
  /// draws just the frame a --screenshot takes; what the game sees is the same either way.
  bool draw = false;
  /// --splash: start through the splash scene (3.5 s of game time) as the game itself does,
  /// instead of the main scene at once.
  bool splash = false;
  /// --serve: the commands come from standard input, one line at a time, and after each line the
  /// driver writes one line of JSON to standard output (a step's report); the run ends at the end
  /// of the input. For a program that plays the game step by step (tools/monkey).
  bool serve = false;
  /// --host: a host application played by whoever drives: the game sees a host, its calls are
  /// listed as sent, and the script's `answer` gives the host's answers.
  bool host = false;
  /// Whether the driver runs the program (a script or a report was asked for, or --serve).
  bool Active() const { return !scriptPath.empty() || !reportPath.empty() || serve; }
  /// Takes the driver's options out of argv (in place); false, with a reason, on a bad one.
  /// --frames and --screenshot stay in argv for the app unless the driver is active.
  static bool Extract(std::vector<std::string>& argv, DriverOptions& out, std::string& error);
};

/// Writes the --set fields into the save files of a data directory (made first when missing).
/// FIELD is a stored field name of the player record ("level", "coin", "nowCar", "cars", ...);
/// arrays take comma-separated values. False, with a reason, on an unknown field or bad value.
bool ApplySaveFields(const std::string& dataDirectory, const std::vector<std::string>& sets, std::string& error);

class HeadlessDriver {
 public:
  HeadlessDriver(engine::App& app, DriverOptions options, DriverScript script);

  /// Watches the bridge, the panels and the sounds, and turns drawing off unless --draw; call
  /// before the main scene loads.
  void InstallHooks();
  /// Called before every frame: queues this frame's input, or finishes the run.
  void BeforeFrame();

  /// Whether the run has ended, and whether something in it failed (a missing button, a
  /// screenshot or report that could not be written).
  bool Finished() const { return finished_; }
  bool Failed() const { return failures_ > 0; }

  /// The state of the game as the report gives it.
  nlohmann::json Report() const;
  /// The two records as they are in memory, field by field ({"play": {...}, "house": {...}}).
  static nlohmann::json Records();

  /// True when the level's pedestrian (if any) keeps clear of car's lanes for her next two steps:
  /// a flick of the car now cannot meet her. The browser's probe reports it too.
  static bool PedestrianClearOf(const Car& car);

 private:
  void Next();
  /// Plays this frame's part of command c: false holds the frame (the command goes on in the
  /// next one), true when it is done. One function a command (or a family of them) below.
  bool Step(const DriverCommand& c, double now);
  bool StepSettle(const DriverCommand& c, double now);
  bool StepClear(const DriverCommand& c, double now);
  bool StepPointer(const DriverCommand& c);
  bool StepTouch(const DriverCommand& c);
  void StepKill(const DriverCommand& c);
  bool StepKey(const DriverCommand& c);
  bool StepFlick(const DriverCommand& c);
  bool StepTap(const DriverCommand& c);
  /// A one-frame command: queues event in its first frame, done in the next.
  bool QueueOnce(std::function<void(engine::Input&)> event);
  /// Logs what went wrong on c's script line and counts a failure.
  void LineError(const DriverCommand& c, const std::string& what);
  bool Settled() const;
  void Finish();
  void Fail() { ++failures_; }
  /// --serve: the line just played is answered, and the next one read; false at the end of input.
  bool ServeNextLine();
  void Respond(nlohmann::json extra);
  void Saved(bool written);
  /// Answer: delivers the stand-in host's answer and notes which record fields it changed.
  void Answer(const DriverCommand& c);

  engine::App& app_;
  engine::Engine& engine_;
  DriverOptions options_;
  DriverScript script_;
  size_t at_ = 0;       // the command being run
  int step_ = 0;        // its progress: frames left, or the phase of a multi-frame command
  double until_ = 0.0;  // Wait / Settle: the engine time it ends at
  /// Frames begun in the main scene; the level is built in the second.
  int mainSceneFrames_ = 0;
  bool started_ = false;
  bool finished_ = false;
  int failures_ = 0;
  int lineFailures_ = 0;                            // --serve: failures_ when the line began
  bool lineOpen_ = false;                           // --serve: a line is being played and not answered yet
  long frame_ = 0;                                  // frames begun
  int killAfterSaves_ = 0;                          // Kill: saves left before the process kills itself (0: none armed)
  nlohmann::json saves_ = nlohmann::json::array();  // --serve: the saves of the current line
  nlohmann::json answered_ = nlohmann::json::array();  // --serve: the host answers of the current line
  engine::Vec2 pressAt_{0.0f};                         // Tap: where the press goes
  std::optional<CarFlick> flick_;                      // Flick: the flick being played
  nlohmann::json hostCalls_ = nlohmann::json::array();
  nlohmann::json stats_ = nlohmann::json::array();
  nlohmann::json sounds_ = nlohmann::json::array();
  nlohmann::json pushes_ = nlohmann::json::array();
};
