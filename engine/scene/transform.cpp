/*
 * Keeps placement as local values and derives world values on demand. The local setters store and
 * call Invalidate, which marks the subtree stale; LocalToWorld rebuilds stale matrices up the
 * parent chain. The world setters convert into the parent's space and finish in the local ones.
 */
#include "engine/scene/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/node.h"

namespace engine {

void Transform::Invalidate() const {
  // A clean node has clean ancestors, so a dirty node already has a dirty subtree.
  if (worldDirty_) return;
  worldDirty_ = true;
  // Moving a node that is already stale returns above, so the listener hears nothing more until
  // LocalToWorld has been read again.
  if (node_.moveListener_) node_.moveListener_->OnNodeMoved(node_);
  for (const auto& child : node_.Children()) child->GetTransform().Invalidate();
}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  Invalidate();
}

void Transform::SetLocalRotation(Quat q) {
  localRotation_ = glm::normalize(q);
  Invalidate();
}

void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  Invalidate();
}

const Mat4& Transform::LocalToWorld() const {
  if (worldDirty_) {
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_);
    local = glm::scale(local, localScale_);
    const Node* parent = node_.Parent();
    // The parent is brought up to date first, which keeps the rule Invalidate relies on.
    world_ = parent ? parent->GetTransform().LocalToWorld() * local : local;
    worldDirty_ = false;
  }
  return world_;
}

Vec3 Transform::Position() const { return Vec3(LocalToWorld()[3]); }

void Transform::SetPosition(Vec3 p) {
  const Node* parent = node_.Parent();
  SetLocalPosition(parent ? parent->GetTransform().InverseTransformPoint(p) : p);
}

Quat Transform::Rotation() const {
  const Node* parent = node_.Parent();
  return parent ? parent->GetTransform().Rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quat q) {
  const Node* parent = node_.Parent();
  SetLocalRotation(parent ? glm::inverse(parent->GetTransform().Rotation()) * q : q);
}

Vec3 Transform::LossyScale() const {
  const Node* parent = node_.Parent();
  return parent ? parent->GetTransform().LossyScale() * localScale_ : localScale_;
}

}  // namespace engine
