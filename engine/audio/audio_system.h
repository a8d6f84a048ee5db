#pragma once
// The sound backend behind every AudioSource: starts and stops voices, reports which still
// sound, and holds the player's mute and master volume. Two backends: SilentAudioSystem (no
// device: headless runs, tests, machines without sound) and OpenAlAudioSystem (audio/openal).
//
// Times are engine seconds (Engine::GetTime().time). The silent backend measures is-playing
// against them, so a 0.5 s clip started at t plays until t + 0.5; a device backend reads the
// device instead and may ignore them.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace engine {

class AssetDatabase;

/// A started sound. The generation tells a handle kept past its sound from the sound that now
/// uses the same voice; a stale or default handle is simply not playing.
struct Voice {
  uint32_t slot = 0;
  uint32_t generation = 0;  ///< 0: no voice
  bool Valid() const { return generation != 0; }
  bool operator==(const Voice&) const = default;
};

/// How a voice starts.
struct PlayOptions {
  float volume = 1.0f;  ///< 0..1, before the master volume
  bool loop = false;    ///< repeat until stopped
};

class AudioSystem {
 public:
  virtual ~AudioSystem() = default;

  /// "silent" or "openal", for logs and tests.
  virtual const char* BackendName() const = 0;

  /// Starts a clip at engine time now. An invalid voice (logged) when it cannot sound: a null or
  /// empty clip, or every voice busy with a looping sound.
  virtual Voice Play(const std::shared_ptr<const AudioClip>& clip, const PlayOptions& options, double now) = 0;
  /// Stops a voice; a stale handle is ignored.
  virtual void Stop(Voice voice) = 0;
  /// Stops every voice.
  virtual void StopAll() = 0;
  /// Whether the voice still sounds at engine time now (muting does not stop it).
  virtual bool IsPlaying(Voice voice, double now) const = 0;
  /// Changes a playing voice's volume (0..1).
  virtual void SetVolume(Voice voice, float volume) = 0;
  /// Turns looping on or off for a playing voice; off lets the current pass finish.
  virtual void SetLoop(Voice voice, bool loop, double now) = 0;
  /// Voices sounding at engine time now.
  virtual int PlayingCount(double now) const = 0;
  /// Makes ready what the first sound needs (a device backend makes its sound context here). The
  /// app calls it once its first frame is on screen; the first Play does it anyway. Idempotent.
  virtual void Warm() {}

  /// The player's sound switch.
  void SetMuted(bool muted);
  bool Muted() const { return muted_; }
  /// Scales every voice, 0..1.
  void SetMasterVolume(float volume);
  float MasterVolume() const { return masterVolume_; }
  /// Silences output while the window or page is hidden, apart from the player's switch.
  void SetSuspended(bool suspended);
  bool Suspended() const { return suspended_; }
  /// What reaches the speakers: 0 when muted or suspended, else the master volume.
  float OutputGain() const { return muted_ || suspended_ ? 0.0f : masterVolume_; }

  /// The clip at a game path (AssetKind Sound: .ogg, else .wav), decoded on first use and kept.
  /// Null when missing or undecodable; the failure is reported to the asset database once.
  std::shared_ptr<const AudioClip> LoadClip(AssetDatabase& assets, std::string_view path);

 protected:
  /// Backends push OutputGain() to the device here whenever it changes.
  virtual void ApplyOutputGain(float) {}

 private:
  void GainChanged() { ApplyOutputGain(OutputGain()); }

  bool muted_ = false;
  bool suspended_ = false;
  float masterVolume_ = 1.0f;
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;  // null: known failure
};

/// The backend of this build: silent when headless; otherwise the sound device, or silent (with a
/// log line) when there is none. Defined in audio/openal, part of the media library.
std::unique_ptr<AudioSystem> CreateAudioSystem(bool headless);

}  // namespace engine
