#pragma once
// The sun: a directional light shining along its node's forward (+z), with one shadow map, and
// the ambient light that comes with it. The most recently enabled Light lights the scene; without
// one the renderer's own ambient light is all there is.

#include "engine/core/enabled_list.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

class Light : public Component {
 public:
  /// Sunlight colour; multiplied by intensity.
  Rgba color{1.0f, 0.97f, 0.92f, 1.0f};
  /// Brightness of the direct light; 1 lights a face turned to the sun to about its own colour.
  float intensity = 1.0f;
  /// Whether meshes throw shadows from this light.
  bool shadows = true;
  /// How much of the direct light a shadow takes away: 0 none, 1 all (typical 0.6 - 0.8).
  float shadowStrength = 0.75f;
  /// Ambient light from above and from below; a face between them gets a blend. Typical: a pale
  /// sky blue over a warm grey.
  Rgba ambientSky{0.55f, 0.60f, 0.68f, 1.0f};
  Rgba ambientGround{0.40f, 0.38f, 0.36f, 1.0f};

  /// Join and leave the engine's list of enabled lights (Engine::Drawn); the newest is the sun.
  void OnEnable() override;
  void OnDisable() override;

  /// The unit direction the light travels in world space (its node's forward).
  Vec3 Direction() const;

 private:
  EnabledList<Light>::Place listed_;
};

}  // namespace engine
