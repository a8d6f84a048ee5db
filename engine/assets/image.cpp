/*
 * Gives bounds-checked access to the pixels of an RGBA8 picture. GetPixel goes through PixelBytes,
 * so both share one range test and one offset formula.
 */
#include "engine/assets/image.h"

#include <cassert>
#include <string>

#include "engine/core/log.h"

namespace engine {

Image::Image(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)) {
  assert(width >= 0 && height >= 0);
  // Tests pixels_, since rgba has already been moved from.
  assert(pixels_.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
}

const std::uint8_t* Image::PixelBytes(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return nullptr;
  // In a 3 pixel wide image, (1, 2) starts at byte (2 * 3 + 1) * 4 = 28.
  return pixels_.data() + (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4u;
}

Rgba Image::GetPixel(int x, int y) const {
  const std::uint8_t* p = PixelBytes(x, y);
  if (!p) {
    LogWarning("assets", "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") outside a " +
                             std::to_string(width_) + "x" + std::to_string(height_) + " image");
    return Rgba{0.0f, 0.0f, 0.0f, 0.0f};
  }
  return Rgba{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

}  // namespace engine
