#pragma once
// Makes a model pop in when it is shown: scale 0, then grown to 1 over half a second (OutQuad);
// an animation beside it is stopped meanwhile and played once the model is in. Hidden, it is
// scale 0 again.

#include "engine/scene/component.h"
#include "engine/tween/tween_handle.h"

class HouseShow : public engine::Component {
 public:
  /// Seconds the pop-in takes.
  static constexpr float kDuration = 0.5f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::TweenHandle tween_;
};
