// Ogg Vorbis through stb_vorbis. This is the one translation unit that compiles its
// implementation. The decoder works inside a fixed arena, so a hostile header cannot make it
// allocate without bound, and decoding stops at the clip length limit.
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>

#include <climits>
#include <cstring>

#include "engine/audio/audio_clip.h"

namespace engine {

namespace {

/// Room for the decoder's setup tables and scratch; real files need 100-300 KB.
constexpr size_t kDecoderArenaBytes = 1u << 20;

std::string VorbisError(int code) {
  switch (code) {
    case VORBIS_outofmem:
      return "decoder tables larger than allowed";
    case VORBIS_unexpected_eof:
      return "file ends early";
    case VORBIS_invalid_setup:
    case VORBIS_invalid_stream:
    case VORBIS_invalid_first_page:
    case VORBIS_bad_packet_type:
    case VORBIS_cant_find_last_page:
    case VORBIS_missing_capture_pattern:
    case VORBIS_invalid_stream_structure_version:
    case VORBIS_continued_packet_flag_invalid:
    case VORBIS_incorrect_stream_serial_number:
    case VORBIS_seek_failed:
      return "damaged Ogg Vorbis data (code " + std::to_string(code) + ")";
    case VORBIS_ogg_skeleton_not_supported:
      return "Ogg skeleton streams are not supported";
    default:
      return "cannot decode Ogg Vorbis data (code " + std::to_string(code) + ")";
  }
}

}  // namespace

std::shared_ptr<const AudioClip> DecodeOgg(std::span<const uint8_t> bytes, std::string name, std::string& error,
                                           const AudioClipLimits& limits) {
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    error = "file too large";
    return nullptr;
  }
  std::vector<char> arena(kDecoderArenaBytes);
  stb_vorbis_alloc alloc{arena.data(), static_cast<int>(arena.size())};
  int code = 0;
  stb_vorbis* vorbis = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, &alloc);
  if (!vorbis) {
    error = VorbisError(code);
    return nullptr;
  }
  const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
  const int channels = info.channels;
  const int rate = static_cast<int>(info.sample_rate);
  if (channels < 1 || channels > limits.maxChannels) {
    stb_vorbis_close(vorbis);
    error = "unsupported channel count " + std::to_string(channels);
    return nullptr;
  }
  if (rate < limits.minSampleRate || rate > limits.maxSampleRate) {
    stb_vorbis_close(vorbis);
    error = "unsupported sample rate " + std::to_string(rate) + " Hz";
    return nullptr;
  }
  const size_t maxFrames = static_cast<size_t>(limits.maxSeconds * rate);
  const size_t declared = stb_vorbis_stream_length_in_samples(vorbis);
  if (declared > maxFrames) {
    stb_vorbis_close(vorbis);
    error = limits.TooLong();
    return nullptr;
  }
  std::vector<int16_t> samples;
  samples.reserve(declared * static_cast<size_t>(channels));
  short chunk[4096];
  const int chunkFrames = static_cast<int>(sizeof(chunk) / sizeof(chunk[0])) / channels;
  for (;;) {
    const int got = stb_vorbis_get_samples_short_interleaved(vorbis, channels, chunk, chunkFrames * channels);
    if (got <= 0) break;
    // The declared length comes from the last page and may lie; the decoded length is what counts.
    if (samples.size() / static_cast<size_t>(channels) + static_cast<size_t>(got) > maxFrames) {
      stb_vorbis_close(vorbis);
      error = limits.TooLong();
      return nullptr;
    }
    samples.insert(samples.end(), chunk, chunk + static_cast<size_t>(got) * static_cast<size_t>(channels));
  }
  const int decodeError = stb_vorbis_get_error(vorbis);
  stb_vorbis_close(vorbis);
  if (samples.empty()) {
    error = decodeError ? VorbisError(decodeError) : std::string("no audio in the stream");
    return nullptr;
  }
  return std::make_shared<const AudioClip>(std::move(samples), channels, rate, std::move(name));
}

}  // namespace engine
