#pragma once
// The game's grip on one running tween: options are chained on it right after creation.
//
//   engine.Tweens().Move(car, exit, 0.5f).SetEase(Ease::InOutSine).SetDelay(0.2f).OnComplete([this] { Park(); });

#include <cstdint>
#include <functional>

#include "engine/tween/ease.h"

namespace engine {

class TweenManager;

/// How a tween with more than one loop plays its loops.
enum class LoopType {
  Restart,  ///< every loop runs from the start value to the end value
  Yoyo,     ///< loops alternate forward and back: 2 loops go there and back
};

/// Names one tween. Copy it freely. Once the tween completes or is killed the handle is stale:
/// IsActive() is false and every other call does nothing, even after its slot is reused. A
/// default-constructed handle is stale from the start.
class TweenHandle {
 public:
  TweenHandle() = default;

  /// Seconds per loop (typical 0.1 .. 2); negative values are taken as 0.
  TweenHandle& SetDuration(float seconds);
  /// Seconds to wait before the first loop, once (typical 0 .. 1). Only before the tween starts.
  TweenHandle& SetDelay(float seconds);
  /// The progress curve of every loop; OutQuad unless set.
  TweenHandle& SetEase(Ease ease);
  /// Number of loops (1 by default; -1 plays for ever) and how they follow each other.
  TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// Treats the tween's value as an offset: the end is the start plus the value, with the start
  /// read when the tween starts (after its delay). Only before the tween starts.
  TweenHandle& SetRelative(bool relative = true);

  /// Called once, when the delay has passed and the start value has been read.
  TweenHandle& OnStart(std::function<void()> fn);
  /// Called after every step that set a value (each frame while the tween plays).
  TweenHandle& OnUpdate(std::function<void()> fn);
  /// Called at the end of every loop, the last one included.
  TweenHandle& OnStepComplete(std::function<void()> fn);
  /// Called once, when the last loop ends or on Kill(true).
  TweenHandle& OnComplete(std::function<void()> fn);

  /// Stops the tween at once. With complete, it first jumps to its end value (the end of the last
  /// loop; of the current loop for endless tweens) and calls OnComplete. Safe from any callback.
  void Kill(bool complete = false) const;
  /// Holds the tween where it is; Play resumes it.
  void Pause() const;
  void Play() const;

  /// True from creation until the tween completes or is killed (its delay included).
  bool IsActive() const;
  /// Active and not paused.
  bool IsPlaying() const;
  /// Loops finished so far.
  int CompletedLoops() const;

 private:
  friend class TweenManager;
  TweenHandle(TweenManager* manager, uint32_t index, uint32_t generation)
      : manager_(manager), index_(index), generation_(generation) {}

  TweenManager* manager_ = nullptr;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace engine
