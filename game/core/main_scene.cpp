/*
 * Prepares everything the first scene reads while it loads, then loads it. Components are
 * registered, save fields are applied to the data directory and the optional level image is
 * decoded before the scene file is opened. A bad input stops the start with BadSetup and a text in
 * error.
 */
#include "game/core/main_scene.h"

#include <fstream>
#include <iterator>

#include "engine/assets/image.h"
#include "engine/assets/png_codec.h"
#include "engine/platform/platform.h"
#include "engine/runtime/engine.h"
#include "engine/scene/template.h"
#include "game/core/game_components.h"
#include "game/core/game_manager.h"
#include "game/driver/headless_driver.h"

namespace {

std::shared_ptr<const engine::Image> ReadLevelImage(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "--level-image '" + path + "': cannot read it";
    return nullptr;
  }
  // DecodePng gets only a pointer and a size into this string, so the string has to stay alive
  // until decoding is done.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string why;
  engine::Image image = engine::DecodePng({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, why);
  if (!image.IsValid()) {
    error = "--level-image '" + path + "': " + why;
    return nullptr;
  }
  return std::make_shared<const engine::Image>(std::move(image));
}

}  // namespace

MainSceneStart StartMainScene(engine::Engine& engine, const MainSceneSetup& setup, std::string& error) {
  RegisterGameComponents();
  // This has to come before the scene load, since GameManager reads the records in Awake. The
  // fields are already applied if the level image below turns out to be unreadable.
  if (!ApplySaveFields(engine.GetPlatform().DataDirectory(), setup.sets, error)) return MainSceneStart::BadSetup;
  std::shared_ptr<const engine::Image> level = setup.levelImage;
  // A path wins over an image passed in memory: with both set, only the file is used, and a
  // failure to read it does not fall back to the other.
  if (!setup.levelImagePath.empty()) {
    level = ReadLevelImage(setup.levelImagePath, error);
    if (!level) return MainSceneStart::BadSetup;
  }
  // Assigned even when null, so a start without an image clears the one a previous start left
  // behind.
  GameManager::fixedLevelImage = std::move(level);
  const char* const first = setup.splash ? kSplashScenePath : kMainScenePath;
  if (!engine::LoadSceneFile(engine, first)) {
    error = std::string("cannot load the ") + (setup.splash ? "splash" : "main") + " scene '" + first + "'";
    return MainSceneStart::NoScene;
  }
  return MainSceneStart::Started;
}
