#pragma once
// What a tween drives: a value read when the tween starts and written at every step. The manager
// keeps the timing; a target only maps eased progress to a value.

#include <cmath>
#include <functional>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Node;

/// One tweened value. Begin runs once, when the tween starts; Apply at every step after that.
class TweenTarget {
 public:
  virtual ~TweenTarget() = default;
  /// Reads the start value; with relative the end becomes start + the tween's value.
  virtual void Begin(bool relative) = 0;
  /// Writes the value at eased progress e: the start at exactly 0, the end at exactly 1, and
  /// beyond them for overshooting eases.
  virtual void Apply(float e) = 0;
};

namespace tween_value {

// Blends written as a*(1-e) + b*e land exactly on a at 0 and on b at 1.
inline float Mix(float a, float b, float e) { return a * (1.0f - e) + b * e; }
inline int Mix(int a, int b, float e) {
  return static_cast<int>(std::lround(static_cast<double>(a) * (1.0 - e) + static_cast<double>(b) * e));
}
inline Vec2 Mix(Vec2 a, Vec2 b, float e) { return a * (1.0f - e) + b * e; }
inline Vec3 Mix(Vec3 a, Vec3 b, float e) { return a * (1.0f - e) + b * e; }
inline Rgba Mix(Rgba a, Rgba b, float e) {
  return {Mix(a.r, b.r, e), Mix(a.g, b.g, e), Mix(a.b, b.b, e), Mix(a.a, b.a, e)};
}

template <class T>
T Add(T a, T b) {
  return a + b;
}
inline Rgba Add(Rgba a, Rgba b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }

/// The value types a generic tween can drive.
template <class T>
inline constexpr bool kSupported = std::is_same_v<T, float> || std::is_same_v<T, int> || std::is_same_v<T, Vec2> ||
                                   std::is_same_v<T, Vec3> || std::is_same_v<T, Rgba>;

}  // namespace tween_value

/// A value reached through a getter and a setter (colours, alphas, UI positions, plain numbers).
template <class T>
class ValueTarget : public TweenTarget {
  static_assert(tween_value::kSupported<T>, "tweens drive float, int, Vec2, Vec3 and Rgba values");

 public:
  ValueTarget(std::function<T()> getter, std::function<void(T)> setter, T value)
      : getter_(std::move(getter)), setter_(std::move(setter)), value_(value) {}
  void Begin(bool relative) override {
    start_ = getter_();
    end_ = relative ? tween_value::Add(start_, value_) : value_;
  }
  void Apply(float e) override { setter_(tween_value::Mix(start_, end_, e)); }

 private:
  std::function<T()> getter_;
  std::function<void(T)> setter_;
  T value_{};
  T start_{};
  T end_{};
};

/// Which three-component property of a node's transform a NodeTarget drives.
enum class NodeProperty {
  Position,  ///< world position
  LocalPosition,
  LocalScale,
  EulerAngles,       ///< world Euler angles in degrees, blended component by component
  LocalEulerAngles,  ///< local Euler angles in degrees, blended component by component
};

/// A Vec3 property of a node. Euler angles blend literally, so 0 -> 900 about z turns 2.5 times.
class NodeTarget : public TweenTarget {
 public:
  NodeTarget(Node& node, NodeProperty property, Vec3 value);
  void Begin(bool relative) override;
  void Apply(float e) override;

 private:
  Ref<Node> node_;
  NodeProperty property_;
  Vec3 value_;
  Vec3 start_{0.0f};
  Vec3 end_{0.0f};
};

/// A node's rotation the shortest way, from its rotation at the start to the given Euler angles.
class RotationTarget : public TweenTarget {
 public:
  RotationTarget(Node& node, Vec3 eulerDegrees, bool local);
  void Begin(bool relative) override;
  void Apply(float e) override;

 private:
  Ref<Node> node_;
  Vec3 value_;
  bool local_;
  Quat start_{1.0f, 0.0f, 0.0f, 0.0f};
  Quat end_{1.0f, 0.0f, 0.0f, 0.0f};
};

/// A node's world position along straight segments from where it is at the start through every
/// point in order, at constant speed: eased progress maps to distance along the polyline.
class PathTarget : public TweenTarget {
 public:
  PathTarget(Node& node, std::vector<Vec3> points);
  void Begin(bool relative) override;
  void Apply(float e) override;

 private:
  Ref<Node> node_;
  std::vector<Vec3> given_;
  std::vector<Vec3> points_;     // from Begin on: the start, then the given points in world space
  std::vector<float> distance_;  // distance_[i]: length of the path from the start to points_[i]
};

}  // namespace engine
