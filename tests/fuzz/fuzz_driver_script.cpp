// Driver scripts: any text parses to commands or to an error naming the line, never longer than
// a line's worth of text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/driver/driver_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto script = DriverScript::Parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (!script && error.empty()) std::abort();
  return 0;
}
