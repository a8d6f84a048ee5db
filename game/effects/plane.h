#pragma once
// A slow, steady drift towards world -z for scenery that should not stand still (a boat, a cloud,
// a plane overhead): every frame the object moves m_ForwardSpeeed units per second of frame
// time, so the speed does not depend on the frame rate. It never stops by itself.

#include "engine/scene/component.h"

class plane : public engine::Component {
 public:
  /// Speed towards -z, world units per second; 0.1 crosses one lot cell in ten seconds.
  float m_ForwardSpeeed = 0.1f;

  /// Moves the object by this frame's share of the drift.
  void Update() override;
};
