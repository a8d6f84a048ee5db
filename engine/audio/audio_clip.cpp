/*
 * Picks a decoder for encoded sound bytes by their first four characters and builds clips of
 * 16-bit samples. Decode passes the bytes, name, error string and limits straight on, so the
 * reason a recognised file is refused comes from the decoder it chose. Clips are handed out as
 * shared pointers to const, which lets several sources play one without copying its samples.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace engine {

std::string AudioClipLimits::TooLong() const {
  char text[48];
  std::snprintf(text, sizeof(text), "longer than %g s", maxSeconds);
  return text;
}

AudioClip::AudioClip(std::vector<int16_t> samples, int channels, int sampleRate, std::string name)
    : samples_(std::move(samples)), channels_(channels), sampleRate_(sampleRate), name_(std::move(name)) {
  assert(channels_ == 1 || channels_ == 2);
  assert(sampleRate_ > 0);
  assert(samples_.size() % static_cast<size_t>(channels_) == 0);
}

std::shared_ptr<const AudioClip> AudioClip::Decode(std::span<const uint8_t> bytes, std::string name, std::string& error,
                                                   const AudioClipLimits& limits) {
  auto starts = [&](const char* magic) { return bytes.size() >= 4 && std::memcmp(bytes.data(), magic, 4) == 0; };
  if (starts("OggS")) return DecodeOgg(bytes, std::move(name), error, limits);
  if (starts("RIFF")) return DecodeWav(bytes, std::move(name), error, limits);
  error = "not an Ogg Vorbis or WAV file";
  return nullptr;
}

std::shared_ptr<const AudioClip> AudioClip::Silence(double seconds, int sampleRate, std::string name) {
  // Negative lengths count as zero and give a clip without frames; 0.5 s at 22050 Hz gives 11025
  // mono frames.
  const auto frames = static_cast<size_t>(std::llround(std::max(0.0, seconds) * sampleRate));
  return std::make_shared<const AudioClip>(std::vector<int16_t>(frames, 0), 1, sampleRate, std::move(name));
}

}  // namespace engine
