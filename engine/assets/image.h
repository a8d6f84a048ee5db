#pragma once
// A decoded picture: RGBA, 8 bits a channel, rows stored bottom to top.
//
// Row order: y = 0 is the bottom row of the picture as it is seen in an image viewer, as a
// texture read would have it; Pixels() can be uploaded to GL as is. A level image read pixel by
// pixel therefore walks the lot from its bottom edge (the screen's bottom) upwards.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Image {
 public:
  /// An empty image; IsValid() is false.
  Image() = default;
  /// width x height pixels from RGBA8 bytes, bottom row first (width * height * 4 bytes).
  Image(int width, int height, std::vector<std::uint8_t> rgba);

  /// True when the image holds pixels (a failed load gives an invalid image).
  bool IsValid() const { return width_ > 0 && height_ > 0; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  /// The colour at (x, y), y = 0 the bottom row; channels are byte / 255 exactly (255 -> 1.0f).
  /// Outside the image: logged, transparent black.
  Rgba GetPixel(int x, int y) const;
  /// The four bytes of (x, y), y = 0 the bottom row; null outside the image.
  const std::uint8_t* PixelBytes(int x, int y) const;

  /// All pixels, RGBA8, bottom row first.
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace engine
