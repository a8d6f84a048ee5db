#pragma once
// A pulse for a button or a badge that should catch the eye: from the scale it has when it
// starts, the object grows by `value` on every axis over `time` seconds (OutQuad) and shrinks
// back, for ever (a Yoyo loop). It stops only with its object.

#include "engine/scene/component.h"

class UIZoom : public engine::Component {
 public:
  /// Added to the scale on each axis at the top of a pulse; 0.1 makes a scale-1 object reach 1.1.
  float value = 0.1f;
  /// Seconds from rest to the top of a pulse (a whole pulse takes twice as long).
  float time = 0.5f;

  /// Starts the pulse.
  void Start() override;
};
