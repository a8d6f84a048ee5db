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
//   touch ID down X Y | touch ID move X Y | touch ID up    a finger of a touch screen
//   text WORD               types WORD into the text field that has the focus
//   answer METHOD [ARG]     the stand-in host (--host) answers, before the next frame
//   clock SECONDS           moves the local clock by SECONDS (negative: back)
//   kill [SAVES]            SIGKILL: at once, or right after the SAVES-th save from now

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/platform/input.h"

struct DriverCommand {
  enum class Kind {
    Wait,
    Frames,
    Press,
    Move,
    Release,
    Flick,
    Tap,
    Key,
    Settle,
    Clear,
    Touch,
    Text,
    Answer,
    Clock,
    Kill
  };
  Kind kind = Kind::Frames;
  float seconds = 0.0f;      ///< Wait
  int count = 0;             ///< Frames; Flick, Clear: the car index; Touch: the finger; Clock: seconds; Kill: saves
  engine::Vec2 point{0.0f};  ///< Press, Move, Release
  engine::Vec2 direction{0.0f};  ///< Flick: a unit screen direction
  std::string name;              ///< Tap: the button's node name; Touch: down, move or up; Answer: the method
  std::string argument;          ///< Answer: the answer's argument (one word, or empty); Text: the word
  engine::Key key = engine::Key::Unknown;
  int line = 0;  ///< where it stood in the script
};

struct DriverScript {
  std::vector<DriverCommand> commands;
  /// Parses a whole script; on the first bad line, nullopt and error names the line.
  static std::optional<DriverScript> Parse(std::string_view text, std::string& error);
};
