#include "engine/platform/platform.h"

#include "engine/core/log.h"

namespace engine {

void Platform::CallHost(const std::string& method, const std::vector<HostArg>&) {
  if (standInHost_) return;
  LogInfo("host", "no host: " + method + " not sent");
}

void Platform::Vibrate(int milliseconds) { LogInfo("platform", "vibrate " + std::to_string(milliseconds) + " ms"); }

}  // namespace engine
