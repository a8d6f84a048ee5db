/*
 * Throws particles from a node and moves them on the CPU until their lives run out. Play() appends
 * a burst to particles_, Update() advances and removes them, and SizeNow() and AlphaNow() derive
 * the look from age without changing state. Particles do not record their preset: motion, size and
 * fade follow the preset field as it stands at each call, so changing it alters particles already
 * in flight.
 */
#include "engine/render/particle_burst.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/runtime/draw_lists.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

constexpr float kTau = 6.28318530718f;

// Bright toy colours; confetti draws from them.
constexpr Rgba kConfettiPalette[] = {
    {0.98f, 0.30f, 0.36f, 1.0f}, {1.00f, 0.78f, 0.18f, 1.0f}, {0.25f, 0.78f, 0.42f, 1.0f}, {0.22f, 0.58f, 0.98f, 1.0f},
    {0.72f, 0.42f, 0.96f, 1.0f}, {1.00f, 0.55f, 0.20f, 1.0f}, {0.30f, 0.86f, 0.90f, 1.0f}, {1.00f, 0.50f, 0.76f, 1.0f},
};

struct PresetMotion {
  float gravity;  // units / s^2 along -y
  float drag;     // fraction of velocity lost per second (linear drag)
};

// Dust has negative gravity, so it drifts up while drag slows it. Confetti falls at a speed that
// settles near gravity / drag, 7.0 / 2.6 = 2.7 units per second.
PresetMotion MotionOf(ParticlePreset preset) {
  return preset == ParticlePreset::Confetti ? PresetMotion{7.0f, 2.6f} : PresetMotion{-1.0f, 3.5f};
}

}  // namespace

void ParticleBurst::OnEnable() {
  if (GetNode().GetScene().HasEngine()) GetEngine().Drawn().particles.Add(this, listed_);
  if (playOnEnable) Play();
}

void ParticleBurst::OnDisable() { listed_.Leave(); }

ParticlePreset ParticleBurst::Preset() const {
  return preset == "confetti" ? ParticlePreset::Confetti : ParticlePreset::Dust;
}

void ParticleBurst::Play() {
  if (preset != "dust" && preset != "confetti")
    LogWarning("render", "unknown particle preset '" + preset + "' on '" + GetNode().Name() + "'; playing dust");
  // Adding, dropping or reordering a draw from this generator changes what later draws return, and
  // so how a seeded run replays.
  Random& rng = GetEngine().GetPlatform().Rng();
  const ParticlePreset kind = Preset();
  // A count of 0 or less takes the preset's own; anything above 2000 is cut to 2000.
  const int n = std::clamp(count > 0 ? count : (kind == ParticlePreset::Confetti ? 90 : 14), 1, 2000);
  const Transform& t = GetTransform();
  // In local space the burst starts at the node's origin, unturned, since the node's transform is
  // applied later, when drawing.
  const Vec3 origin = localSpace ? Vec3(0.0f) : t.Position();
  const Quat turn = localSpace ? Quat(1.0f, 0.0f, 0.0f, 0.0f) : t.Rotation();
  particles_.reserve(particles_.size() + static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    Particle p;
    const float heading = rng.Range(0.0f, kTau);
    const Vec3 around(std::sin(heading), 0.0f, std::cos(heading));
    if (kind == ParticlePreset::Confetti) {
      const float out = rng.Range(0.5f, 4.5f) * speed;
      const Vec3 v = around * out + Vec3(0.0f, rng.Range(5.0f, 9.0f) * speed, 0.0f);
      p.position = origin + turn * (around * rng.Range(0.0f, 0.3f));
      p.velocity = turn * v;
      p.life = rng.Range(2.2f, 3.4f);
      p.size = rng.Range(0.11f, 0.18f) * size;
      p.angle = rng.Range(0.0f, kTau);
      p.spin = rng.Range(-7.0f, 7.0f);
      p.flutter = rng.Range(0.0f, kTau);
      p.color = useColor ? color : kConfettiPalette[rng.Range(0, static_cast<int>(std::size(kConfettiPalette)))];
    } else {
      const Vec3 v = around * rng.Range(3.0f, 5.5f) * speed + Vec3(0.0f, rng.Range(0.8f, 2.0f) * speed, 0.0f);
      p.position = origin + turn * (around * rng.Range(0.05f, 0.2f) + Vec3(0.0f, rng.Range(0.0f, 0.15f), 0.0f));
      p.velocity = turn * v;
      p.life = rng.Range(0.5f, 0.9f);
      p.size = rng.Range(0.3f, 0.5f) * size;
      p.angle = rng.Range(0.0f, kTau);
      p.spin = rng.Range(-1.5f, 1.5f);
      const float shade = rng.Range(0.9f, 1.08f);
      p.color = {std::min(1.0f, color.r * shade), std::min(1.0f, color.g * shade), std::min(1.0f, color.b * shade),
                 color.a};
    }
    particles_.push_back(p);
  }
}

void ParticleBurst::Stop() { particles_.clear(); }

void ParticleBurst::Update() {
  if (particles_.empty()) return;
  const float dt = GetEngine().GetTime().deltaTime;
  const PresetMotion motion = MotionOf(Preset());
  const bool confetti = Preset() == ParticlePreset::Confetti;
  // Exponential decay composes, so two half steps damp as much as one whole step. For confetti
  // over 0.1 s, exp(-0.26) keeps about 0.77 of the velocity.
  const float keep = std::exp(-motion.drag * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= motion.gravity * dt;
    p.velocity *= keep;
    p.position += p.velocity * dt;
    p.angle += p.spin * dt;
    if (confetti) p.flutter += 9.0f * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
}

float ParticleBurst::SizeNow(const Particle& p) const {
  const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
  // Dust grows fast, then slower: 0.6 of its size at birth, 1.2 at a quarter of its life, 1.8 at
  // the end.
  return Preset() == ParticlePreset::Confetti ? p.size : p.size * (0.6f + 1.2f * std::sqrt(t));
}

float ParticleBurst::AlphaNow(const Particle& p) const {
  const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
  // Confetti keeps its full opacity for the first four fifths of its life, then fades linearly: at
  // t = 0.9 half is left.
  if (Preset() == ParticlePreset::Confetti) return p.color.a * std::clamp((1.0f - t) * 5.0f, 0.0f, 1.0f);
  return p.color.a * (1.0f - t * t);
}

}  // namespace engine
