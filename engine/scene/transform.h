#pragma once
// A node's placement: local position, rotation and scale, with world values derived from the
// parent chain and cached until something above changes.

#include "engine/core/math.h"

namespace engine {

class Node;

/// Local and world placement of one node. Owned by its Node; never created alone.
class Transform {
 public:
  explicit Transform(Node& node) : node_(node) {}

  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p);
  Quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q);
  /// Local Euler angles in degrees, each in [0, 360).
  Vec3 LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(QuatFromEuler(degrees)); }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);

  /// World position, rotation and Euler angles.
  Vec3 Position() const;
  void SetPosition(Vec3 p);
  Quat Rotation() const;
  void SetRotation(Quat q);
  Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(QuatFromEuler(degrees)); }
  /// World scale as the product of the chain's scales (exact without skew).
  Vec3 LossyScale() const;

  /// Unit axes of the node in world space: +x, +y, +z of its local frame.
  Vec3 Right() const { return Rotation() * Vec3(1.0f, 0.0f, 0.0f); }
  Vec3 Up() const { return Rotation() * Vec3(0.0f, 1.0f, 0.0f); }
  Vec3 Forward() const { return Rotation() * Vec3(0.0f, 0.0f, 1.0f); }

  const Mat4& LocalToWorld() const;
  Mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
  Vec3 TransformPoint(Vec3 local) const { return Vec3(LocalToWorld() * Vec4(local, 1.0f)); }
  Vec3 InverseTransformPoint(Vec3 world) const { return Vec3(WorldToLocal() * Vec4(world, 1.0f)); }
  Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }

  /// Marks this node's and its descendants' world values stale, telling their move listeners
  /// (Node::SetMoveListener).
  void Invalidate() const;

 private:
  Node& node_;
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale_{1.0f};
  mutable Mat4 world_{1.0f};
  mutable bool worldDirty_ = true;
};

}  // namespace engine
