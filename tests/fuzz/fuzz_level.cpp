// Level pictures: any PNG builds a level in the real main scene or is refused, and the scene
// keeps running frames after it.
#include <cstdint>
#include <span>
#include <string>

#include "engine/assets/png_codec.h"
#include "game/level/load_scene.h"
#include "tests/fuzz/game_in_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static GameInMemory game;
  std::string error;
  const engine::Image image = engine::DecodePng(std::span(data, size), error, engine::ImageLimits{300});
  if (!image.IsValid()) return 0;
  LoadScene& level = LoadScene::Get();
  level.ClaenLevel();
  level.LoadLevel(image);
  game.Engine().RunFrames(2);
  return 0;
}
