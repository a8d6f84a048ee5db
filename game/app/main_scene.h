#pragma once
// Starting the game's main scene the one way every program does it (the game's front, the
// headless driver, tests): the game's components registered, the chosen save fields written,
// the fixed level image set, then "Scenes/Main" loaded.

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
class Image;
}  // namespace engine

/// What a run fixes before the main scene starts.
struct MainSceneSetup {
  /// Stored fields of the player record, "FIELD=VALUE" as the driver's --set takes them.
  std::vector<std::string> sets;
  /// A PNG file every level is built from instead of "Level/<n>" (the driver's --level-image).
  std::string levelImagePath;
  /// The same as an image already decoded; used when levelImagePath is empty.
  std::shared_ptr<const engine::Image> levelImage;
  /// Start through the splash scene, which loads the main scene 3.5 s of game time later (the
  /// game's own start); false loads the main scene at once (the driver and tests).
  bool splash = false;
};

/// The game path of the main scene.
inline constexpr const char* kMainScenePath = "Scenes/Main";
/// The game path of the splash scene, the game's first.
inline constexpr const char* kSplashScenePath = "Scenes/Splash";

/// How StartMainScene ended.
enum class MainSceneStart {
  Started,   ///< the scene is loaded; its first frame runs the managers' Start
  BadSetup,  ///< a save field or the level image was bad; nothing was loaded
  NoScene,   ///< the scene file is missing or broken (logged by the loader)
};

/// Registers the game's components, applies setup and loads the main scene (or the splash scene
/// before it, see MainSceneSetup::splash) into engine (whose
/// platform's data directory receives the save fields). error tells why when it did not start.
MainSceneStart StartMainScene(engine::Engine& engine, const MainSceneSetup& setup, std::string& error);
