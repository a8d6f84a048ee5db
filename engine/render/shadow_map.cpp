#include "engine/render/shadow_map.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"

namespace engine {

ShadowMap::~ShadowMap() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (texture_) glDeleteTextures(1, &texture_);
}

bool ShadowMap::Create(int size) {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (texture_) glDeleteTextures(1, &texture_);
  framebuffer_ = texture_ = 0;
  size_ = std::clamp(size, 64, 4096);
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size_, size_, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  // Compare mode with linear filtering: every lookup is already a 2x2 soft test.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    LogError("render", "the shadow map framebuffer is incomplete; shadows are off");
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &texture_);
    framebuffer_ = texture_ = 0;
    return false;
  }
  return true;
}

bool ShadowMap::Fit(Vec3 lightDirection, const std::vector<Bounds>& casters, const Bounds& receivers, const Vec3 (&view)[8]) {
  if (casters.empty() || size_ <= 0) return false;
  const Vec3 dir = glm::normalize(lightDirection);
  const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0.0f, 0.0f, 1.0f) : Vec3(0.0f, 1.0f, 0.0f);
  const Mat4 lightView = glm::lookAtLH(Vec3(0.0f), dir, up);

  // A shadow lies along the light, so in light space it has its caster's x and y: the map needs
  // the casters' x-y extent, cut to what the camera can see, and depth from the nearest caster
  // to the farthest receiver.
  Bounds cast;
  for (const Bounds& b : casters) {
    const Bounds l = b.Transformed(lightView);
    cast.Add(l.min);
    cast.Add(l.max);
  }
  Bounds seen;
  for (const Vec3& p : view) seen.Add(Vec3(lightView * Vec4(p, 1.0f)));
  Vec2 lo = glm::max(Vec2(cast.min), Vec2(seen.min));
  Vec2 hi = glm::min(Vec2(cast.max), Vec2(seen.max));
  if (lo.x >= hi.x || lo.y >= hi.y) return false;

  float farZ = cast.max.z;
  if (!receivers.Empty()) farZ = std::max(farZ, receivers.Transformed(lightView).max.z);
  const float nearZ = cast.min.z - 0.5f;
  farZ += 0.5f;

  // Square texels, and the window moved in whole texels so edges do not crawl as things move.
  const float extent = std::max(hi.x - lo.x, hi.y - lo.y) + 0.5f;
  const float side = std::ceil(extent * 2.0f) * 0.5f;
  texelWorld_ = side / static_cast<float>(size_);
  Vec2 centre = (lo + hi) * 0.5f;
  centre = glm::floor(centre / texelWorld_) * texelWorld_;
  const float h = side * 0.5f;
  const Mat4 projection = glm::orthoLH_NO(centre.x - h, centre.x + h, centre.y - h, centre.y + h, nearZ, farZ);
  viewProjection_ = projection * lightView;
  return true;
}

Mat4 ShadowMap::TextureMatrix() const {
  const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
  return bias * viewProjection_;
}

}  // namespace engine
