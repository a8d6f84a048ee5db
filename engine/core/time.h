#pragma once
// Frame timing as the game reads it.

namespace engine {

/// Seconds per fixed physics step.
inline constexpr float kFixedStep = 0.02f;
/// The longest frame the game ever sees, in seconds; longer frames are clamped.
inline constexpr float kMaxFrameTime = 0.1f;

struct Time {
  float deltaTime = 0.0f;  ///< seconds this frame, clamped to kMaxFrameTime
  double time = 0.0;       ///< seconds since the engine started, summed from deltaTime
  long frameCount = 0;     ///< frames completed
  float fixedDeltaTime = kFixedStep;
};

}  // namespace engine
