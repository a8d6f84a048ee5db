#pragma once
// A sound decoded once into 16-bit PCM, shared by every source that plays it. Clips come from
// .ogg (Vorbis) or .wav (PCM, 8 or 16 bit) bytes; the decoders refuse what they cannot play
// within the limits below, with a reason.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// What a decoded clip may be; anything outside is refused before decoding the whole file.
struct AudioClipLimits {
  int maxChannels = 2;        ///< mono or stereo
  int minSampleRate = 8000;   ///< Hz
  int maxSampleRate = 96000;  ///< Hz
  double maxSeconds = 180.0;  ///< longer tracks are refused (a 3 min stereo track is ~32 MB)
  /// The refusal of a clip past maxSeconds: "longer than 180 s".
  std::string TooLong() const;
};

class AudioClip {
 public:
  /// samples: interleaved frames of channels values each.
  AudioClip(std::vector<int16_t> samples, int channels, int sampleRate, std::string name = {});

  /// Decodes .ogg or .wav bytes, told apart by their magic; null with error set on failure.
  static std::shared_ptr<const AudioClip> Decode(std::span<const uint8_t> bytes, std::string name, std::string& error,
                                                 const AudioClipLimits& limits = {});
  /// A clip of silence, for tests and placeholders.
  static std::shared_ptr<const AudioClip> Silence(double seconds, int sampleRate = 22050, std::string name = {});

  /// 1 (mono) or 2 (stereo).
  int Channels() const { return channels_; }
  /// Frames per second, typically 22050, 44100 or 48000.
  int SampleRate() const { return sampleRate_; }
  /// Frames (one sample per channel each).
  size_t Frames() const { return channels_ > 0 ? samples_.size() / static_cast<size_t>(channels_) : 0; }
  /// Length in seconds.
  double Length() const { return sampleRate_ > 0 ? static_cast<double>(Frames()) / sampleRate_ : 0.0; }
  /// Interleaved 16-bit samples.
  const std::vector<int16_t>& Samples() const { return samples_; }
  /// The game path or file it came from, for messages.
  const std::string& Name() const { return name_; }

 private:
  std::vector<int16_t> samples_;
  int channels_ = 1;
  int sampleRate_ = 22050;
  std::string name_;
};

/// Decodes a RIFF/WAVE file of PCM samples (8-bit unsigned or 16-bit signed, mono or stereo).
std::shared_ptr<const AudioClip> DecodeWav(std::span<const uint8_t> bytes, std::string name, std::string& error,
                                           const AudioClipLimits& limits = {});
/// Decodes an Ogg Vorbis file (mono or stereo).
std::shared_ptr<const AudioClip> DecodeOgg(std::span<const uint8_t> bytes, std::string name, std::string& error,
                                           const AudioClipLimits& limits = {});

}  // namespace engine
