// Templates and scene files: any text parses to JSON or an error, and any JSON builds a node
// tree of the game's own components (unknown ones fall back) that a frame can run.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/assets/json_parse.h"
#include "engine/runtime/scene_loading.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "tests/fuzz/game_in_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static GameInMemory game;
  std::string error;
  const auto json = engine::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (!json) return 0;
  if (engine::Node* node = engine::Instantiate(game.Engine(), *json)) {
    game.Engine().RunFrames(1);
    game.Engine().GetScene().Destroy(node);
    game.Engine().RunFrames(1);
  }
  return 0;
}
