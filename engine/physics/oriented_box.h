#pragma once
// World-space oriented boxes: the shape every collider reduces to for overlap tests and ray casts.

#include <optional>

#include "engine/core/math.h"
#include "engine/core/ray.h"

namespace engine {

/// A box in world space: a centre, three unit axes and the half size along each.
struct OrientedBox {
  Vec3 center{0.0f};  ///< world position of the box centre
  Vec3 axes[3] = {Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f)};  ///< unit world axes
  Vec3 halfExtents{0.5f};  ///< half the size along each axis, world units, never negative
};

/// Where a ray enters a box.
struct BoxRayHit {
  float distance = 0.0f;  ///< along the ray, world units
  Vec3 normal{0.0f};      ///< unit normal of the face the ray enters through
};

/// The box of a local centre and size under a node's local-to-world matrix. Rotation and scale of
/// the whole chain fold into the axes and extents. A sheared matrix (a non-uniform scale under a
/// rotated parent) has no exact box; its column directions are taken as the axes.
OrientedBox MakeOrientedBox(const Mat4& localToWorld, Vec3 localCenter, Vec3 localSize);

/// Half size of the world axis-aligned box that encloses the oriented box.
Vec3 AabbHalfExtents(const OrientedBox& box);

/// Overlap depth, in world units, still counted as touching. A turned box's rotation matrix is off
/// unit length by ~1e-7, so two cars turned a quarter and parked on neighbouring cells would
/// otherwise "overlap" by that much; real contacts in the game go centimetres deep.
inline constexpr float kTouchTolerance = 1e-4f;

/// Whether two boxes overlap by more than kTouchTolerance: a separating-axis test over the three
/// face axes of each box and the nine edge cross products. Boxes touching at zero gap do not.
bool Overlaps(const OrientedBox& a, const OrientedBox& b);

/// Whether the point lies inside the box or on its surface.
bool Contains(const OrientedBox& box, Vec3 point);

/// Where a ray (unit direction) enters the box within maxDistance. Nothing when the ray misses,
/// when the box lies behind, or when the ray starts inside the box or on its surface.
std::optional<BoxRayHit> IntersectRay(const OrientedBox& box, const Ray& ray, float maxDistance);

}  // namespace engine
