#pragma once
// The sound device through OpenAL (OpenAL Soft natively, the browser's WebAudio under
// Emscripten): a fixed pool of sources, one buffer per clip uploaded on first play, the master
// volume and mute on the listener's gain.

#include <memory>
#include <vector>

#include "engine/audio/audio_system.h"

namespace engine {

class OpenAlAudioSystem : public AudioSystem {
 public:
  /// Opens the default device with up to `voices` sources (typically 32); null, logged, when
  /// there is no device or no context.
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

  /// Sources in the pool.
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

  OpenAlAudioSystem(void* device, void* context);
  const Slot* Find(Voice voice) const;
  bool SlotSounding(const Slot& slot) const;
  unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);
  void ReleaseUnusedBuffers();

  void* device_ = nullptr;   // ALCdevice*; the AL headers stay out of this one
  void* context_ = nullptr;  // ALCcontext*
  std::vector<Slot> slots_;
  std::vector<Buffer> buffers_;
  uint64_t playOrder_ = 0;
};

}  // namespace engine
