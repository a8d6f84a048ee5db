#pragma once
// The game's real main scene for a fuzz target: a headless platform with its records in memory,
// silent sound, the shipped assets, "Scenes/Main" started (tests/support/headless_game.h, as the
// tests start it) and its start-up frames run. Made once per process (the managers are
// process-wide); targets feed it one input after another.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "tests/support/headless_game.h"

class GameInMemory {
 public:
  GameInMemory() : game_(Config(), UNPARK_SOURCE_DIR "/assets") {
    engine::SetLogQuiet(true);
    std::string error;
    if (game_.Start(MainSceneSetup{}, error) != MainSceneStart::Started) {
      std::fprintf(stderr, "the main scene did not start: %s\n", error.c_str());
      std::abort();
    }
    game_.Engine().RunFrames(10);
  }

  engine::Engine& Engine() { return game_.Engine(); }
  engine::HeadlessPlatform& Platform() { return game_.Platform(); }

 private:
  static engine::HeadlessConfig Config() {
    engine::HeadlessConfig config;
    config.screenSize = {540.0f, 960.0f};
    config.hasHost = true;
    return config;
  }

  HeadlessGame game_;
};
