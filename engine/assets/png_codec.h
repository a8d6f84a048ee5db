#pragma once
// PNG in and out. Decoding takes outside bytes (level images, pictures), so it accepts PNG only
// (checked by signature; the decoder is built without its other formats) and refuses pictures
// larger than a cap before any pixel memory is allocated.
//
// This file pair also holds the one compiled copy of the stb_image and stb_image_write
// implementations in the engine: other code includes <stb/stb_image.h> or
// <stb/stb_image_write.h> for declarations only and must not define *_IMPLEMENTATION.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/image.h"

namespace engine {

/// Limits for one decoded picture.
struct ImageLimits {
  int maxSide = 4096;  ///< pixels, either dimension; shipped pictures stay under 2048
};

/// Whether bytes start with the 8-byte PNG signature.
bool HasPngSignature(std::span<const std::uint8_t> bytes);

/// Decodes a PNG to RGBA8, bottom row first (see image.h). On failure returns an invalid image
/// and sets error ("not a PNG file", "4097x1 pixels is larger than 4096x4096", "corrupt ...").
Image DecodePng(std::span<const std::uint8_t> bytes, std::string& error, const ImageLimits& limits = {});

/// Encodes an image as PNG bytes (the picture's top row first, as PNG stores it). Empty when the
/// image is invalid.
std::vector<std::uint8_t> EncodePng(const Image& image);

}  // namespace engine
