#pragma once
#include <memory>
namespace engine {
class Engine;
/// Runs every live tween once per frame, in the tween phase.
class TweenManager {
 public:
  explicit TweenManager(Engine& engine) : engine_(engine) {}
  /// Advances all tweens by dt seconds.
  void Update(float dt);
 private:
  Engine& engine_;
};
}  // namespace engine
