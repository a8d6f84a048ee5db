#pragma once
// The engine's vector types and the Euler convention shared by every module.
// Space: left-handed, y up. A positive yaw turns +z towards +x (yaw 90 maps +x to -z).
// Euler angles are degrees, applied z first, then x, then y.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// A colour of four float channels in 0..1.
struct Rgba {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  bool operator==(const Rgba&) const = default;
};

/// Rotation from Euler angles in degrees (z, then x, then y).
Quat QuatFromEuler(Vec3 degrees);
/// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 EulerFromQuat(const Quat& q);
/// Angle in degrees wrapped into [0, 360).
float WrapDegrees360(float degrees);

}  // namespace engine
