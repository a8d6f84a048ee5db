/*
 * Plays a script against the running game, one frame at a time. BeforeFrame finds the current
 * command and Step does this frame's part of it, by queuing input for the engine or testing the
 * state of the game; a command that is not done holds the script until the next frame. Hooks set
 * by InstallHooks and BeforeFrame collect calls, statistics, sounds, panel pushes and saves in
 * JSON arrays along the way. With --serve the commands come from standard input and Respond
 * answers each line; otherwise Finish writes one report at the end and asks the platform to quit.
 */
#include "game/driver/headless_driver.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/app/app.h"
#include "engine/core/file_read.h"
#include "engine/core/file_write.h"
#include "engine/core/log.h"
#include "engine/core/text_number.h"
#include "engine/platform/platform.h"
#include "engine/render/renderer.h"
#include "engine/runtime/camera.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "game/app/main_scene.h"
#include "game/audio/audio_manager.h"
#include "game/audio/sound_type.h"
#include "game/bridge/ad_control.h"
#include "game/bridge/android_control.h"
#include "game/data/save_records.h"
#include "game/hint/ui_tip.h"
#include "game/level/load_scene.h"
#include "game/manager/game_manager.h"
#include "game/play/car.h"
#include "game/play/road.h"
#include "game/play/road_manager.h"
#include "game/play/woman.h"
#include "game/ui/base_panel.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_panel_type.h"
#include "game/ui/ui_root.h"
#include "game/ui/widget_lookup.h"

namespace {

constexpr const char* kTag = "driver";
// Both settle and clear give up after this long; BeforeFrame turns it into the end time until_.
constexpr float kSettleLimit = 60.0f;  // seconds

// While the splash shows (--splash) the main scene's managers do not exist yet.
bool InMainScene() { return GameManager::Instance && UIManager::Instance && LoadScene::Instance; }

nlohmann::json Json(engine::Vec3 v) { return {v.x, v.y, v.z}; }
nlohmann::json Json(engine::Vec2 v) { return {v.x, v.y}; }

nlohmann::json Json(const engine::HostArg& a) {
  switch (a.kind) {
    case engine::HostArg::Kind::Int:
      return a.i;
    case engine::HostArg::Kind::Bool:
      return a.b;
    default:
      return a.s;
  }
}

nlohmann::json Json(const RecordValue& v) {
  switch (v.tag) {
    case RecordTag::Bool:
      return v.b;
    case RecordTag::Int32:
      return v.i;
    case RecordTag::Float32:
      // JSON has no NaN or infinity, so such a value is given as null.
      return std::isfinite(v.f) ? nlohmann::json(v.f) : nlohmann::json();
    case RecordTag::String:
      return v.s;
    case RecordTag::Array: {
      nlohmann::json items = nlohmann::json::array();
      for (const RecordValue& item : v.items) items.push_back(Json(item));
      return items;
    }
    case RecordTag::Record: {
      nlohmann::json fields = nlohmann::json::object();
      for (const RecordField& f : v.fields) fields[f.name] = Json(f.value);
      return fields;
    }
  }
  return nullptr;
}

// The active buttons (and text fields) of a panel's tree, as a player sees them: name and screen
// centre.
void ListButtons(const engine::Node& node, nlohmann::json& out) {
  // An inactive node hides its whole subtree, so the walk stops here and does not visit the
  // children.
  if (!node.ActiveInHierarchy()) return;
  const engine::ui::Selectable* button = node.GetComponent<engine::ui::Button>();
  if (!button) button = node.GetComponent<engine::ui::InputField>();
  if (button && button->IsInteractable())
    if (const auto* rect = node.GetComponent<engine::ui::RectTransform>()) {
      const engine::Vec2 c = rect->ScreenBounds().Center();
      out.push_back({{"name", node.Name()}, {"at", {std::lround(c.x), std::lround(c.y)}}});
    }
  for (const auto& child : node.Children()) ListButtons(*child, out);
}

// Removes the option and its value from argv, so the caller must not advance i: with i = 1, {"x",
// "--script", "f", "y"} becomes {"x", "y"} and index 1 is already the next word to look at.
bool TakeValue(std::vector<std::string>& argv, size_t i, std::string& out, std::string& error) {
  if (i + 1 >= argv.size()) {
    error = argv[i] + " needs a value";
    return false;
  }
  out = argv[i + 1];
  argv.erase(argv.begin() + static_cast<long>(i), argv.begin() + static_cast<long>(i) + 2);
  return true;
}

}  // namespace

bool DriverOptions::Extract(std::vector<std::string>& argv, DriverOptions& out, std::string& error) {
  for (size_t i = 0; i < argv.size();) {
    const std::string& a = argv[i];
    std::string v;
    if (a == "--level-image") {
      if (!TakeValue(argv, i, out.levelImage, error)) return false;
    } else if (a == "--set") {
      if (!TakeValue(argv, i, v, error)) return false;
      // Only the shape is checked here; whether the field exists and the value fits is not known
      // yet.
      if (v.find('=') == std::string::npos) {
        error = "--set needs FIELD=VALUE, got '" + engine::Excerpt(v) + "'";
        return false;
      }
      out.sets.push_back(v);
    } else if (a == "--script") {
      if (!TakeValue(argv, i, out.scriptPath, error)) return false;
    } else if (a == "--report") {
      if (!TakeValue(argv, i, out.reportPath, error)) return false;
    } else if (a == "--draw") {
      out.draw = true;
      argv.erase(argv.begin() + static_cast<long>(i));
    } else if (a == "--splash") {
      out.splash = true;
      argv.erase(argv.begin() + static_cast<long>(i));
    } else if (a == "--serve") {
      out.serve = true;
      argv.erase(argv.begin() + static_cast<long>(i));
    } else if (a == "--host") {
      out.host = true;
      argv.erase(argv.begin() + static_cast<long>(i));
    } else {
      // Words the driver does not know stay in argv, in their order, for the app.
      ++i;
    }
  }
  // Whether the driver is active is known only after the whole first pass, since "--frames 5" may
  // stand before "--report r". That is why these two options get a pass of their own.
  if (!out.Active()) return true;
  // With a script the driver decides when the run ends, so it takes these from the app.
  for (size_t i = 0; i < argv.size();) {
    std::string v;
    if (argv[i] == "--screenshot") {
      if (!TakeValue(argv, i, out.screenshot, error)) return false;
    } else if (argv[i] == "--frames") {
      if (!TakeValue(argv, i, v, error)) return false;
      int frames = 0;
      if (!engine::ParseInt(v, frames) || frames < 0 || frames > 10000000) {
        error = "bad value for --frames: '" + engine::Excerpt(v) + "'";
        return false;
      }
      out.frames = frames;
    } else {
      ++i;
    }
  }
  return true;
}

HeadlessDriver::HeadlessDriver(engine::App& app, DriverOptions options, DriverScript script)
    : app_(app), engine_(app.GetEngine()), options_(std::move(options)), script_(std::move(script)) {
  // With neither a script file nor --serve there would be no command, and BeforeFrame would finish
  // the run in its first frame. A single frames command, the default kind, fills the gap.
  if (options_.scriptPath.empty() && !options_.serve) {
    DriverCommand frames;
    frames.count = options_.frames > 0 ? options_.frames : 2;  // the level is built after one frame
    script_.commands.push_back(frames);
  }
}

void HeadlessDriver::InstallHooks() {
  if (options_.host) engine_.GetPlatform().SetStandInHost(true);
  // The callbacks hold a bare pointer to this driver, so it must outlive whatever may still call
  // them.
  GameManager::onSaved = [this](bool written) { Saved(written); };
  // A renderer of another type, or none, is left as it is.
  if (auto* renderer = dynamic_cast<engine::Renderer*>(engine_.Renderer())) renderer->SetDrawing(options_.draw);
  AndroidControl::Instance()->onCall = [this](const std::string& method, const std::vector<engine::HostArg>& args,
                                              bool sent) {
    nlohmann::json call = {{"method", method}, {"args", nlohmann::json::array()}, {"sent", sent}};
    for (const engine::HostArg& a : args) call["args"].push_back(Json(a));
    hostCalls_.push_back(std::move(call));
  };
  AdControl::Instance()->onStatistic = [this](const std::string& event, const std::string& value) {
    stats_.push_back({{"event", event}, {"value", value}});
  };
}

// Moves on to the next command. step_ has to go back to 0 because the multi-frame commands count
// their phases from there, and started_ must be false so that BeforeFrame sets a new until_.
void HeadlessDriver::Next() {
  ++at_;
  step_ = 0;
  started_ = false;
}

// A car holds things up while it can move, or while it is on the road and has not passed. Empty
// references are skipped, so a level without cars is settled.
bool HeadlessDriver::Settled() const {
  for (const engine::Ref<Car>& car : LoadScene::Get().cars)
    if (car && (car->canMove || (car->isInRoad && !car->isPass))) return false;
  return true;
}

bool HeadlessDriver::PedestrianClearOf(const Car& car) {
  engine::Node* women = LoadScene::Get().GetNode().Find("Woman");
  // With no pedestrians in the level, or a car that has already left its place for the road, there
  // is nothing left to wait for.
  if (!women || car.isInRoad) return true;
  // The car sweeps its two lanes: along z for a Z car, so her x counts, along x for an X car.
  const bool alongZ = car.carState == CarState::Z;
  const engine::Vec3 c = car.GetTransform().Position();
  // Measures the distance across the car's way, not along it. The small allowance lets a point
  // that rounding puts just under 1.5 count as clear: 1.4995 passes, 1.4 does not.
  auto clear = [&](engine::Vec3 p) { return std::abs(alongZ ? p.x - c.x : p.z - c.z) >= 1.5f - 1e-3f; };
  for (int i = 0; i < women->ChildCount(); ++i) {
    engine::Node* child = women->GetChild(i);
    const Woman* woman = child->GetComponent<Woman>();
    // A path of fewer than two points has no next point; skipping it here also keeps the index
    // next within posList below.
    if (!woman || child->IsDestroyPending() || woman->posList.size() < 2) continue;
    // Where she stands, the point she walks to and the one after it: she cannot be further on
    // before a second and a half has passed, and a slide takes a second at most.
    const int last = static_cast<int>(woman->posList.size()) - 1;
    const int now = std::clamp(woman->nowIndex, 0, last);
    // She turns round at both ends of the path and otherwise keeps her direction. With four
    // points, index 3 leads to 2 and index 0 to 1, while index 2 leads to 3 or 1 depending on
    // isAddIndex.
    const bool onwards = now >= last ? false : now <= 0 ? true : woman->isAddIndex;
    const int next = now + (onwards ? 1 : -1);
    // One blocked point out of the three is enough to hold the car back, and one such pedestrian
    // is enough for the whole level.
    if (!clear(child->GetTransform().Position()) || !clear(woman->posList[static_cast<size_t>(now)]) ||
        !clear(woman->posList[static_cast<size_t>(next)]))
      return false;
  }
  return true;
}

void HeadlessDriver::BeforeFrame() {
  using Kind = DriverCommand::Kind;
  // Frames may still come after Finish; they must not finish the run twice.
  if (finished_) return;
  // The main scene's managers are made after the hooks are installed; listen from the first frame.
  if (AudioManager* audio = AudioManager::Instance; audio && !audio->onEffectRequest)
    audio->onEffectRequest = [this](SoundType s) { sounds_.push_back(SoundTypeName(s)); };
  // Tested each frame, because the manager may appear at any time; a hook that is already set is
  // left alone.
  if (UIManager* ui = UIManager::Instance; ui && !ui->onPushRequested)
    ui->onPushRequested = [this](UIPanelType t) { pushes_.push_back(std::string(UIPanelTypeName(t))); };

  if (InMainScene()) ++mainSceneFrames_;
  ++frame_;

  const double now = engine_.GetTime().time;
  // A finished command gives way to the next in the same frame, so commands that do not hold, such
  // as clock, cost no frame. ServeNextLine is asked only when the list is played out, and it
  // appends one command, which at_ then points to.
  while (at_ < script_.commands.size() || (options_.serve && ServeNextLine())) {
    // This reference stays valid for the loop's body because the list grows only in the loop's
    // condition.
    const DriverCommand& c = script_.commands[at_];
    // The game manager builds the level in the main scene's second frame: a script may still
    // begin with a flick or a tap.
    const bool needsLot = c.kind == Kind::Settle || c.kind == Kind::Flick || c.kind == Kind::Tap;
    // Returns before started_ is set, so the 60 seconds of a settle begin with the first frame in
    // which it can really run.
    if (needsLot && (mainSceneFrames_ == 1 || mainSceneFrames_ == 2)) return;
    if (!started_) {
      started_ = true;
      // For frames, step_ counts down from N; for the other commands it counts phases up from 0.
      step_ = c.kind == Kind::Frames ? c.count : 0;
      until_ = now + (c.kind == Kind::Wait ? c.seconds : kSettleLimit);
    }
    // Still on the splash: the command is counted as a failure and dropped, and the script goes on
    // with the next one.
    if (needsLot && !InMainScene()) {
      LineError(c, "the main scene is not loaded yet (wait out the splash)");
      Next();
      continue;
    }
    if (!Step(c, now)) return;
    Next();
  }
  // Reached when the script has been played to its end or, with --serve, when the input has ended.
  Finish();
}

bool HeadlessDriver::Step(const DriverCommand& c, double now) {
  using Kind = DriverCommand::Kind;
  switch (c.kind) {
    case Kind::Frames:
      // "frames 2" tests 2, 1 and 0: it holds two frames and is done at the start of the third,
      // where the next command begins.
      return step_-- <= 0;
    case Kind::Wait:
      // The small allowance keeps rounding in the engine's time from costing an extra frame when
      // the wait ends right on a frame.
      return now + 1e-6 >= until_;
    case Kind::Settle:
      return StepSettle(c, now);
    case Kind::Clear:
      return StepClear(c, now);
    case Kind::Press:
    case Kind::Move:
    case Kind::Release:
      return StepPointer(c);
    case Kind::Touch:
      return StepTouch(c);
    case Kind::Text:
      // The lambda takes its own copy of the word, so the queued event does not depend on c.
      return QueueOnce([text = c.argument](engine::Input& in) { in.AddText(text); });
    case Kind::Answer:
      // Answers in the first frame and is done in the second, so the game runs a frame with the
      // answer before the next command starts.
      if (step_++ > 0) return true;
      Answer(c);
      return false;
    case Kind::Clock:
      // A clock that cannot be moved is a failure, but the script goes on.
      if (!engine_.GetPlatform().ShiftClock(c.count)) LineError(c, "the clock moves only with --now");
      return true;
    case Kind::Kill:
      StepKill(c);
      return true;
    case Kind::Key:
      return StepKey(c);
    case Kind::Flick:
      return StepFlick(c);
    case Kind::Tap:
      return StepTap(c);
  }
  return true;
}

// Counts a failure without stopping the script. The count shows later in Failed() and, with
// --serve, in the "ok" of the line's answer.
void HeadlessDriver::LineError(const DriverCommand& c, const std::string& what) {
  engine::LogError(kTag, "script line " + std::to_string(c.line) + ": " + what);
  Fail();
}

// Holding the frame after queuing gives each event a frame of its own: a press and the release on
// the next line reach the game in different frames.
bool HeadlessDriver::QueueOnce(std::function<void(engine::Input&)> event) {
  if (step_++ > 0) return true;
  engine_.QueueInput(std::move(event));
  return false;
}

bool HeadlessDriver::StepSettle(const DriverCommand& c, double now) {
  // Tested before the time limit, so cars that come to rest just at the limit give no warning.
  // Running out of time is a warning, not a failure.
  if (Settled()) return true;
  if (now + 1e-6 < until_) return false;
  engine::LogWarning(kTag, "script line " + std::to_string(c.line) + ": still moving after 60 s");
  return true;
}

bool HeadlessDriver::StepClear(const DriverCommand& c, double now) {
  const auto& cars = LoadScene::Get().cars;
  // Looked up again in each frame, as the car may be gone by now. Parse has refused negative
  // indexes, so the upper bound is the one left to test.
  const Car* car = c.count < static_cast<int>(cars.size()) ? cars[static_cast<size_t>(c.count)].Get() : nullptr;
  if (!car) {
    LineError(c, "no car " + std::to_string(c.count));
    return true;
  }
  if (PedestrianClearOf(*car)) return true;
  if (now + 1e-6 < until_) return false;
  engine::LogWarning(kTag, "script line " + std::to_string(c.line) + ": the pedestrian is not clear after 60 s");
  return true;
}

bool HeadlessDriver::StepPointer(const DriverCommand& c) {
  using Kind = DriverCommand::Kind;
  const engine::Vec2 p = c.point;
  if (c.kind == Kind::Press) return QueueOnce([p](engine::Input& in) { in.PointerDown(p); });
  if (c.kind == Kind::Move) return QueueOnce([p](engine::Input& in) { in.PointerMove(p); });
  return QueueOnce([p](engine::Input& in) { in.PointerUp(p); });
}

bool HeadlessDriver::StepTouch(const DriverCommand& c) {
  const long id = c.count;
  const engine::Vec2 p = c.point;
  if (c.name == "down") return QueueOnce([id, p](engine::Input& in) { in.TouchDown(id, p); });
  if (c.name == "move") return QueueOnce([id, p](engine::Input& in) { in.TouchMove(id, p); });
  // Parse lets through no names but down, move and up, so what is left is up, which needs no
  // point.
  return QueueOnce([id](engine::Input& in) { in.TouchUp(id); });
}

void HeadlessDriver::StepKill(const DriverCommand& c) {
  if (c.count == 0) {
    // SIGKILL ends the process without flushing stdio, so output still in the buffer would be
    // lost.
    std::fflush(stdout);
    std::raise(SIGKILL);
  }
  // Only arms the counter, replacing one set earlier; Saved counts it down while the script goes
  // on.
  killAfterSaves_ = c.count;
}

bool HeadlessDriver::StepKey(const DriverCommand& c) {
  // Three frames in all: key down at step 0, key up at step 1, done at step 2. The game thus sees
  // the key held for a frame.
  if (step_ >= 2) return true;
  const engine::Key k = c.key;
  if (step_++ == 0)
    engine_.QueueInput([k](engine::Input& in) { in.KeyDown(k); });
  else
    engine_.QueueInput([k](engine::Input& in) { in.KeyUp(k); });
  return false;
}

bool HeadlessDriver::StepFlick(const DriverCommand& c) {
  // The camera and the car are checked once, when the flick is made; the later frames play from
  // flick_ alone. A failed check ends the command with nothing queued.
  if (step_ == 0) {
    const engine::Camera* camera = engine_.MainCamera();
    const auto& cars = LoadScene::Get().cars;
    if (!camera || c.count >= static_cast<int>(cars.size()) || !cars[static_cast<size_t>(c.count)]) {
      LineError(c, "no car " + std::to_string(c.count));
      return true;
    }
    flick_.emplace(*camera, *cars[static_cast<size_t>(c.count)], c.direction);
  }
  // Each step takes a frame, and one more passes before the command counts as done, so the last
  // event has been dealt with when the next command starts.
  if (step_ >= CarFlick::kSteps) return true;
  engine_.QueueInput(flick_->Step(step_++));
  return false;
}

bool HeadlessDriver::StepTap(const DriverCommand& c) {
  // The button is looked up once and its centre kept in pressAt_, so the release goes to the point
  // of the press even if the button moves or vanishes in between.
  if (step_ == 0) {
    const BasePanel* top = UIManager::Get().TopPanel();
    engine::ui::Button* button = top ? FindActiveButton(top->GetNode(), c.name) : nullptr;
    if (!button) {
      LineError(c, "no active button '" + c.name + "' in the top panel");
      return true;
    }
    const auto* rect = button->GetNode().GetComponent<engine::ui::RectTransform>();
    // A button without a RectTransform is pressed at its node's position instead.
    pressAt_ = rect ? rect->ScreenBounds().Center() : engine::Vec2(button->GetNode().GetTransform().Position());
  }
  const engine::Vec2 at = pressAt_;
  switch (step_++) {
    case 0:
      engine_.QueueInput([at](engine::Input& in) { in.PointerDown(at); });
      return false;
    case 1:
      engine_.QueueInput([at](engine::Input& in) { in.PointerUp(at); });
      return false;
    default:
      return true;
  }
}

bool HeadlessDriver::ServeNextLine() {
  // The loop comes here only after the previous command is done, so this is the moment to answer
  // it. On the first call no line is open and nothing is written.
  if (lineOpen_) Respond(nlohmann::json::object());
  char buffer[4096];
  // The read blocks inside BeforeFrame, so no frame runs while the driver waits for a line.
  while (std::fgets(buffer, sizeof buffer, stdin)) {
    std::string error;
    auto parsed = DriverScript::Parse(buffer, error);
    // Respond compares failures_ with this mark, so a failure in an earlier line does not make
    // this one look failed.
    lineFailures_ = failures_;
    lineOpen_ = true;
    if (!parsed) {
      Respond({{"error", error}});
      continue;
    }
    // A blank line or a bare comment plays nothing but is still answered, so that the program at
    // the other end can count on one answer a line.
    if (parsed->commands.empty()) {
      Respond(nlohmann::json::object());
      continue;
    }
    script_.commands.push_back(parsed->commands.front());
    return true;
  }
  return false;
}

void HeadlessDriver::Respond(nlohmann::json extra) {
  lineOpen_ = false;
  nlohmann::json r = Report();
  // The step's answer leaves out these two parts of the report. On the splash Report has not set
  // them, and erasing a missing key does nothing.
  r.erase("roads");
  r.erase("lot");
  r["ok"] = failures_ == lineFailures_;
  r["frame"] = frame_;
  const engine::LocalTime now = engine_.GetPlatform().Now();
  char clock[32];
  std::snprintf(clock, sizeof clock, "%04d-%02d-%02d %02d:%02d:%02d", now.year, now.month, now.day, now.hour,
                now.minute, now.second);
  r["now"] = clock;
  // Report does not include the saves and the host's answers, so they are added here; exchange
  // empties the lists for the next line at the same time.
  r["saves"] = std::exchange(saves_, nlohmann::json::array());
  r["answered"] = std::exchange(answered_, nlohmann::json::array());
  // Merged last, so a key in extra wins over the same key from the report.
  r.update(extra);
  std::printf("%s\n", r.dump().c_str());
  // Standard output to a pipe is buffered in blocks; without the flush the reader would wait for
  // an answer while the driver waits for the next line.
  std::fflush(stdout);
  // Each answer carries what happened since the one before.
  hostCalls_ = stats_ = sounds_ = pushes_ = nlohmann::json::array();
}

nlohmann::json HeadlessDriver::Records() {
  // Null before the game manager exists, for example on the splash; Answer tests for this before
  // it compares.
  if (!GameManager::Instance) return nullptr;
  const GameManager& game = GameManager::Get();
  return {{"play", Json(SaveRecords::ToValue(game.data))}, {"house", Json(SaveRecords::ToValue(game.houseData))}};
}

void HeadlessDriver::Saved(bool written) {
  // Without --serve and with no kill armed nobody reads the saves, so the records are not even
  // gathered.
  if (!options_.serve && killAfterSaves_ == 0) return;
  nlohmann::json save = {{"frame", frame_}, {"written", written}, {"records", Records()}};
  // After "kill 2" the first save takes the counter from 2 to 1 and play goes on; the second takes
  // it to 0 and ends the process. The test for > 0 keeps an unarmed counter at 0.
  if (killAfterSaves_ > 0 && --killAfterSaves_ == 0) {
    // The last word before the kill: the save the files must now hold.
    std::printf("%s\n", nlohmann::json{{"killed", save}}.dump().c_str());
    std::fflush(stdout);
    std::raise(SIGKILL);
  }
  if (options_.serve) saves_.push_back(std::move(save));
}

void HeadlessDriver::Answer(const DriverCommand& c) {
  engine::Platform& platform = engine_.GetPlatform();
  if (!platform.StandInHost()) {
    LineError(c, "answer needs --host");
    return;
  }
  const nlohmann::json before = Records();
  platform.AnswerAsHost(c.name, c.argument);
  const nlohmann::json after = Records();
  // Which fields the answer's notification changed while it ran: a reward, or nothing.
  nlohmann::json changed = nlohmann::json::array();
  // Lists changed fields as record and field, such as "play.coin". If either snapshot is null the
  // list stays empty. contains() has to come first, because looking up a missing key in a const
  // JSON object is not allowed.
  if (before.is_object() && after.is_object())
    for (const char* record : {"play", "house"})
      for (auto it = after[record].begin(); it != after[record].end(); ++it)
        if (!before[record].contains(it.key()) || before[record][it.key()] != it.value())
          changed.push_back(std::string(record) + "." + it.key());
  answered_.push_back({{"method", c.name}, {"changed", changed}});
}

void HeadlessDriver::Finish() {
  // Set before the writing starts; a screenshot or report that cannot be written still adds to the
  // failures, so Failed() is to be read after this.
  finished_ = true;
  if (!options_.screenshot.empty()) {
    auto* renderer = dynamic_cast<engine::Renderer*>(engine_.Renderer());
    // A screenshot was asked for, so having no renderer able to take one counts as a failure too.
    if (!renderer || !renderer->SaveScreenshot(options_.screenshot)) {
      engine::LogError(kTag, "cannot write the screenshot '" + options_.screenshot + "'");
      Fail();
    }
  }
  // With --serve and no report path there is no final report; the empty string marks that case, as
  // a dumped report is never empty.
  const std::string report = options_.serve && options_.reportPath.empty() ? "" : Report().dump(2);
  if (report.empty()) {
    // --serve answered every line already.
  } else if (options_.reportPath.empty() || options_.reportPath == "-") {
    std::printf("%s\n", report.c_str());
  } else {
    std::string why;
    if (!engine::WriteWholeFile(options_.reportPath, report + "\n", &why)) {
      engine::LogError(kTag, "cannot write the report " + why);
      Fail();
    }
  }
  // Comes last, after the files are written, and also after failures, so that the run ends either
  // way.
  engine_.GetPlatform().Quit();
}

nlohmann::json HeadlessDriver::Report() const {
  nlohmann::json r;
  r["scene"] = InMainScene() ? kMainScenePath : kSplashScenePath;
  // On the splash the scene's name is all there is to report: everything below reads managers that
  // do not exist yet.
  if (!InMainScene()) return r;
  const PlayData& data = GameManager::Get().data;
  r["level"] = data.Level();
  r["coin"] = data.Coin();
  r["key"] = data.Key();

  r["panels"] = nlohmann::json::array();
  for (const BasePanel* panel : UIManager::Get().mPanelStack) r["panels"].push_back(panel->ClassName());
  r["pushes"] = pushes_;

  r["cars"] = nlohmann::json::array();
  const LoadScene& level = LoadScene::Get();
  for (size_t i = 0; i < level.cars.size(); ++i) {
    const Car* car = level.cars[i].Get();
    // Cars that are gone are left out, but "index" keeps the place in level.cars, which is the
    // number that flick and clear take.
    if (!car) continue;
    r["cars"].push_back({{"index", i},
                         {"carState", static_cast<int>(car->carState)},
                         {"carLenth", car->carLenth},
                         {"position", Json(car->GetTransform().Position())},
                         {"isInRoad", car->isInRoad},
                         {"moveInRoad", car->moveInRoad},
                         {"isPass", car->isPass}});
  }
  r["isSteady"] = level.isSteady;
  r["moves"] = level.moves;
  r["lot"] = {{"xMax", level.xMax}, {"yMax", level.yMax}, {"center", Json(level.Center())}};

  r["roads"] = nlohmann::json::array();
  for (const Road* road : RoadManager::Get().roads)
    r["roads"].push_back(road ? nlohmann::json{{"roadIndex", road->roadIndex},
                                               {"position", Json(road->GetTransform().Position())},
                                               {"scale", Json(road->GetTransform().LocalScale())}}
                              : nlohmann::json());

  r["woman"] = nullptr;
  // Reports the first child that is a pedestrian and not about to be destroyed; with none, "woman"
  // stays null.
  if (engine::Node* women = level.GetNode().Find("Woman"))
    for (const auto& child : women->Children())
      if (const Woman* woman = child->GetComponent<Woman>(); woman && !child->IsDestroyPending()) {
        nlohmann::json path = nlohmann::json::array();
        for (const engine::Vec3& p : woman->posList) path.push_back(Json(p));
        r["woman"] = {
            {"position", Json(child->GetTransform().Position())}, {"posList", path}, {"nowIndex", woman->nowIndex}};
        break;
      }

  // The pointers on screen (the hint's, the first level's lesson) and the car each points at.
  r["pointers"] = nlohmann::json::array();
  for (const UITip* tip : UIRoot::Get().GetNode().GetComponentsInChildren<UITip>()) {
    // Stays null when the tip points at no car of the level. The test of PointedCar() below keeps
    // a tip without a car from matching an empty slot in the list.
    nlohmann::json car = nullptr;
    for (size_t i = 0; i < level.cars.size(); ++i)
      if (tip->PointedCar() && level.cars[i].Get() == tip->PointedCar()) car = i;
    r["pointers"].push_back({{"name", tip->GetNode().Name()}, {"car", car}, {"isRightOrUp", tip->PointsRightOrUp()}});
  }

  r["hostCalls"] = hostCalls_;
  r["stats"] = stats_;
  r["sounds"] = sounds_;
  r["records"] = Records();
  r["buttons"] = nlohmann::json::array();
  // Lists the top panel alone, since that is where tap looks for its button.
  if (const BasePanel* top = UIManager::Get().TopPanel()) ListButtons(top->GetNode(), r["buttons"]);
  const SaveStore store(engine_.GetPlatform().DataDirectory());
  // Looks at the files on disk, while "records" above shows the data in memory. "exist" needs both
  // files.
  r["saveFiles"] = {{"exist", store.Exists(kPlayDataFile) && store.Exists(kHouseDataFile)},
                    {"parse", SaveRecords::FilesParse(store)}};
  return r;
}
