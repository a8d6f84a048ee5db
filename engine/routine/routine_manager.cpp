/*
 * Keeps routines in reusable slots and carries each one from wait to wait. Start fills a slot and
 * runs the routine to its first wait through Advance; Update counts the waits down and calls
 * Advance again when one is over. Every ending goes through Release, which raises the slot's
 * generation. Handles and order_ entries carry the generation they were made with, so a mismatch
 * tells them that their routine has ended.
 */
#include "engine/routine/routine_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/runtime/engine.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace engine {

namespace {
// Frame times are floats summed in steps; a wait of 0.3 s after three 0.1 s frames must not slip
// a frame over rounding. Far below any real frame time.
constexpr double kTolerance = 1e-5;
}  // namespace

bool RoutineHandle::IsRunning() const { return manager_ && manager_->IsRunning(*this); }

void RoutineHandle::Stop() const {
  if (manager_) manager_->Stop(*this);
}

RoutineHandle RoutineManager::Start(Component& owner, Routine routine) {
  if (owner.IsDestroyPending() || !owner.GetNode().ActiveInHierarchy()) {
    LogWarning("routine", "cannot start a routine on an inactive owner on '" + owner.GetNode().Name() + "'");
    return {};
  }
  uint32_t index = 0;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  auto running = std::make_shared<Running>();
  running->routine = std::move(routine);
  running->owner = &owner;
  running->ownerEpoch = owner.LifeEpoch();
  Slot& slot = slots_[index];
  slot.running = running;
  // Copied before Advance, since a step may start another routine and grow slots_, leaving this
  // reference dangling. If the routine ends in its first steps, Release raises the slot's
  // generation and the handle returned below is already stale.
  const uint32_t generation = slot.generation;
  order_.push_back({index, generation});
  ++live_;
  Advance(index, running);
  return {this, index, generation};
}

RoutineManager::Running* RoutineManager::Find(RoutineHandle handle) const {
  if (handle.manager_ != this || handle.index_ >= slots_.size()) return nullptr;
  const Slot& slot = slots_[handle.index_];
  return slot.generation == handle.generation_ ? slot.running.get() : nullptr;
}

void RoutineManager::Stop(RoutineHandle handle) {
  if (Find(handle)) Release(handle.index_);
}

void RoutineManager::StopAll(const Component& owner) {
  for (uint32_t i = 0; i < slots_.size(); ++i)
    if (const Running* running = slots_[i].running.get(); running && running->owner == &owner) Release(i);
}

bool RoutineManager::IsRunning(RoutineHandle handle) const {
  const Running* running = Find(handle);
  return running && OwnerAlive(*running);
}

bool RoutineManager::OwnerAlive(const Running& running) {
  const Component* owner = running.owner.Get();
  // The epoch catches a deactivation even when the node is active again by now.
  return owner && !owner->IsDestroyPending() && owner->LifeEpoch() == running.ownerEpoch &&
         owner->GetNode().ActiveInHierarchy();
}

void RoutineManager::Update(float dt) {
  const long frame = engine_.GetTime().frameCount;
  // Routines started from steps below are appended and wait for the next phase.
  const size_t count = order_.size();
  for (size_t i = 0; i < count; ++i) {
    const Entry entry = order_[i];
    // Also catches routines ended by an earlier step of this same pass; their slot may be empty or
    // hold a newer routine, which has its own entry.
    if (slots_[entry.index].generation != entry.generation) continue;
    const std::shared_ptr<Running> running = slots_[entry.index].running;
    if (!OwnerAlive(*running)) {
      Release(entry.index);
      continue;
    }
    // A wait begun in frame 7 has waitFrame 7, so it is passed over in that frame's phase and
    // first loses time in frame 8.
    if (running->waitFrame >= frame) continue;
    running->remaining -= dt;
    if (running->remaining > kTolerance) continue;
    // Overshoot is not carried over: a 0.25 s wait under 0.1 s frames ends at -0.05, and the next
    // wait starts from its full length.
    Advance(entry.index, running);
  }
  std::erase_if(order_, [this](const Entry& e) { return slots_[e.index].generation != e.generation; });
}

void RoutineManager::Advance(uint32_t index, const std::shared_ptr<Running>& running) {
  Running& r = *running;
  const Routine& routine = r.routine;
  while (r.step < routine.Size()) {
    const Wait wait = routine.RunStep(r.step);
    if (r.stopped) return;  // stopped from inside the step; its slot may already be reused
    if (!OwnerAlive(r) || wait.kind == Wait::Kind::Finish) break;
    if (wait.kind == Wait::Kind::Next) {
      // Next moves on even from a repeating step, so a repeating step can end its loop without
      // ending the routine.
      ++r.step;
      continue;
    }
    // A repeating step keeps its index and runs again after the wait; any other step is left
    // behind now.
    if (!routine.Repeats(r.step)) ++r.step;
    r.remaining = wait.seconds;
    r.waitFrame = engine_.GetTime().frameCount;
    return;
  }
  Release(index);
}

// The slot must be occupied, as running is used unchecked. The stopped flag reaches an Advance
// that still holds the routine; the order_ entry stays until Update drops it.
void RoutineManager::Release(uint32_t index) {
  Slot& slot = slots_[index];
  slot.running->stopped = true;
  slot.running.reset();
  ++slot.generation;
  freeSlots_.push_back(index);
  --live_;
}

RoutineHandle StartRoutine(Component& owner, Routine routine) {
  return owner.GetEngine().Routines().Start(owner, std::move(routine));
}

void StopRoutines(Component& owner) { owner.GetEngine().Routines().StopAll(owner); }

}  // namespace engine
