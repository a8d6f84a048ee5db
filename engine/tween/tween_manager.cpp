/*
 * Creates tweens in reusable slots and plays them. The creating calls check their arguments, wrap
 * the value in a target and end in Add, which fills a slot and lists it in live_. Update walks
 * that list; Advance spends the frame's time on the delay and then on loops, setting values
 * through ApplyAt and running callbacks through Fire. Ending a tween only marks its slot, and the
 * sweep at the end of Update empties and frees it.
 */
#include "engine/tween/tween_manager.h"

#include <algorithm>
#include <cassert>

#include "engine/core/log.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

// Frame times are sums of floats; a loop or delay that ends within this many seconds of the
// current step ends in it rather than one frame late.
constexpr float kTimeEpsilon = 1e-5f;

}  // namespace

TweenOwner::TweenOwner(Node* node) : node_(node), bound_(node != nullptr) {}

TweenOwner::TweenOwner(Component* component) : component_(component), bound_(component != nullptr) {}

// bound_ tells a tween that never had an owner from one whose owner is gone, since the references
// are null in both cases.
bool TweenOwner::Alive() const {
  if (!bound_) return true;
  if (const Node* n = node_.Get()) return !n->IsDestroyPending();
  if (const Component* c = component_.Get()) return !c->IsDestroyPending();
  return false;
}

bool TweenOwner::Same(const TweenOwner& other) const {
  return bound_ && other.bound_ && node_.Get() == other.node_.Get() && component_.Get() == other.component_.Get();
}

TweenHandle TweenManager::Move(Node* node, Vec3 target, float seconds) {
  // Tested here because a null node would pass Add's check as an unbound, living owner, after
  // *node had already been used.
  if (!node) return Reject("Move without a node");
  return Add(node, std::make_unique<NodeTarget>(*node, NodeProperty::Position, target), seconds);
}

TweenHandle TweenManager::LocalMove(Node* node, Vec3 target, float seconds) {
  if (!node) return Reject("LocalMove without a node");
  return Add(node, std::make_unique<NodeTarget>(*node, NodeProperty::LocalPosition, target), seconds);
}

TweenHandle TweenManager::Path(Node* node, std::vector<Vec3> points, float seconds) {
  if (!node) return Reject("Path without a node");
  if (points.empty()) return Reject("Path with no points");
  return Add(node, std::make_unique<PathTarget>(*node, std::move(points)), seconds);
}

TweenHandle TweenManager::Rotate(Node* node, Vec3 eulerDegrees, float seconds, RotateMode mode) {
  if (!node) return Reject("Rotate without a node");
  if (mode == RotateMode::Beyond360)
    return Add(node, std::make_unique<NodeTarget>(*node, NodeProperty::EulerAngles, eulerDegrees), seconds);
  return Add(node, std::make_unique<RotationTarget>(*node, eulerDegrees, false), seconds);
}

TweenHandle TweenManager::LocalRotate(Node* node, Vec3 eulerDegrees, float seconds, RotateMode mode) {
  if (!node) return Reject("LocalRotate without a node");
  if (mode == RotateMode::Beyond360)
    return Add(node, std::make_unique<NodeTarget>(*node, NodeProperty::LocalEulerAngles, eulerDegrees), seconds);
  return Add(node, std::make_unique<RotationTarget>(*node, eulerDegrees, true), seconds);
}

TweenHandle TweenManager::Scale(Node* node, Vec3 target, float seconds) {
  if (!node) return Reject("Scale without a node");
  return Add(node, std::make_unique<NodeTarget>(*node, NodeProperty::LocalScale, target), seconds);
}

TweenHandle TweenManager::Float(TweenOwner owner, float from, float to, float seconds,
                                std::function<void(float)> onValue) {
  if (!onValue) return Reject("Float without a value callback");
  // The start value sits in a constant getter, so this runs like any other value tween; made
  // relative, from 2 with to 3 ends at 5.
  return To<float>(
      owner, [from] { return from; }, std::move(onValue), to, seconds);
}

TweenHandle TweenManager::Int(TweenOwner owner, int from, int to, float seconds, std::function<void(int)> onValue) {
  if (!onValue) return Reject("Int without a value callback");
  return To<int>(
      owner, [from] { return from; }, std::move(onValue), to, seconds);
}

TweenHandle TweenManager::Reject(const char* why) {
  LogWarning("tween", std::string(why) + "; nothing started");
  return {};
}

TweenHandle TweenManager::Add(TweenOwner owner, std::unique_ptr<TweenTarget> target, float seconds) {
  if (!target) return Reject("a tween without a target");
  if (!owner.Alive()) return Reject("a tween on a destroyed node or component");
  uint32_t index = 0;
  // Update frees a slot only as it drops the index from live_, so a reused index is not listed
  // twice.
  if (free_.empty()) {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  } else {
    index = free_.back();
    free_.pop_back();
  }
  Tween& t = slots_[index];
  // The generation must outlive the reset: it is what makes handles to the slot's earlier tweens
  // fail in Find.
  const uint32_t generation = t.generation;
  t = Tween{};
  t.generation = generation;
  t.alive = true;
  t.target = std::move(target);
  t.owner = owner;
  t.duration = std::max(0.0f, seconds);
  live_.push_back(index);
  ++alive_;
  return TweenHandle(this, index, generation);
}

TweenManager::Tween* TweenManager::Find(uint32_t index, uint32_t generation) {
  if (index >= slots_.size()) return nullptr;
  Tween& t = slots_[index];
  return t.alive && t.generation == generation ? &t : nullptr;
}

TweenManager::Tween* TweenManager::Find(const TweenHandle& handle) {
  return handle.manager_ ? handle.manager_->Find(handle.index_, handle.generation_) : nullptr;
}

// Leaves the target and callbacks in place, since one of them may be running; Update releases them
// later. The new generation makes existing handles stale at once.
void TweenManager::Retire(Tween& tween) {
  tween.alive = false;
  ++tween.generation;
  --alive_;
}

bool TweenManager::Fire(uint32_t index, std::function<void()>& slot) {
  if (!slot) return true;
  // Called from a local, so a callback may replace itself (or its tween may die) while it runs.
  std::function<void()> fn = std::move(slot);
  // A moved-from function has no guaranteed state. With the slot cleared, finding it set after the
  // call means the callback installed a replacement, which is then kept.
  slot = nullptr;
  const uint32_t generation = slots_[index].generation;
  fn();
  if (!Find(index, generation)) return false;
  if (!slot) slot = std::move(fn);
  return true;
}

bool TweenManager::Begin(uint32_t index) {
  Tween& t = slots_[index];
  t.target->Begin(t.relative);
  t.started = true;
  return Fire(index, t.onStart);
}

void TweenManager::ApplyAt(Tween& tween, int loop, float f) {
  // In loop 1 of a Yoyo, f = 0.25 reads the curve at 0.75, so the way back retraces the way out.
  const bool backwards = tween.loopType == LoopType::Yoyo && loop % 2 == 1;
  tween.target->Apply(Evaluate(tween.ease, backwards ? 1.0f - f : f));
}

void TweenManager::Complete(uint32_t index) {
  Tween& t = slots_[index];
  // Retired before the callback, so OnComplete sees an inactive handle and a Kill from inside it
  // finds nothing.
  Retire(t);
  const std::function<void()> fn = std::move(t.onComplete);
  t.onComplete = nullptr;
  if (fn) fn();
}

void TweenManager::Advance(uint32_t index, float dt) {
  Tween& t = slots_[index];
  if (!t.owner.Alive()) {
    Retire(t);
    return;
  }
  float step = dt;
  if (!t.started) {
    if (t.delay > step + kTimeEpsilon) {
      t.delay -= step;
      return;
    }
    // Time left after the delay is played at once: a remaining delay of 0.01 and a step of 0.03
    // start the loop 0.02 s in.
    step = std::max(0.0f, step - t.delay);
    t.delay = 0.0f;
    if (!Begin(index)) return;
  }

  t.loopTime += step;
  // Loops shorter than the tolerance would never leave the loop below when endless.
  const bool instant = t.duration <= kTimeEpsilon;
  while (instant || t.loopTime >= t.duration - kTimeEpsilon) {
    // With duration 0.5, a loopTime of 0.6 ends the loop and leaves 0.1, which is fraction 0.2 of
    // the next. The clamp covers a loop ended early by the tolerance, where the difference is
    // slightly negative.
    t.loopTime = std::max(0.0f, t.loopTime - t.duration);
    ApplyAt(t, t.completedLoops, 1.0f);
    ++t.completedLoops;
    if (t.loops >= 0 && t.completedLoops >= t.loops) {
      // The final step runs OnUpdate, OnStepComplete and then OnComplete; a kill inside either of
      // the first two stops the rest.
      if (!Fire(index, t.onUpdate) || !Fire(index, t.onStepComplete)) return;
      Complete(index);
      return;
    }
    if (!Fire(index, t.onStepComplete)) return;
    if (instant && t.loops < 0) {
      // An endless tween without length ends one loop per frame, not infinitely many.
      Fire(index, t.onUpdate);
      return;
    }
  }
  ApplyAt(t, t.completedLoops, t.loopTime / t.duration);
  Fire(index, t.onUpdate);
}

void TweenManager::Kill(uint32_t index, uint32_t generation, bool complete) {
  Tween* t = Find(index, generation);
  if (!t) return;
  // A dead owner takes no final value, even when completion was asked for.
  if (!complete || !t->owner.Alive()) {
    Retire(*t);
    return;
  }
  if (!t->started && !Begin(index)) return;
  // Two Yoyo loops give last = 1, an odd loop, so completing lands on the start value.
  const int last = t->loops >= 0 ? std::max(0, t->loops - 1) : t->completedLoops;
  ApplyAt(*t, last, 1.0f);
  Complete(index);
}

void TweenManager::KillAll(TweenOwner owner, bool complete) {
  // Indices, not iterators: completing one tween may start others.
  for (size_t i = 0; i < live_.size(); ++i) {
    const uint32_t index = live_[i];
    const Tween& t = slots_[index];
    // The list's size is read afresh each pass, so a tween that a completion starts on the same
    // owner is killed too.
    if (t.alive && t.owner.Same(owner)) Kill(index, t.generation, complete);
  }
}

void TweenManager::Update(float dt) {
  assert(!updating_ && "TweenManager::Update is not reentrant");
  updating_ = true;
  // Tweens created by callbacks are appended past `count`, so they first advance next frame.
  const size_t count = live_.size();
  for (size_t i = 0; i < count; ++i) {
    const uint32_t index = live_[i];
    const Tween& t = slots_[index];
    if (t.alive && !t.paused) Advance(index, dt);
  }
  updating_ = false;

  // Compacted in place, in creation order, without allocating.
  size_t keep = 0;
  // Covers the whole list, not just `count`, as tweens added during the pass may already be dead.
  for (size_t i = 0; i < live_.size(); ++i) {
    const uint32_t index = live_[i];
    Tween& t = slots_[index];
    if (t.alive) {
      live_[keep++] = index;
      continue;
    }
    // Release what the target and callbacks captured now rather than when the slot is reused.
    t.target.reset();
    t.owner = TweenOwner();
    t.onStart = t.onUpdate = t.onStepComplete = t.onComplete = nullptr;
    free_.push_back(index);
  }
  live_.resize(keep);
}

}  // namespace engine
