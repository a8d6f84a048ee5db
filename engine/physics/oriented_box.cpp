#include "engine/physics/oriented_box.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace engine {

OrientedBox MakeOrientedBox(const Mat4& localToWorld, Vec3 localCenter, Vec3 localSize) {
  OrientedBox box;
  box.center = Vec3(localToWorld * Vec4(localCenter, 1.0f));
  for (int i = 0; i < 3; ++i) {
    const Vec3 column = Vec3(localToWorld[i]);
    const float length = glm::length(column);
    // A zero scale flattens the box along that axis; any unit axis then describes it.
    if (length > 1e-12f) box.axes[i] = column / length;
    box.halfExtents[i] = 0.5f * std::abs(localSize[i]) * length;
  }
  return box;
}

Vec3 AabbHalfExtents(const OrientedBox& box) {
  return glm::abs(box.axes[0]) * box.halfExtents.x + glm::abs(box.axes[1]) * box.halfExtents.y +
         glm::abs(box.axes[2]) * box.halfExtents.z;
}

namespace {

float ProjectedRadius(const OrientedBox& box, Vec3 axis) {
  return box.halfExtents.x * std::abs(glm::dot(box.axes[0], axis)) +
         box.halfExtents.y * std::abs(glm::dot(box.axes[1], axis)) +
         box.halfExtents.z * std::abs(glm::dot(box.axes[2], axis));
}

// Faces that only touch raise no contact, also when rounding has them overlap by a hair. slack is
// kTouchTolerance scaled by the axis length (edge cross products are not unit length).
bool Separates(const OrientedBox& a, const OrientedBox& b, Vec3 offset, Vec3 axis, float slack) {
  return std::abs(glm::dot(offset, axis)) >= ProjectedRadius(a, axis) + ProjectedRadius(b, axis) - slack;
}

}  // namespace

bool Overlaps(const OrientedBox& a, const OrientedBox& b) {
  const Vec3 offset = b.center - a.center;
  for (const Vec3& axis : a.axes)
    if (Separates(a, b, offset, axis, kTouchTolerance)) return false;
  for (const Vec3& axis : b.axes)
    if (Separates(a, b, offset, axis, kTouchTolerance)) return false;
  for (const Vec3& edgeA : a.axes)
    for (const Vec3& edgeB : b.axes) {
      const Vec3 axis = glm::cross(edgeA, edgeB);
      // Parallel edges give no axis of their own (the face axes already cover them); testing the
      // near-zero cross product would call every such pair separated.
      const float length2 = glm::dot(axis, axis);
      if (length2 < 1e-6f) continue;
      if (Separates(a, b, offset, axis, kTouchTolerance * std::sqrt(length2))) return false;
    }
  return true;
}

bool Contains(const OrientedBox& box, Vec3 point) {
  const Vec3 d = point - box.center;
  for (int i = 0; i < 3; ++i)
    if (std::abs(glm::dot(d, box.axes[i])) > box.halfExtents[i]) return false;
  return true;
}

std::optional<BoxRayHit> IntersectRay(const OrientedBox& box, const Ray& ray, float maxDistance) {
  const Vec3 d = ray.origin - box.center;
  float enter = -std::numeric_limits<float>::infinity();
  float leave = std::numeric_limits<float>::infinity();
  Vec3 normal{0.0f};
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    const float from = glm::dot(d, box.axes[i]);
    const float along = glm::dot(ray.direction, box.axes[i]);
    const float half = box.halfExtents[i];
    if (std::abs(from) > half) inside = false;
    if (std::abs(along) < 1e-12f) {
      if (std::abs(from) > half) return std::nullopt;
      continue;
    }
    float t0 = (-half - from) / along;
    float t1 = (half - from) / along;
    float side = -1.0f;  // moving along +axis, the ray enters through the -axis face
    if (t0 > t1) {
      std::swap(t0, t1);
      side = 1.0f;
    }
    if (t0 > enter) {
      enter = t0;
      normal = box.axes[i] * side;
    }
    leave = std::min(leave, t1);
    if (enter > leave) return std::nullopt;
  }
  if (inside || enter < 0.0f || enter > maxDistance) return std::nullopt;
  return BoxRayHit{enter, normal};
}

}  // namespace engine
