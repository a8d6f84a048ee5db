#pragma once
// The sun's shadow map: a depth texture rendered from the light with an orthographic projection
// fitted each frame around what can throw a visible shadow. Needs a current GL context.

#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace engine {

class ShadowMap {
 public:
  ShadowMap() = default;
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  /// Makes (or remakes) the depth texture; size in texels per side (1024 - 2048 typical).
  bool Create(int size);
  int Size() const { return size_; }
  unsigned Texture() const { return texture_; }
  unsigned Framebuffer() const { return framebuffer_; }

  /// Fits the light's projection. casters: world boxes of shadow casters; receivers: of the
  /// meshes shadows fall on; view: the camera frustum's corners (eight world points, cut at the
  /// shadow distance). False when nothing can throw a visible shadow.
  bool Fit(Vec3 lightDirection, const std::vector<Bounds>& casters, const Bounds& receivers, const Vec3 (&view)[8]);
  /// World to light clip space (the shadow pass).
  const Mat4& LightViewProjection() const { return viewProjection_; }
  /// World to shadow texture space, 0..1 in x, y and depth (the lit pass).
  Mat4 TextureMatrix() const;
  /// World units one texel covers.
  float TexelWorldSize() const { return texelWorld_; }

 private:
  int size_ = 0;
  unsigned texture_ = 0;
  unsigned framebuffer_ = 0;
  Mat4 viewProjection_{1.0f};
  float texelWorld_ = 0.01f;
};

}  // namespace engine
