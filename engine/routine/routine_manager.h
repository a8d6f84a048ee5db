#pragma once
// Runs timed routines, each owned by a component, once per frame in the routine phase (after
// Update, before tweens and LateUpdate).
//
// Timing, with frame N the frame a wait began in (Time::frameCount at that moment; outside the
// frame loop that is the frame about to run):
//   - Wait::Frame() resumes in the routine phase of frame N + 1;
//   - Wait::Seconds(t) resumes in the routine phase of the first frame M > N for which the frame
//     times of frames N + 1 .. M add up to t; frame N's own time does not count.
// A routine ends for good when its owner is destroyed (Destroy called) or its node leaves the
// active hierarchy, even if it comes back later. Disabling the component alone does not stop it.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/routine/routine.h"

namespace engine {

class Engine;
class Component;
class RoutineManager;

/// Names one started routine. Copy it freely; once the routine ends (or is stopped) the handle
/// is stale and every call on it does nothing, even after its slot is reused.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  /// True while the routine has steps left and its owner is alive and active.
  bool IsRunning() const;
  /// Stops the routine; safe from inside its own steps and on stale handles.
  void Stop() const;

 private:
  friend class RoutineManager;
  RoutineHandle(RoutineManager* manager, uint32_t index, uint32_t generation)
      : manager_(manager), index_(index), generation_(generation) {}

  RoutineManager* manager_ = nullptr;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

class RoutineManager {
 public:
  explicit RoutineManager(Engine& engine) : engine_(engine) {}
  RoutineManager(const RoutineManager&) = delete;
  RoutineManager& operator=(const RoutineManager&) = delete;

  /// Starts a routine owned by `owner`: its steps run at once, up to the first wait. On an owner
  /// that is not active in the hierarchy (or is being destroyed) it logs a warning and returns a
  /// stale handle. A routine that ends before its first wait also gives a stale handle.
  RoutineHandle Start(Component& owner, Routine routine);
  /// Stops one routine; later steps never run. Stale handles are ignored.
  void Stop(RoutineHandle handle);
  /// Stops every routine owned by `owner`.
  void StopAll(const Component& owner);
  bool IsRunning(RoutineHandle handle) const;
  /// Routines started and not yet ended (owners that went away may still be counted until the
  /// next Update notices).
  int Count() const { return live_; }

  /// The routine phase: resumes every routine whose wait is over. dt: this frame's time, seconds.
  void Update(float dt);

 private:
  struct Running {
    Routine routine;
    size_t step = 0;
    Ref<Component> owner;
    unsigned ownerEpoch = 0;
    double remaining = 0.0;  // seconds left of the current wait
    long waitFrame = 0;      // the frame the current wait began in
    bool stopped = false;
  };
  struct Slot {
    // Shared so that a step that stops its own routine does not destroy the function running.
    std::shared_ptr<Running> running;
    uint32_t generation = 1;
  };
  struct Entry {
    uint32_t index = 0;
    uint32_t generation = 0;
  };

  Running* Find(RoutineHandle handle) const;
  static bool OwnerAlive(const Running& running);
  /// Runs steps from the current one until a wait, the end, or the owner going away.
  void Advance(uint32_t index, const std::shared_ptr<Running>& running);
  void Release(uint32_t index);

  Engine& engine_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<Entry> order_;  // start order; entries of ended routines are dropped after Update
  int live_ = 0;
};

/// Starts a routine owned by `owner` in the owner's engine.
RoutineHandle StartRoutine(Component& owner, Routine routine);
/// Stops every routine owned by `owner`.
void StopRoutines(Component& owner);

}  // namespace engine
