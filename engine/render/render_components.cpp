/*
 * Describes four component types to the shared component registry, each under a name string
 * followed by a chain of named members. Direct members are given as member pointers, while values
 * held inside a MeshRenderer's material go through getter and setter lambdas. The strings are the
 * names data refers to, so a C++ member can be renamed freely as long as its string stays.
 */
#include "engine/render/render_components.h"

#include "engine/render/animation_clip_player.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_burst.h"
#include "engine/scene/component_registry.h"

namespace engine {

void RegisterRenderComponents() {
  ComponentRegistry& r = Components();
  // The five material values sit one level down, in m.material, where a pointer to a MeshRenderer
  // member cannot reach. Each therefore has a getter that returns a copy and a setter that writes
  // the new value back.
  r.Register<MeshRenderer>("MeshRenderer")
      .Field("mesh", &MeshRenderer::mesh)
      .Field("primitive", &MeshRenderer::primitive)
      .Field("size", &MeshRenderer::size)
      .Field("bevel", &MeshRenderer::bevel)
      .Field("segments", &MeshRenderer::segments)
      .Property("color", [](const MeshRenderer& m) { return m.material.color; },
                [](MeshRenderer& m, Rgba v) { m.material.color = v; })
      .Property("texture", [](const MeshRenderer& m) { return m.material.texture; },
                [](MeshRenderer& m, std::string v) { m.material.texture = std::move(v); })
      .Property("textureScale", [](const MeshRenderer& m) { return m.material.textureScale; },
                [](MeshRenderer& m, Vec2 v) { m.material.textureScale = v; })
      .Property("textureOffset", [](const MeshRenderer& m) { return m.material.textureOffset; },
                [](MeshRenderer& m, Vec2 v) { m.material.textureOffset = v; })
      .Property("transparent", [](const MeshRenderer& m) { return m.material.transparent; },
                [](MeshRenderer& m, bool v) { m.material.transparent = v; })
      .Field("castShadows", &MeshRenderer::castShadows)
      .Field("receiveShadows", &MeshRenderer::receiveShadows);
  r.Register<Light>("Light")
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("shadows", &Light::shadows)
      .Field("shadowStrength", &Light::shadowStrength)
      .Field("ambientSky", &Light::ambientSky)
      .Field("ambientGround", &Light::ambientGround);
  r.Register<ParticleBurst>("ParticleBurst")
      .Field("preset", &ParticleBurst::preset)
      .Field("count", &ParticleBurst::count)
      .Field("color", &ParticleBurst::color)
      .Field("useColor", &ParticleBurst::useColor)
      .Field("size", &ParticleBurst::size)
      .Field("speed", &ParticleBurst::speed)
      .Field("localSpace", &ParticleBurst::localSpace)
      .Field("playOnEnable", &ParticleBurst::playOnEnable);
  // ParticleBurst also has a speed and a playOnEnable; the names do not mix, since each Register
  // call starts a chain for its own type.
  r.Register<AnimationClipPlayer>("AnimationClipPlayer")
      .Field("clips", &AnimationClipPlayer::clips)
      .Field("defaultClip", &AnimationClipPlayer::defaultClip)
      .Field("playOnEnable", &AnimationClipPlayer::playOnEnable)
      .Field("speed", &AnimationClipPlayer::speed);
}

}  // namespace engine
