#pragma once
// The rigid-body flag: a node carrying one (or below one) takes part in trigger events.

#include "engine/scene/component.h"

namespace engine {

/// Marks a node and its descendants as a moving body. There is no dynamics: all motion is by
/// transforms, so every body is kinematic. A pair of colliders raises trigger events only when
/// one of their nodes, or an ancestor, holds an active and enabled Rigidbody.
class Rigidbody : public Component {
 public:
  bool isKinematic = true;  ///< kept for the game's data; bodies always move by their transforms

  /// The colliders at and below the node take part in trigger events from the next step on
  /// (the physics world reads them again).
  void OnEnable() override;
  /// The colliders at and below the node stop counting as a moving body from the next step on.
  void OnDisable() override;
};

}  // namespace engine
