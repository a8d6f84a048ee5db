// The host's answers: any sequence of "method argument" lines reaches the real main scene's
// receiver, one answer a frame, between adverts the game asks for ("ask" a rewarded one, "int"
// an interstitial that supersedes it).
#include <cstdint>
#include <string>
#include <string_view>

#include "game/bridge/ad_control.h"
#include "tests/fuzz/game_in_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static GameInMemory game;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  int answers = 0;
  while (!text.empty() && answers < 16) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const std::size_t space = line.find(' ');
    std::string method(line.substr(0, space));
    std::string argument(space == std::string_view::npos ? std::string_view() : line.substr(space + 1));
    if (method == "ask") {
      AdControl::Instance()->ShowRwAd("fuzz", [] {}, [] {}, [] {});
    } else if (method == "int") {
      AdControl::Instance()->ShowIntAd("fuzz", [] {}, nullptr);
    } else {
      game.Platform().QueueHostAnswer(std::move(method), std::move(argument));
    }
    game.Engine().RunFrames(1);
    ++answers;
  }
  return 0;
}
