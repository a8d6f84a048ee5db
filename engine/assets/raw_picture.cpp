#include "engine/assets/raw_picture.h"

#include <cstring>

namespace engine {
namespace {

constexpr char kSignature[4] = {'R', 'G', 'B', 'A'};

std::uint32_t LittleEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

void PutLittleEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace

Image DecodeRawPicture(std::span<const std::uint8_t> bytes, std::string& error, const ImageLimits& limits) {
  error.clear();
  if (bytes.size() < kRawPictureHeader || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0) {
    error = "not a raw picture";
    return {};
  }
  const std::uint32_t width = LittleEndian32(&bytes[4]);
  const std::uint32_t height = LittleEndian32(&bytes[8]);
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
  const std::uint64_t have = bytes.size() - kRawPictureHeader;
  if (have != want) {
    error = "a " + std::to_string(width) + "x" + std::to_string(height) + " raw picture holds " + std::to_string(have) +
            " bytes of pixels, not " + std::to_string(want);
    return {};
  }
  return Image(static_cast<int>(width), static_cast<int>(height),
               std::vector<std::uint8_t>(bytes.begin() + kRawPictureHeader, bytes.end()));
}

std::vector<std::uint8_t> EncodeRawPicture(const Image& image) {
  std::vector<std::uint8_t> out;
  if (!image.IsValid()) return out;
  out.reserve(kRawPictureHeader + image.Pixels().size());
  out.insert(out.end(), kSignature, kSignature + sizeof kSignature);
  PutLittleEndian32(out, static_cast<std::uint32_t>(image.Width()));
  PutLittleEndian32(out, static_cast<std::uint32_t>(image.Height()));
  out.insert(out.end(), image.Pixels().begin(), image.Pixels().end());
  return out;
}

}  // namespace engine
