/*
 * Converts between an Image and a byte form made of a 12-byte header followed by the pixels.
 * Decoding checks in a fixed order, signature, then sides, then length, and each step relies on
 * the ones before it. Encoding writes the same layout through the matching little-endian helper,
 * so the two must change together.
 */
#include "engine/assets/raw_picture.h"

#include <cstring>

namespace engine {
namespace {

constexpr char kSignature[4] = {'R', 'G', 'B', 'A'};

std::uint32_t LittleEndian32(const std::uint8_t* p) {
  // Each byte is widened before its shift; a plain byte would promote to int, where a high top
  // byte shifted by 24 reaches the sign bit. Bytes 0, 1, 0, 0 give 256.
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

void PutLittleEndian32(std::uint8_t* p, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

Image DecodeRawPicture(std::span<const std::uint8_t> bytes, std::string& error, const ImageLimits& limits) {
  error.clear();
  // The size test comes first, so the comparison and the reads at offsets 4 to 11 stay inside the
  // span.
  if (bytes.size() < kRawPictureHeader || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0) {
    error = "not a raw picture";
    return {};
  }
  const std::uint32_t width = LittleEndian32(&bytes[4]);
  const std::uint32_t height = LittleEndian32(&bytes[8]);
  // A negative limit becomes 0 and refuses every picture; cast directly, -1 would turn into a huge
  // unsigned limit.
  const auto side = static_cast<std::uint32_t>(limits.maxSide > 0 ? limits.maxSide : 0);
  if (width == 0 || height == 0) {
    error = "a raw picture without pixels";
    return {};
  }
  if (width > side || height > side) {
    error = std::to_string(width) + "x" + std::to_string(height) + " pixels is larger than " +
            std::to_string(limits.maxSide) + "x" + std::to_string(limits.maxSide);
    return {};
  }
  // Both sides are at most maxSide (an int), so the product fits in 64 bits.
  const std::uint64_t want = std::uint64_t{width} * height * 4u;
  // Cannot wrap below zero, because shorter input was refused above.
  const std::uint64_t have = bytes.size() - kRawPictureHeader;
  // Equality refuses both truncated pixels and trailing bytes: a 2x2 picture needs exactly 16
  // after the header, 28 in all.
  if (have != want) {
    error = "a " + std::to_string(width) + "x" + std::to_string(height) + " raw picture holds " + std::to_string(have) +
            " bytes of pixels, not " + std::to_string(want);
    return {};
  }
  return Image(static_cast<int>(width), static_cast<int>(height),
               std::vector<std::uint8_t>(bytes.begin() + kRawPictureHeader, bytes.end()));
}

std::vector<std::uint8_t> EncodeRawPicture(const Image& image) {
  if (!image.IsValid()) return {};
  // Sized once and written in place (inserting piecemeal trips g++ 12's overflow warnings).
  std::vector<std::uint8_t> out(kRawPictureHeader + image.Pixels().size());
  std::memcpy(out.data(), kSignature, sizeof kSignature);
  PutLittleEndian32(out.data() + 4, static_cast<std::uint32_t>(image.Width()));
  PutLittleEndian32(out.data() + 8, static_cast<std::uint32_t>(image.Height()));
  std::memcpy(out.data() + kRawPictureHeader, image.Pixels().data(), image.Pixels().size());
  return out;
}

}  // namespace engine
