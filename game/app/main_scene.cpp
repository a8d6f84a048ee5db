#include "game/app/main_scene.h"

#include "engine/assets/image.h"
#include "engine/assets/png_codec.h"
#include "engine/core/file_read.h"
#include "engine/platform/platform.h"
#include "engine/platform/preferences.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/scene_loading.h"
#include "game/app/game_components.h"
#include "game/data/language.h"
#include "game/data/save_fields.h"
#include "game/level/level_flow.h"
#include "game/level/load_scene.h"
#include "game/manager/game_manager.h"

namespace {

// A level picture of the largest lot is a few tens of kilobytes.
constexpr size_t kMaxLevelImageBytes = 4u * 1024u * 1024u;

std::shared_ptr<const engine::Image> ReadLevelImage(const std::string& path, std::string& error) {
  std::string bytes, why;
  if (engine::ReadRegularFile(path, kMaxLevelImageBytes, bytes, &why) != engine::FileReadStatus::Ok) {
    error = "--level-image " + why;
    return nullptr;
  }
  // The lot's cap is the decoder's, so an oversized picture is refused before its pixels exist.
  engine::ImageLimits limits;
  limits.maxSide = LoadScene::kMaxLotSide;
  engine::Image image = engine::DecodePng({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, why, limits);
  if (!image.IsValid()) {
    error = "--level-image '" + path + "': " + why;
    if (why.find("is larger than") != std::string::npos)
      error = "--level-image '" + path + "': a lot may have at most " + std::to_string(LoadScene::kMaxLotSide) + " x " +
              std::to_string(LoadScene::kMaxLotSide) + " cells (" + why + ")";
    return nullptr;
  }
  return std::make_shared<const engine::Image>(std::move(image));
}

}  // namespace

MainSceneStart StartMainScene(engine::Engine& engine, const MainSceneSetup& setup, std::string& error) {
  RegisterGameComponents();
  if (!ApplySaveFields(engine.GetPlatform().DataDirectory(), setup.sets, error)) return MainSceneStart::BadSetup;
  std::shared_ptr<const engine::Image> level = setup.levelImage;
  if (!setup.levelImagePath.empty()) {
    level = ReadLevelImage(setup.levelImagePath, error);
    if (!level) return MainSceneStart::BadSetup;
  }
  LevelFlow::fixedLevelImage = std::move(level);
  // The record is not open yet: the first scene shows the language its mirror names, or the one
  // this run writes into it.
  std::string language = engine.GetPlatform().Prefs().GetString(kLanguagePreference);
  for (const std::string& set : setup.sets)
    if (set.rfind("language=", 0) == 0) language = set.substr(9);
  ApplyLanguage(engine, language);
  const char* const first = setup.splash ? kSplashScenePath : kMainScenePath;
  if (!engine::LoadSceneFile(engine, first)) {
    error = std::string("cannot load the ") + (setup.splash ? "splash" : "main") + " scene '" + first + "'";
    return MainSceneStart::NoScene;
  }
  return MainSceneStart::Started;
}
