// Raw pictures (the web loader's decoded pictures): any bytes decode to a picture within the
// limits, with exactly its pixels' bytes, or to an error with a reason.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/assets/raw_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const engine::ImageLimits limits{512};
  const engine::Image image = engine::DecodeRawPicture(std::span(data, size), error, limits);
  if (image.IsValid() == !error.empty()) std::abort();
  if (!image.IsValid()) return 0;
  if (image.Width() > limits.maxSide || image.Height() > limits.maxSide) std::abort();
  if (engine::EncodeRawPicture(image).size() != size) std::abort();
  return 0;
}
