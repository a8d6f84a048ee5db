#pragma once
// Draws every live particle of the enabled bursts as camera-facing quads in one instanced draw.
// Needs a current GL context.

#include <vector>

#include "engine/core/math.h"
#include "engine/render/gl_program.h"

namespace engine {

class Engine;

class ParticleRenderer {
 public:
  ParticleRenderer() = default;
  ~ParticleRenderer();
  ParticleRenderer(const ParticleRenderer&) = delete;
  ParticleRenderer& operator=(const ParticleRenderer&) = delete;

  /// Builds the program and buffers; Draw does it at the first particle if nobody did.
  bool Create(std::string& error);
  /// Draws the particles of engine's bursts with blending on and depth writes off. Returns the
  /// number of draw calls made (0 or 1; 0 when the program cannot be built, logged once).
  int Draw(const Engine& engine, const Mat4& viewProjection, const Mat4& cameraToWorld);
  /// Particles drawn last frame.
  int LastCount() const { return lastCount_; }

 private:
  struct Instance {
    float center[3];
    float shape[4];  // width, height, angle, kind
    unsigned char color[4];
  };
  GlProgram program_;
  int uViewProj_ = -1, uRight_ = -1, uUp_ = -1;
  unsigned vao_ = 0, quad_ = 0, instances_ = 0;
  size_t capacity_ = 0;  // instances the GPU buffer holds
  std::vector<Instance> staging_;
  int lastCount_ = 0;
  bool failed_ = false;  // the program could not be built: no particles, no second try
};

}  // namespace engine
