// The remote start-up answer: any body parses to the splash's parameters or to an error.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/splash/splash_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SplashInfo info;
  std::string error;
  if (!SplashInfo::Parse(std::string_view(reinterpret_cast<const char*>(data), size), info, error) && error.empty())
    std::abort();
  return 0;
}
