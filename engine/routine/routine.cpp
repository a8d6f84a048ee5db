/*
 * Builds a routine by appending steps and runs a single step on request. Nothing here waits or
 * loops: `RunStep` only returns the `Wait`, and its caller must act on it and on the repeat flag.
 */
#include "engine/routine/routine.h"

#include <cassert>
#include <utility>

namespace engine {

Routine& Routine::Then(std::function<void()> fn) {
  assert(fn && "Routine::Then needs a function");
  steps_.push_back({std::move(fn), {}, Wait::Stop(), false});
  return *this;
}

Routine& Routine::WaitFrame() {
  steps_.push_back({{}, {}, Wait::Frame(), false});
  return *this;
}

Routine& Routine::WaitSeconds(float seconds) {
  steps_.push_back({{}, {}, Wait::Seconds(seconds), false});
  return *this;
}

Routine& Routine::ThenWait(std::function<Wait()> fn) {
  assert(fn && "Routine::ThenWait needs a function");
  steps_.push_back({{}, std::move(fn), Wait::Stop(), false});
  return *this;
}

Routine& Routine::Repeat(std::function<Wait()> fn) {
  assert(fn && "Routine::Repeat needs a function");
  steps_.push_back({{}, std::move(fn), Wait::Stop(), true});
  return *this;
}

// `Wait::Stop()` stored in function steps is a filler, returned only if neither function is set.
Wait Routine::RunStep(size_t index) const {
  const Step& step = steps_[index];
  if (step.decide) return step.decide();
  if (step.action) {
    step.action();
    return Wait::Stop();
  }
  return step.wait;
}

}  // namespace engine
