#pragma once
// Raw pictures: the form the web page's loader gives the pictures the browser decoded. The web
// package ships the pictures as lossless WebP, which the browser decodes; the loader writes each
// as NAME.rgba beside where NAME.webp was, and the asset database reads that file as it would
// read NAME.png (natively the pictures stay PNG).
//
// The layout: the four bytes "RGBA", the width and the height as 32-bit little-endian numbers,
// then width * height * 4 bytes of RGBA8, bottom row first (as Image holds them). The bytes come
// from a file like any other asset, so they are checked as outside bytes: the signature, the
// limits, and a length that matches the size exactly.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/image.h"
#include "engine/assets/png_codec.h"

namespace engine {

/// Bytes before the pixels: signature, width, height.
inline constexpr size_t kRawPictureHeader = 12;

/// Decodes a raw picture. On failure returns an invalid image and sets error ("not a raw
/// picture", "4097x1 pixels is larger than 4096x4096", "... holds 10 bytes of pixels, not 16").
Image DecodeRawPicture(std::span<const std::uint8_t> bytes, std::string& error, const ImageLimits& limits = {});

/// The raw picture of an image; empty when the image is invalid.
std::vector<std::uint8_t> EncodeRawPicture(const Image& image);

}  // namespace engine
