#include "engine/assets/png_codec.h"

#include <climits>
#include <cstring>

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {
namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// PNG stores the top row first; images keep the bottom row first.
std::vector<std::uint8_t> FlipRows(const std::uint8_t* rows, int width, int height) {
  const size_t stride = static_cast<size_t>(width) * 4u;
  std::vector<std::uint8_t> out(stride * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    std::memcpy(out.data() + stride * static_cast<size_t>(height - 1 - y), rows + stride * static_cast<size_t>(y),
                stride);
  return out;
}

// What the decoder said about its last failure. It leaves the reason unset on some failures (and
// keeps a stale one from an earlier call), so the reason is cleared before every call and a
// missing one still gives a message.
void ClearFailureReason() { stbi__g_failure_reason = nullptr; }
std::string FailureReason() {
  const char* reason = stbi_failure_reason();
  return reason && *reason ? reason : "no reason given";
}

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Walks the chunks up to IEND before the decoder sees them. A chunk that claims more bytes than
// the file has left is refused: the decoder would first grow its buffer to the claimed length
// (up to 2 GB). Empty IDAT chunks are dropped into `cleaned` (left empty when there are none):
// they are legal and hold no data, but the decoder copies their zero bytes into a buffer it has
// not allocated yet when one comes first.
bool WalkChunks(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& cleaned) {
  constexpr size_t kChunkFrame = 12;  // length, type, checksum
  size_t at = sizeof kPngSignature, copied = 0;
  while (true) {
    if (bytes.size() - at < kChunkFrame) return false;
    const std::uint32_t length = BigEndian32(&bytes[at]);
    if (length > bytes.size() - at - kChunkFrame) return false;
    const std::uint8_t* type = &bytes[at + 4];
    if (length == 0 && std::memcmp(type, "IDAT", 4) == 0) {
      cleaned.insert(cleaned.end(), bytes.data() + copied, bytes.data() + at);
      copied = at + kChunkFrame;
    }
    at += kChunkFrame + length;
    if (std::memcmp(type, "IEND", 4) == 0) break;
  }
  if (copied != 0) cleaned.insert(cleaned.end(), bytes.data() + copied, bytes.data() + bytes.size());
  return true;
}

}  // namespace

bool HasPngSignature(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= sizeof kPngSignature && std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0;
}

Image DecodePng(std::span<const std::uint8_t> bytes, std::string& error, const ImageLimits& limits) {
  error.clear();
  if (!HasPngSignature(bytes)) {
    error = "not a PNG file";
    return {};
  }
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    error = "file too large";
    return {};
  }
  std::vector<std::uint8_t> cleaned;
  if (!WalkChunks(bytes, cleaned)) {
    error = "corrupt PNG (a chunk runs past the end of the file)";
    return {};
  }
  if (!cleaned.empty()) bytes = cleaned;
  const int length = static_cast<int>(bytes.size());
  int width = 0, height = 0, channels = 0;
  ClearFailureReason();
  if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) {
    error = "corrupt PNG header (" + FailureReason() + ")";
    return {};
  }
  if (width <= 0 || height <= 0 || width > limits.maxSide || height > limits.maxSide) {
    error = std::to_string(width) + "x" + std::to_string(height) + " pixels is larger than " +
            std::to_string(limits.maxSide) + "x" + std::to_string(limits.maxSide);
    return {};
  }
  ClearFailureReason();
  stbi_uc* rows = stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4);
  if (!rows) {
    error = "corrupt PNG data (" + FailureReason() + ")";
    return {};
  }
  Image image(width, height, FlipRows(rows, width, height));
  stbi_image_free(rows);
  return image;
}

std::vector<std::uint8_t> EncodePng(const Image& image) {
  std::vector<std::uint8_t> out;
  if (!image.IsValid()) return out;
  const std::vector<std::uint8_t> rows = FlipRows(image.Pixels().data(), image.Width(), image.Height());
  auto append = [](void* context, void* data, int size) {
    auto* sink = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    sink->insert(sink->end(), bytes, bytes + size);
  };
  if (!stbi_write_png_to_func(append, &out, image.Width(), image.Height(), 4, rows.data(), image.Width() * 4))
    out.clear();
  return out;
}

}  // namespace engine
