#pragma once
// GLSL ES 3.00 sources of the renderer's programs (the same text natively and in WebGL2).

namespace engine::shaders {

/// Lit meshes: flat normals, hemisphere ambient, one sun with soft shadows, optional texture.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
/// Depth only, from the sun.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
/// Camera-facing particle quads, one instance per particle.
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
/// Flat-coloured screen rectangles in pixels (the debug overlay).
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

}  // namespace engine::shaders
