#pragma once
// Runs every live tween once per frame in the tween phase (after Update and routines, before
// LateUpdate), reached from game code as engine.Tweens().
//
// Timing: a tween created before the tween phase of a frame (in Update, a routine, between frames)
// advances by that frame's time in the same frame; one created during the tween phase (in a tween
// callback) first advances in the next frame. Start values are read when the tween starts, after
// its delay. The end of every loop is set exactly, and time past it carries into the next loop.
// A tween bound to a node or component (every node tween, and value tweens given an owner) dies
// silently once that owner is destroyed: no further value, no callback.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_handle.h"
#include "engine/tween/tween_target.h"

namespace engine {

class Engine;
class Node;
class Component;

/// How a rotation tween turns.
enum class RotateMode {
  Shortest,   ///< the shortest way between the start and end orientations
  Beyond360,  ///< Euler angles blended as numbers: 0 -> 900 about z turns two and a half times
};

/// What a tween lives and dies with: a node, a component, or nothing (unbound).
class TweenOwner {
 public:
  /// Implicit from a node or component pointer (null: unbound), so a component writes
  /// Float(this, ...) and the tween dies with it.
  TweenOwner() = default;
  TweenOwner(std::nullptr_t) {}      // NOLINT: implicit, so owners read like pointers
  TweenOwner(Node* node);            // NOLINT
  TweenOwner(Component* component);  // NOLINT
  /// Whether the tween is bound at all.
  bool IsBound() const { return bound_; }
  /// False once the owner is destroyed or its Destroy is pending; true for unbound tweens.
  bool Alive() const;
  /// Whether this names the same owner as other (both unbound counts as different).
  bool Same(const TweenOwner& other) const;

 private:
  Ref<Node> node_;
  Ref<Component> component_;
  bool bound_ = false;
};

class TweenManager {
 public:
  explicit TweenManager(Engine&) {}
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  /// Moves a node's world position to target over seconds.
  TweenHandle Move(Node* node, Vec3 target, float seconds);
  /// Moves a node's local position to target over seconds.
  TweenHandle LocalMove(Node* node, Vec3 target, float seconds);
  /// Moves a node in world space through the points in order at constant speed (distance follows
  /// the ease). Relative: the points are offsets from the node's position at the start.
  TweenHandle Path(Node* node, std::vector<Vec3> points, float seconds);
  /// Turns a node's world rotation to the Euler angles (degrees). Relative adds them to the start.
  TweenHandle Rotate(Node* node, Vec3 eulerDegrees, float seconds, RotateMode mode = RotateMode::Shortest);
  /// Turns a node's local rotation to the Euler angles (degrees).
  TweenHandle LocalRotate(Node* node, Vec3 eulerDegrees, float seconds, RotateMode mode = RotateMode::Shortest);
  /// Scales a node's local scale to target (a float: the same on every axis).
  TweenHandle Scale(Node* node, Vec3 target, float seconds);
  TweenHandle Scale(Node* node, float target, float seconds) { return Scale(node, Vec3(target), seconds); }

  /// Runs a number from `from` to `to` over seconds and hands every step's value to onValue
  /// ("a bar fills from 0.25 to 0.5 over 2 s"). Relative: the end is from + to.
  TweenHandle Float(TweenOwner owner, float from, float to, float seconds, std::function<void(float)> onValue);
  /// The same for whole numbers (rounded to the nearest), e.g. a coin counter.
  TweenHandle Int(TweenOwner owner, int from, int to, float seconds, std::function<void(int)> onValue);
  /// Drives any float, int, Vec2, Vec3 or Rgba value through a getter and a setter: colours,
  /// alphas, UI positions. The getter is read once, when the tween starts.
  template <class T>
  TweenHandle To(TweenOwner owner, std::type_identity_t<std::function<T()>> getter,
                 std::type_identity_t<std::function<void(T)>> setter, T end, float seconds) {
    return Add(owner, std::make_unique<ValueTarget<T>>(std::move(getter), std::move(setter), end), seconds);
  }

  /// Starts a tween on any target; the building block of every call above.
  TweenHandle Add(TweenOwner owner, std::unique_ptr<TweenTarget> target, float seconds);

  /// Kills every tween bound to owner (optionally completing each, see TweenHandle::Kill).
  void KillAll(TweenOwner owner, bool complete = false);
  /// Tweens alive now (created and neither completed nor killed).
  int Count() const { return alive_; }

  /// The tween phase: advances every live tween by dt seconds.
  void Update(float dt);

 private:
  friend class TweenHandle;

  struct Tween {
    uint32_t generation = 0;
    bool alive = false;
    std::unique_ptr<TweenTarget> target;
    TweenOwner owner;
    float duration = 0.0f;
    float delay = 0.0f;
    Ease ease = Ease::OutQuad;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool relative = false;
    bool paused = false;
    bool started = false;
    int completedLoops = 0;
    float loopTime = 0.0f;
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete;
  };

  Tween* Find(uint32_t index, uint32_t generation);
  /// The live tween a handle names, or null for a stale or default handle.
  static Tween* Find(const TweenHandle& handle);
  TweenHandle Reject(const char* why);
  void Advance(uint32_t index, float dt);
  /// Reads the start value and calls OnStart; false when the tween was killed on the way.
  bool Begin(uint32_t index);
  /// Sets the value at fraction f of loop `loop` (Yoyo plays odd loops backwards).
  void ApplyAt(Tween& tween, int loop, float f);
  /// Calls fn (when set); false when the tween was killed or ended inside it.
  bool Fire(uint32_t index, std::function<void()>& fn);
  void Complete(uint32_t index);
  void Retire(Tween& tween);
  void Kill(uint32_t index, uint32_t generation, bool complete);

  std::deque<Tween> slots_;     // a deque: callbacks create tweens while references to others are held
  std::vector<uint32_t> live_;  // slot indices in creation order, dead ones removed after each Update
  std::vector<uint32_t> free_;
  bool updating_ = false;
  int alive_ = 0;
};

}  // namespace engine
