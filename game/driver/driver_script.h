#pragma once
// The headless driver's script: one command per line, '#' starts a comment.
//
//   wait SECONDS            run frames for that long
//   frames N                run N frames
//   press X Y | move X Y | release X Y    the pointer, in screen pixels, origin bottom-left
//   flick CAR up|down|left|right          press on car CAR of the level, drag 40 px, release
//   tap NAME                press and release the active button NAME of the top panel
//   key NAME                press and release a key ("escape", "a", "f3", ...)
//   settle                  run until no car moves and none drives on the road (60 s at most)
//   clear CAR               run until the pedestrian stands clear of car CAR's way (60 s at most)

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/platform/input.h"

struct DriverCommand {
  enum class Kind { Wait, Frames, Press, Move, Release, Flick, Tap, Key, Settle, Clear };
  Kind kind = Kind::Frames;
  float seconds = 0.0f;          ///< Wait
  int count = 0;                 ///< Frames; Flick, Clear: the car index
  engine::Vec2 point{0.0f};      ///< Press, Move, Release
  engine::Vec2 direction{0.0f};  ///< Flick: a unit screen direction
  std::string name;              ///< Tap: the button's node name
  engine::Key key = engine::Key::Unknown;
  int line = 0;  ///< where it stood in the script
};

struct DriverScript {
  std::vector<DriverCommand> commands;
  /// Parses a whole script; on the first bad line, nullopt and error names the line.
  static std::optional<DriverScript> Parse(std::string_view text, std::string& error);
};
