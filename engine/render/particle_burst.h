#pragma once
// One-shot particle bursts: a puff of dust where a car bumps into something, confetti when a
// level is won. Play() throws all particles at once; the burst plays until the last one dies.
// The simulation runs in Update on the CPU with the engine's seeded random numbers, so it also
// runs (and replays) headless; the renderer only draws what is alive.

#include <string>
#include <vector>

#include "engine/core/enabled_list.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

enum class ParticlePreset { Dust, Confetti };

/// One live particle.
struct Particle {
  Vec3 position{0.0f};  ///< world units; in the node's space when localSpace
  Vec3 velocity{0.0f};  ///< units per second
  float age = 0.0f;     ///< seconds since the burst
  float life = 1.0f;    ///< seconds it lives
  float size = 0.1f;    ///< world units across, at birth
  float angle = 0.0f;   ///< screen-plane rotation, radians
  float spin = 0.0f;    ///< radians per second
  float flutter = 0.0f; ///< confetti: phase of the tumble, radians
  Rgba color;
};

class ParticleBurst : public Component {
 public:
  /// "dust" or "confetti".
  std::string preset = "dust";
  /// Particles per burst; 0 for the preset's own (dust 14, confetti 90).
  int count = 0;
  /// Dust colour; confetti picks from a bright palette unless useColor is set.
  Rgba color{0.86f, 0.82f, 0.74f, 0.9f};
  bool useColor = false;
  /// Multiplies the preset's particle size (dust puffs 0.4 units across, confetti 0.14).
  float size = 1.0f;
  /// Multiplies the preset's launch speeds.
  float speed = 1.0f;
  /// Simulate in the node's space: particles move with the node and fall along its -y (confetti
  /// under a top-down camera then falls down the screen). Otherwise they stay in the world.
  bool localSpace = false;
  /// Plays once when the component is enabled.
  bool playOnEnable = false;

  /// Join and leave the engine's list of enabled bursts (Engine::Drawn), which is drawn.
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  /// Starts a burst at the node; particles of an earlier burst keep flying.
  void Play();
  /// Removes every particle at once.
  void Stop();
  /// True while any particle is alive.
  bool IsPlaying() const { return !particles_.empty(); }

  ParticlePreset Preset() const;
  /// The live particles (world space, or node space when localSpace).
  const std::vector<Particle>& Particles() const { return particles_; }
  /// Size and opacity of a particle now, from its age: the preset's growth and fade.
  float SizeNow(const Particle& p) const;
  float AlphaNow(const Particle& p) const;

 private:
  EnabledList<ParticleBurst>::Place listed_;
  std::vector<Particle> particles_;
};

}  // namespace engine
