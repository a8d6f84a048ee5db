#pragma once
// Registers the renderer's components with the component registry, so templates and scene files
// can use them:
//
//   MeshRenderer         mesh, primitive, size, bevel, segments, color, texture, textureScale,
//                        textureOffset, transparent, castShadows, receiveShadows
//   Light                color, intensity, shadows, shadowStrength, ambientSky, ambientGround
//   ParticleBurst        preset, count, color, useColor, size, speed, localSpace, playOnEnable
//   AnimationClipPlayer  clips, defaultClip, playOnEnable, speed
//
// (color, texture, ... of a MeshRenderer are its first material.) The Renderer's constructor
// calls it; programs that load templates without a renderer call it themselves. Calling it
// again is harmless.

namespace engine {

void RegisterRenderComponents();

}  // namespace engine
