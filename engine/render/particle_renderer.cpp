/*
 * Draws the live particles of the enabled bursts as camera-facing quads in one instanced call.
 * Draw() first flattens the bursts into staging_, then builds the program and buffers if they are
 * not there yet, then uploads and draws. Instances follow list order with no depth sort, and
 * Draw() sets no blend or depth state, so the caller's state applies. It returns the number of
 * draw calls made, 0 or 1.
 */
#include "engine/render/particle_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/log.h"
#include "engine/render/particle_burst.h"
#include "engine/render/shader_sources.h"
#include "engine/runtime/draw_lists.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"

namespace engine {

namespace {
// Clamps first, as converting an out-of-range float to a byte is undefined; adding 0.5 rounds to
// nearest, so 0.5 gives 128.
unsigned char ToByte(float v) { return static_cast<unsigned char>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

ParticleRenderer::~ParticleRenderer() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (quad_) glDeleteBuffers(1, &quad_);
  if (instances_) glDeleteBuffers(1, &instances_);
}

bool ParticleRenderer::Create(std::string& error) {
  if (!program_.Build("particles", shaders::kParticleVertex, shaders::kParticleFragment, error)) return false;
  uViewProj_ = program_.Uniform("u_viewProj");
  uRight_ = program_.Uniform("u_cameraRight");
  uUp_ = program_.Uniform("u_cameraUp");
  // A unit square in strip order: corners 0-1-2 and 1-2-3 form its two triangles.
  const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &quad_);
  glGenBuffers(1, &instances_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, quad_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  // glVertexAttribPointer records the buffer bound at the time, so instances_ must be bound before
  // attributes 1 to 3 are set up. Their divisor of 1 steps them once per quad, not once per
  // corner.
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  const GLsizei stride = sizeof(Instance);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Instance, center)));
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Instance, shape)));
  glVertexAttribDivisor(2, 1);
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(Instance, color)));
  glVertexAttribDivisor(3, 1);
  glBindVertexArray(0);
  return true;
}

int ParticleRenderer::Draw(const Engine& engine, const Mat4& viewProjection, const Mat4& cameraToWorld) {
  staging_.clear();
  for (const ParticleBurst* burst : engine.Drawn().particles.Items()) {
    if (!burst->IsPlaying()) continue;
    const bool confetti = burst->Preset() == ParticlePreset::Confetti;
    const Mat4* toWorld = burst->localSpace ? &burst->GetTransform().LocalToWorld() : nullptr;
    for (const Particle& p : burst->Particles()) {
      const Vec3 at = toWorld ? Vec3(*toWorld * Vec4(p.position, 1.0f)) : p.position;
      const float size = burst->SizeNow(p);
      // Confetti tumbles: its height shrinks and grows as the piece turns, and it darkens edge-on.
      const float tumble = confetti ? std::cos(p.flutter) : 1.0f;
      const float shade = confetti ? 0.7f + 0.3f * std::abs(tumble) : 1.0f;
      Instance in{};
      in.center[0] = at.x;
      in.center[1] = at.y;
      in.center[2] = at.z;
      in.shape[0] = size;
      // The floor of 0.15 keeps an edge-on piece from vanishing: a piece 0.14 wide is 0.084 high
      // face-on and 0.0126 edge-on.
      in.shape[1] = confetti ? size * 0.6f * std::max(0.15f, std::abs(tumble)) : size;
      in.shape[2] = p.angle;
      in.shape[3] = confetti ? 1.0f : 0.0f;
      in.color[0] = ToByte(p.color.r * shade);
      in.color[1] = ToByte(p.color.g * shade);
      in.color[2] = ToByte(p.color.b * shade);
      in.color[3] = ToByte(burst->AlphaNow(p));
      staging_.push_back(in);
    }
  }
  // Set ahead of the early returns, so it counts live particles even when the program cannot be
  // built.
  lastCount_ = static_cast<int>(staging_.size());
  if (staging_.empty()) return 0;
  if (!program_.Valid()) {
    // Built at the first particle, not with the renderer: most frames have none.
    if (failed_) return 0;
    std::string error;
    if (!Create(error)) {
      // Without this flag a broken shader would be rebuilt and logged on each frame with
      // particles.
      failed_ = true;
      LogError("render", "cannot build the particle program: " + error);
      return 0;
    }
  }

  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  const GLsizeiptr bytes = static_cast<GLsizeiptr>(staging_.size() * sizeof(Instance));
  if (staging_.size() > capacity_) {
    // At least doubling keeps reallocations rare: with room for 100, 101 particles get 200 and 300
    // get 300. The buffer keeps its name, so the vertex array still points at it.
    capacity_ = std::max(staging_.size(), capacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(Instance)), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, staging_.data());

  program_.Use();
  GlProgram::Set(uViewProj_, viewProjection);
  // Columns 0 and 1 of the camera's matrix are its right and up axes in world space.
  GlProgram::Set(uRight_, Vec3(cameraToWorld[0]));
  GlProgram::Set(uUp_, Vec3(cameraToWorld[1]));
  glBindVertexArray(vao_);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(staging_.size()));
  glBindVertexArray(0);
  return 1;
}

}  // namespace engine
