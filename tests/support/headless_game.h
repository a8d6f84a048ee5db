#pragma once
// The game's start-up on the headless platform, with no test framework: a headless platform,
// silent sound, an engine over asset roots, and "Scenes/Main" started the way the game and its
// headless driver start it. The tests' harness (tests/support/main_scene.h), the fuzz targets'
// (tests/fuzz/game_in_memory.h) and the level benchmark (bench/bench_level.cpp) are built on it.
//
//   HeadlessGame game(config, roots);
//   std::string error;
//   if (game.Start(setup, error) != MainSceneStart::Started) ...

#include <string>

#include "engine/app/media_components.h"
#include "engine/audio/silent_audio_system.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/runtime/engine.h"
#include "game/app/main_scene.h"
#include "game/bridge/ad_control.h"
#include "game/bridge/android_control.h"

class HeadlessGame {
 public:
  /// roots: the asset roots, first wins ("a:b:c").
  HeadlessGame(const engine::HeadlessConfig& config, std::string roots)
      : platform_(config), engine_(platform_, std::move(roots)) {}
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  /// Starts "Scenes/Main" with setup (its start-up frames are the caller's to run). Singletons of
  /// plain classes outlive scenes: they are made afresh first.
  MainSceneStart Start(const MainSceneSetup& setup, std::string& error) {
    AndroidControl::Depose();
    AdControl::Depose();
    engine_.SetAudio(&audio_);
    engine::RegisterMediaComponents();
    return StartMainScene(engine_, setup, error);
  }

  engine::Engine& Engine() { return engine_; }
  engine::HeadlessPlatform& Platform() { return platform_; }
  const engine::HeadlessPlatform& Platform() const { return platform_; }
  engine::SilentAudioSystem& Audio() { return audio_; }

 private:
  engine::HeadlessPlatform platform_;
  engine::SilentAudioSystem audio_;  // outlives the engine: sources stop while the scene dies
  engine::Engine engine_;
};
