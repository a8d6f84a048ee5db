/*
 * Each target reads its node's transform in Begin, fixes a start and an end from it, and in Apply
 * writes a value worked out from eased progress. Begin has to run first, because Apply uses only
 * what Begin stored and doesn't read the current value again. Vectors blend by component,
 * rotations along the arc between two quaternions, and paths by distance travelled.
 */
#include "engine/tween/tween_target.h"

#include <algorithm>
#include <cassert>

#include "engine/scene/node.h"

namespace engine {

NodeTarget::NodeTarget(Node& node, NodeProperty property, Vec3 value)
    : node_(&node), property_(property), value_(value) {}

void NodeTarget::Begin(bool relative) {
  const Transform& t = node_->GetTransform();
  switch (property_) {
    case NodeProperty::Position:
      start_ = t.Position();
      break;
    case NodeProperty::LocalPosition:
      start_ = t.LocalPosition();
      break;
    case NodeProperty::LocalScale:
      start_ = t.LocalScale();
      break;
    case NodeProperty::EulerAngles:
      start_ = t.EulerAngles();
      break;
    case NodeProperty::LocalEulerAngles:
      start_ = t.LocalEulerAngles();
      break;
  }
  end_ = relative ? start_ + value_ : value_;
}

void NodeTarget::Apply(float e) {
  assert(node_ && "the manager checks the owner before every step");
  Transform& t = node_->GetTransform();
  const Vec3 v = tween_value::Mix(start_, end_, e);
  switch (property_) {
    case NodeProperty::Position:
      t.SetPosition(v);
      break;
    case NodeProperty::LocalPosition:
      t.SetLocalPosition(v);
      break;
    case NodeProperty::LocalScale:
      t.SetLocalScale(v);
      break;
    case NodeProperty::EulerAngles:
      t.SetEulerAngles(v);
      break;
    case NodeProperty::LocalEulerAngles:
      t.SetLocalEulerAngles(v);
      break;
  }
}

RotationTarget::RotationTarget(Node& node, Vec3 eulerDegrees, bool local)
    : node_(&node), value_(eulerDegrees), local_(local) {}

void RotationTarget::Begin(bool relative) {
  const Transform& t = node_->GetTransform();
  start_ = local_ ? t.LocalRotation() : t.Rotation();
  // A relative turn is added to the Euler angles before conversion. A quaternion keeps no count of
  // turns, so adding 360 about z ends at the starting orientation.
  end_ = QuatFromEuler(relative ? EulerFromQuat(start_) + value_ : value_);
}

void RotationTarget::Apply(float e) {
  assert(node_ && "the manager checks the owner before every step");
  // slerp only comes near the ends; set them exactly.
  const Quat q = e == 0.0f ? start_ : e == 1.0f ? end_ : glm::slerp(start_, end_, e);
  Transform& t = node_->GetTransform();
  if (local_)
    t.SetLocalRotation(q);
  else
    t.SetRotation(q);
}

PathTarget::PathTarget(Node& node, std::vector<Vec3> points) : node_(&node), given_(std::move(points)) {
  points_.reserve(given_.size() + 1);
  distance_.reserve(given_.size() + 1);
}

void PathTarget::Begin(bool relative) {
  const Vec3 start = node_->GetTransform().Position();
  // Both lists restart here, so a second Begin doesn't append to the old path. The leading 0 gives
  // distance_.back() a value for the first segment.
  points_.assign(1, start);
  distance_.assign(1, 0.0f);
  for (const Vec3& p : given_) {
    // Relative points are offsets from the start, not from the point before.
    points_.push_back(relative ? start + p : p);
    distance_.push_back(distance_.back() + glm::length(points_.back() - points_[points_.size() - 2]));
  }
}

void PathTarget::Apply(float e) {
  assert(node_ && "the manager checks the owner before every step");
  Transform& t = node_->GetTransform();
  const float total = distance_.back();
  if (e >= 1.0f || total <= 0.0f) {
    t.SetPosition(e >= 1.0f ? points_.back() : points_.front());
    return;
  }
  // The segment that holds distance d; overshooting eases run on along the first or last one.
  const float d = e * total;
  // The first and last distances are left out of the search, so i + 1 stays a valid index. With
  // points (0,0,0), (3,0,0), (3,4,0) the distances are 0, 3, 7; d = 5 gives i = 1, along = 0.5 and
  // position (3,2,0).
  const auto it = std::upper_bound(distance_.begin() + 1, distance_.end() - 1, d);
  size_t i = static_cast<size_t>(it - distance_.begin()) - 1;
  // Only an overshoot below zero can land on a zero-length segment (the start given twice).
  while (distance_[i + 1] - distance_[i] <= 0.0f) ++i;
  const float along = (d - distance_[i]) / (distance_[i + 1] - distance_[i]);
  t.SetPosition(tween_value::Mix(points_[i], points_[i + 1], along));
}

}  // namespace engine
