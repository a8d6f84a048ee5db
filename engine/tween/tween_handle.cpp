/*
 * Turns calls on a handle into writes to the tween's slot in its manager. Setters return the
 * handle even when it is stale, so a chain on a rejected tween runs through without effect. The
 * manager reads duration, ease and loops as it steps, so they may change during play, whereas
 * delay and relative are used up at the start.
 */
#include "engine/tween/tween_handle.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/tween/tween_manager.h"

namespace engine {

// Every call looks its tween up by index and generation, so a stale handle finds nothing.

TweenHandle& TweenHandle::SetDuration(float seconds) {
  // Time already played is kept in seconds: 0.2 s into a 0.5 s loop is fraction 0.4, and becomes
  // 0.2 if the duration is set to 1.
  if (auto* t = TweenManager::Find(*this)) t->duration = std::max(0.0f, seconds);
  return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (auto* t = TweenManager::Find(*this)) {
    if (t->started)
      LogWarning("tween", "SetDelay on a tween that has started; ignored");
    else
      t->delay = std::max(0.0f, seconds);
  }
  return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (auto* t = TweenManager::Find(*this)) t->ease = ease;
  return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
  if (auto* t = TweenManager::Find(*this)) {
    // Advance takes a negative count as endless, so -5 is stored as -1, while 0 becomes one loop.
    t->loops = loops < 0 ? -1 : std::max(1, loops);
    t->loopType = type;
  }
  return *this;
}

TweenHandle& TweenHandle::SetRelative(bool relative) {
  if (auto* t = TweenManager::Find(*this)) {
    if (t->started)
      LogWarning("tween", "SetRelative on a tween that has started; ignored");
    else
      t->relative = relative;
  }
  return *this;
}

TweenHandle& TweenHandle::OnStart(std::function<void()> fn) {
  if (auto* t = TweenManager::Find(*this)) t->onStart = std::move(fn);
  return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> fn) {
  if (auto* t = TweenManager::Find(*this)) t->onUpdate = std::move(fn);
  return *this;
}

TweenHandle& TweenHandle::OnStepComplete(std::function<void()> fn) {
  if (auto* t = TweenManager::Find(*this)) t->onStepComplete = std::move(fn);
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
  if (auto* t = TweenManager::Find(*this)) t->onComplete = std::move(fn);
  return *this;
}

void TweenHandle::Kill(bool complete) const {
  if (manager_) manager_->Kill(index_, generation_, complete);
}

void TweenHandle::Pause() const {
  if (auto* t = TweenManager::Find(*this)) t->paused = true;
}

void TweenHandle::Play() const {
  if (auto* t = TweenManager::Find(*this)) t->paused = false;
}

bool TweenHandle::IsActive() const { return TweenManager::Find(*this) != nullptr; }

bool TweenHandle::IsPlaying() const {
  const auto* t = TweenManager::Find(*this);
  return t && !t->paused;
}

int TweenHandle::CompletedLoops() const {
  const auto* t = TweenManager::Find(*this);
  // Completion retires the tween before OnComplete runs, so even there a tween of three loops
  // reads 0.
  return t ? t->completedLoops : 0;
}

}  // namespace engine
