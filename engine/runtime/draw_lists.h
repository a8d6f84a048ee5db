#pragma once
// What the engine's renderer draws: the enabled mesh renderers, particle bursts and lights of
// the engine's scene. Each joins its engine's list in OnEnable and leaves it in OnDisable (or
// when it dies), as colliders join the physics world; the engine destroys its scene before these
// lists, so an engine held in a static leaves them in order at exit too. Missing-asset markers
// are listed by the scene that makes them (Scene::MissingAssets).

#include "engine/core/enabled_list.h"

namespace engine {

class MeshRenderer;
class ParticleBurst;
class Light;

struct DrawLists {
  /// Enabled renderers, in the order they were enabled (the draw order of equal batches).
  EnabledList<MeshRenderer> meshes;
  /// Enabled particle bursts, playing or not.
  EnabledList<ParticleBurst> particles;
  /// Enabled lights; the newest is the sun (a second scene shown over the first, the house game
  /// over the lot, brings its own sun, and the first one takes over again when it goes).
  EnabledList<Light> lights;
};

}  // namespace engine
