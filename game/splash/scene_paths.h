#pragma once
// The game paths of the game's two scenes: the splash, the first, leads to the main scene.

/// The game path of the main scene.
inline constexpr const char* kMainScenePath = "Scenes/Main";
/// The game path of the splash scene, the game's first.
inline constexpr const char* kSplashScenePath = "Scenes/Splash";
