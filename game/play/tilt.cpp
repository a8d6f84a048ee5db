/*
 * Implements the tilt as a tween target that works out its two end rotations when the tween begins
 * and blends between them at each step. The tilt is given about world axes but applied to the
 * local rotation, so Begin converts it through the parent's rotation.
 */
#include "game/play/tilt.h"

#include <cassert>
#include <memory>

#include "engine/core/object.h"
#include "engine/scene/node.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tween_target.h"

namespace {

class TiltTarget : public engine::TweenTarget {
 public:
  TiltTarget(engine::Node& node, engine::Vec3 worldEuler) : node_(&node), tilt_(engine::QuatFromEuler(worldEuler)) {}

  void Begin(bool) override {
    const engine::Transform& t = node_->GetTransform();
    start_ = t.LocalRotation();
    // world = parent * local; turning the world rotation by tilt_ gives this local rotation.
    const engine::Quat parent = t.Rotation() * glm::inverse(start_);
    // With the parent at yaw 90, a tilt about world x becomes one about the parent's own +z.
    // Normalizing removes the rounding error of the four-factor product.
    end_ = glm::normalize(glm::inverse(parent) * tilt_ * parent * start_);
  }

  void Apply(float e) override {
    assert(node_ && "the manager checks the owner before every step");
    // The ends use the stored rotations as they are, so a tilt played back finishes exactly where
    // it began, without slerp rounding.
    const engine::Quat q = e == 0.0f ? start_ : e == 1.0f ? end_ : glm::slerp(start_, end_, e);
    node_->GetTransform().SetLocalRotation(q);
  }

 private:
  engine::Ref<engine::Node> node_;
  engine::Quat tilt_;
  engine::Quat start_{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Quat end_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace

engine::TweenHandle TiltBy(engine::TweenManager& tweens, engine::Node& node, engine::Vec3 worldEulerDegrees,
                           float seconds) {
  return tweens.Add(&node, std::make_unique<TiltTarget>(node, worldEulerDegrees), seconds);
}
