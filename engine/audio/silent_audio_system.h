#pragma once
// The backend without a device: nothing is heard, but every voice keeps the time it would have
// sounded, measured in engine seconds, so game logic that waits for a sound to end behaves the
// same with and without speakers (headless runs, tests, machines with no sound card).

#include <vector>

#include "engine/audio/audio_system.h"

namespace engine {

class SilentAudioSystem : public AudioSystem {
 public:
  const char* BackendName() const override { return "silent"; }
  Voice Play(const std::shared_ptr<const AudioClip>& clip, const PlayOptions& options, double now) override;
  void Stop(Voice voice) override;
  void StopAll() override;
  bool IsPlaying(Voice voice, double now) const override;
  void SetVolume(Voice voice, float volume) override;
  void SetLoop(Voice voice, bool loop, double now) override;
  int PlayingCount(double now) const override;

  /// The volume a voice was given (0 for a stale handle); tests read it.
  float VoiceVolume(Voice voice) const;

 private:
  struct Slot {
    uint32_t generation = 0;
    bool active = false;
    bool loop = false;
    double start = 0.0;   // engine seconds when the current pass began
    double length = 0.0;  // seconds of one pass
    float volume = 1.0f;
  };
  const Slot* Find(Voice voice) const;
  Slot* Find(Voice voice) { return const_cast<Slot*>(static_cast<const SilentAudioSystem*>(this)->Find(voice)); }
  static bool Sounding(const Slot& slot, double now);

  std::vector<Slot> slots_;
};

}  // namespace engine
