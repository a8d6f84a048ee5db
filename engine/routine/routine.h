#pragma once
// A timed routine: a sequence of steps that wait a number of seconds or one frame in between,
// written as a chain and started on a component with RoutineManager::Start (or StartRoutine).
//
//   Routine()
//       .Then([this] { ShowHint(); })
//       .WaitSeconds(3.5f)
//       .Repeat([this]() -> Wait {
//         Blink();
//         return blinks_++ < 5 ? Wait::Seconds(0.2f) : Wait::Stop();
//       })
//       .Then([this] { HideHint(); });
//
// The first steps run at once when the routine is started; after a wait, steps run in the
// routine phase of the frame, after Update. Between two waits the steps run back to back.

#include <functional>
#include <vector>

namespace engine {

/// What a step asks for before the routine goes on. Build one with the named constructors.
struct Wait {
  enum class Kind {
    Next,    ///< no wait: go on with the next step at once
    Delay,   ///< resume after `seconds` (0: the next frame)
    Finish,  ///< the routine ends here; later steps are skipped
  };

  /// Resume in the next frame's routine phase.
  static Wait Frame() { return {Kind::Delay, 0.0f}; }
  /// Resume once the frames after this one add up to at least `seconds` (typical 0.1 .. 5).
  /// Zero or less behaves as Frame().
  static Wait Seconds(float seconds) { return {Kind::Delay, seconds}; }
  /// No wait. From a Repeat step: stop repeating and go on with the step after it.
  static Wait Stop() { return {Kind::Next, 0.0f}; }
  /// Ends the whole routine now, like an early return.
  static Wait Finish() { return {Kind::Finish, 0.0f}; }

  Kind kind = Kind::Next;
  float seconds = 0.0f;
};

/// A sequence of steps, built by chaining. Copyable; starting one copies its steps, so a Routine
/// can be kept and started again.
class Routine {
 public:
  /// Runs fn, then goes on at once.
  Routine& Then(std::function<void()> fn);
  /// Waits until the next frame's routine phase.
  Routine& WaitFrame();
  /// Waits at least `seconds` of frame time, counted from the frame after the one it began in.
  Routine& WaitSeconds(float seconds);
  /// Runs fn and waits as long as it answers (a dynamic wait). Wait::Stop() means no wait;
  /// Wait::Finish() ends the routine.
  Routine& ThenWait(std::function<Wait()> fn);
  /// Runs fn, waits as it answers, and runs it again, until it answers Wait::Stop() (go on with
  /// the next step) or Wait::Finish() (end the routine).
  Routine& Repeat(std::function<Wait()> fn);

  /// Number of steps chained so far.
  int StepCount() const { return static_cast<int>(steps_.size()); }

 private:
  friend class RoutineManager;

  struct Step {
    std::function<void()> action;  // Then
    std::function<Wait()> decide;  // ThenWait, Repeat
    Wait wait;                     // WaitFrame, WaitSeconds: neither function is set
    bool repeats = false;
  };

  /// Runs step `index` and says what it asks for.
  Wait RunStep(size_t index) const;
  bool Repeats(size_t index) const { return steps_[index].repeats; }
  size_t Size() const { return steps_.size(); }

  std::vector<Step> steps_;
};

}  // namespace engine
