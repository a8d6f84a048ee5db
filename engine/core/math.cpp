/*
 * Converts between Euler angles and quaternions through one rotation order, y * x * z, which both
 * directions must share for a round trip to keep the rotation.
 */
#include "engine/core/math.h"

#include <cmath>

namespace engine {

Quat QuatFromEuler(Vec3 degrees) {
  const Vec3 r = glm::radians(degrees);
  const Quat qx = glm::angleAxis(r.x, Vec3(1.0f, 0.0f, 0.0f));
  const Quat qy = glm::angleAxis(r.y, Vec3(0.0f, 1.0f, 0.0f));
  const Quat qz = glm::angleAxis(r.z, Vec3(0.0f, 0.0f, 1.0f));
  return qy * qx * qz;
}

float WrapDegrees360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0.0f) d += 360.0f;
  // Adding 360 to a tiny negative such as -1e-6 rounds to 360 itself, which lies outside the
  // range.
  if (d >= 360.0f - 1e-4f) d = 0.0f;
  return d;
}

Vec3 EulerFromQuat(const Quat& q) {
  // R = Ry * Rx * Rz; with R(row, col): R(1,2) = -sin x, R(0,2)/R(2,2) = tan y, R(1,0)/R(1,1) = tan z.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  auto R = [&m](int row, int col) { return m[col][row]; };
  const float sx = glm::clamp(-R(1, 2), -1.0f, 1.0f);
  float x = std::asin(sx), y = 0.0f, z = 0.0f;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(R(0, 2), R(2, 2));
    z = std::atan2(R(1, 0), R(1, 1));
  } else {
    // With x near 90 or 270, y and z turn about the same axis, so z stays 0 and y takes the whole
    // turn.
    y = std::atan2(-R(2, 0), R(0, 0));
  }
  return {WrapDegrees360(glm::degrees(x)), WrapDegrees360(glm::degrees(y)), WrapDegrees360(glm::degrees(z))};
}

}  // namespace engine
