// Pictures: any bytes decode to a picture within the limits or to an error with a reason.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/assets/png_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const engine::ImageLimits limits{512};
  const engine::Image image = engine::DecodePng(std::span(data, size), error, limits);
  if (image.IsValid() == !error.empty()) std::abort();
  if (image.IsValid() && (image.Width() > limits.maxSide || image.Height() > limits.maxSide)) std::abort();
  return 0;
}
