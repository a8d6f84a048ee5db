#pragma once
// Easing curves: the standard Penner set, as pure functions of normalised time.

namespace engine {

// clang-format off
/// The shape of a tween's progress over one loop. Tweens default to OutQuad.
enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,           ///< overshoot 1.70158 (about 10 % past the ends)
  InElastic, OutElastic, InOutElastic,  ///< amplitude 1, period 0.3 (0.45 for InOut)
  InBounce, OutBounce, InOutBounce,
};
// clang-format on

/// Number of values in Ease, for tables and loops over every curve.
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

/// Eased progress for normalised time t in 0..1. Exactly 0 at t <= 0 and exactly 1 at t >= 1;
/// Back and Elastic leave 0..1 in between.
float Evaluate(Ease ease, float t);

}  // namespace engine
