// RIFF/WAVE reading: the chunks are walked with every size checked against what is left of the
// file, so a damaged header is refused instead of read past the end.
#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/audio/audio_clip.h"

namespace engine {

namespace {

// The low byte comes first whatever the host's byte order, and p needs no alignment since single
// bytes are read. The caller makes sure that two bytes are there.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened before its shift: as an int, a top byte of 0x80 or more would land in the
// sign bit. The bytes 44 AC 00 00 read as 44100.
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

struct WavFormat {
  int channels = 0;
  int sampleRate = 0;
  int bits = 0;
  int blockAlign = 0;
};

std::optional<WavFormat> ReadFormat(std::span<const uint8_t> chunk, std::string& error) {
  if (chunk.size() < 16) {
    error = "format chunk too short";
    return std::nullopt;
  }
  const uint8_t* p = chunk.data();
  uint16_t tag = U16(p);
  // The extensible header carries the real format in the first two bytes of its sub-format GUID.
  if (tag == kFormatExtensible) {
    // The tag is two bytes at offset 24, so the 16 bytes checked above are not enough here.
    if (chunk.size() < 26) {
      error = "extensible format chunk too short";
      return std::nullopt;
    }
    tag = U16(p + 24);
  }
  if (tag != kFormatPcm) {
    error = "unsupported WAV encoding " + std::to_string(tag) + " (PCM only)";
    return std::nullopt;
  }
  WavFormat f;
  f.channels = U16(p + 2);
  // The cap keeps the cast from turning a huge rate negative: 0xFFFFFFFF becomes 1073741824, which
  // is left to the caller's range check.
  f.sampleRate = static_cast<int>(std::min<uint32_t>(U32(p + 4), 1u << 30));
  f.blockAlign = U16(p + 12);
  f.bits = U16(p + 14);
  return f;
}

}  // namespace

std::shared_ptr<const AudioClip> DecodeWav(std::span<const uint8_t> bytes, std::string name, std::string& error,
                                           const AudioClipLimits& limits) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    error = "not a RIFF/WAVE file";
    return nullptr;
  }
  std::optional<WavFormat> format;
  std::span<const uint8_t> data;
  bool haveData = false;
  size_t at = 12;
  // at never exceeds the file size here, so the subtraction cannot wrap. A tail of fewer than 8
  // bytes holds no chunk header and is ignored.
  while (bytes.size() - at >= 8) {
    const uint8_t* header = bytes.data() + at;
    const size_t size = U32(header + 4);
    at += 8;
    if (size > bytes.size() - at) {
      error = "chunk '" + std::string(reinterpret_cast<const char*>(header), 4) + "' runs past the end of the file";
      return nullptr;
    }
    const std::span<const uint8_t> chunk = bytes.subspan(at, size);
    // A later format chunk replaces an earlier one, while the first data chunk wins. They may come
    // in either order, as the samples are interpreted only after the walk.
    if (std::memcmp(header, "fmt ", 4) == 0) {
      format = ReadFormat(chunk, error);
      if (!format) return nullptr;
    } else if (std::memcmp(header, "data", 4) == 0 && !haveData) {
      data = chunk;
      haveData = true;
    }
    at += size + (size & 1u);  // chunks are padded to an even length
    // Reached when an odd last chunk lacks its pad byte: a 1-byte chunk at offset 20 of a 21-byte
    // file moves at to 22, and the loop's subtraction would wrap.
    if (at > bytes.size()) break;
  }
  if (!format) {
    error = "no format chunk";
    return nullptr;
  }
  if (!haveData) {
    error = "no data chunk";
    return nullptr;
  }
  const WavFormat& f = *format;
  if (f.channels < 1 || f.channels > limits.maxChannels) {
    error = "unsupported channel count " + std::to_string(f.channels);
    return nullptr;
  }
  if (f.bits != 8 && f.bits != 16) {
    error = "unsupported sample size " + std::to_string(f.bits) + " bits (8 or 16)";
    return nullptr;
  }
  if (f.sampleRate < limits.minSampleRate || f.sampleRate > limits.maxSampleRate) {
    error = "unsupported sample rate " + std::to_string(f.sampleRate) + " Hz";
    return nullptr;
  }
  const int bytesPerSample = f.bits / 8;
  // Channels and sample size are checked by now, so equality also makes blockAlign at least 1 and
  // the division below defined. 16-bit stereo needs 2 * 2 = 4.
  if (f.blockAlign != f.channels * bytesPerSample) {
    error = "inconsistent block size " + std::to_string(f.blockAlign);
    return nullptr;
  }
  // A partial frame at the end (a cut-off file) is dropped rather than refused.
  const size_t frames = data.size() / static_cast<size_t>(f.blockAlign);
  if (static_cast<double>(frames) / f.sampleRate > limits.maxSeconds) {
    error = limits.TooLong();
    return nullptr;
  }
  std::vector<int16_t> samples(frames * static_cast<size_t>(f.channels));
  const uint8_t* src = data.data();
  if (bytesPerSample == 1) {
    // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
    // 32512.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((src[i] - 128) * 256);
  } else {
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(U16(src + 2 * i));
  }
  return std::make_shared<const AudioClip>(std::move(samples), f.channels, f.sampleRate, std::move(name));
}

}  // namespace engine
