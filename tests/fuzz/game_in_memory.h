#pragma once
// The game's real main scene for a fuzz target: a headless platform with its records in memory,
// silent sound, the shipped assets, "Scenes/Main" started and its start-up frames run. Made once
// per process (the managers are process-wide); targets feed it one input after another.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/app/media_components.h"
#include "engine/audio/silent_audio_system.h"
#include "engine/core/log.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/runtime/engine.h"
#include "game/core/main_scene.h"

class GameInMemory {
 public:
  GameInMemory() : platform_(Config()), engine_(platform_, UNPARK_SOURCE_DIR "/assets") {
    engine::SetLogQuiet(true);
    engine_.SetAudio(&audio_);
    engine::RegisterMediaComponents();
    std::string error;
    if (StartMainScene(engine_, MainSceneSetup{}, error) != MainSceneStart::Started) {
      std::fprintf(stderr, "the main scene did not start: %s\n", error.c_str());
      std::abort();
    }
    engine_.RunFrames(10);
  }

  engine::Engine& Engine() { return engine_; }
  engine::HeadlessPlatform& Platform() { return platform_; }

 private:
  static engine::HeadlessConfig Config() {
    engine::HeadlessConfig config;
    config.screenSize = {540.0f, 960.0f};
    config.hasHost = true;
    return config;
  }

  engine::HeadlessPlatform platform_;
  engine::SilentAudioSystem audio_;  // outlives the engine, whose scene stops its sources
  engine::Engine engine_;
};
