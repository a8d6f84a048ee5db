#pragma once
// The sound device through OpenAL (OpenAL Soft natively, the browser's WebAudio under
// Emscripten): a fixed pool of sources, one buffer per clip uploaded on first play, the master
// volume and mute on the listener's gain.
//
// The device opens at once, but its context and sources come with Warm() or the first Play: in
// the browser the context is the page's AudioContext, whose making would otherwise hold up the
// first frame (and it cannot sound before the player's first touch anyway). A context that cannot
// be made leaves the backend playing silently, as the silent backend does.

#include <memory>
#include <vector>

#include "engine/audio/audio_system.h"

namespace engine {

class OpenAlAudioSystem : public AudioSystem {
 public:
  /// Opens the default device for up to `voices` sources (typically 32); null, logged, when
  /// there is no device.
  static std::unique_ptr<OpenAlAudioSystem> Create(int voices = 32);
  ~OpenAlAudioSystem() override;
  OpenAlAudioSystem(const OpenAlAudioSystem&) = delete;
  OpenAlAudioSystem& operator=(const OpenAlAudioSystem&) = delete;

  const char* BackendName() const override { return "openal"; }
  /// When every source is busy, the oldest sound that does not loop is cut off for the new one.
  Voice Play(const std::shared_ptr<const AudioClip>& clip, const PlayOptions& options, double now) override;
  void Stop(Voice voice) override;
  void StopAll() override;
  bool IsPlaying(Voice voice, double now) const override;
  void SetVolume(Voice voice, float volume) override;
  void SetLoop(Voice voice, bool loop, double now) override;
  int PlayingCount(double now) const override;
  /// Makes the context and the pool of sources, once.
  void Warm() override;

  /// Sources in the pool (0 before Warm or the first Play).
  int VoiceCount() const { return static_cast<int>(slots_.size()); }
  /// Clip buffers currently uploaded to the device.
  int BufferCount() const { return static_cast<int>(buffers_.size()); }

 protected:
  void ApplyOutputGain(float gain) override;

 private:
  struct Slot {
    unsigned source = 0;
    uint32_t generation = 0;
    uint64_t order = 0;                     // when it started, to pick the oldest sound to cut off
    std::shared_ptr<const AudioClip> clip;  // keeps the buffer's clip alive while attached
  };
  struct Buffer {
    std::weak_ptr<const AudioClip> clip;
    const AudioClip* key = nullptr;
    unsigned id = 0;
  };

  OpenAlAudioSystem(void* device, int voices);
  const Slot* Find(Voice voice) const;
  bool SlotSounding(const Slot& slot) const;
  unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);
  void ReleaseUnusedBuffers();

  void* device_ = nullptr;   // ALCdevice*; the AL headers stay out of this one
  void* context_ = nullptr;  // ALCcontext*, made by Warm()
  int voicesWanted_ = 0;
  bool warmed_ = false;
  // Plays in the context's place when it could not be made.
  std::unique_ptr<AudioSystem> silent_;
  std::vector<Slot> slots_;
  std::vector<Buffer> buffers_;
  uint64_t playOrder_ = 0;
};

}  // namespace engine
