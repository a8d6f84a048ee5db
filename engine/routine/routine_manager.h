#pragma once
namespace engine {
class Engine;
/// Resumes timed routines once per frame, in the routine phase.
class RoutineManager {
 public:
  explicit RoutineManager(Engine& engine) : engine_(engine) {}
  /// Advances all routines by dt seconds.
  void Update(float dt);
 private:
  Engine& engine_;
};
}  // namespace engine
