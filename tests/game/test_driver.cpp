// The headless driver's script: what each line reads as, and which lines are refused with their number.
#include <gtest/gtest.h>

#include <string>

#include "game/driver/driver_script.h"

using Kind = DriverCommand::Kind;

TEST(DriverScript, EveryCommandReadsItsWords) {
  // Twelve lines that give ten commands. The spellings vary on purpose: tabs, doubled spaces, a
  // trailing comment, a carriage return, and numbers written as .5, 3e1 and +1.
  const char* text =
      "# a comment line, then a blank one\n"
      "\n"
      "wait 1.5\n"
      "frames 12   # a comment after a command\n"
      "press 10 -20.5\r\n"  // a line ending of another system
      "\tmove\t.5  3e1\n"
      "release 0 0\n"
      "flick 2 left\n"
      "tap skipBtn\n"
      "key Escape\n"
      "settle\n"
      "clear +1";  // no newline at the end
  std::string error;
  const auto script = DriverScript::Parse(text, error);
  ASSERT_TRUE(script) << error;
  const auto& c = script->commands;
  ASSERT_EQ(c.size(), 10u);
  EXPECT_EQ(c[0].kind, Kind::Wait);
  EXPECT_EQ(c[0].seconds, 1.5f);
  EXPECT_EQ(c[0].line, 3);
  EXPECT_EQ(c[1].kind, Kind::Frames);
  EXPECT_EQ(c[1].count, 12);
  EXPECT_EQ(c[2].kind, Kind::Press);
  // The carriage return before the newline must not become part of the second number.
  EXPECT_EQ(c[2].point, engine::Vec2(10.0f, -20.5f));
  EXPECT_EQ(c[3].kind, Kind::Move);
  EXPECT_EQ(c[3].point, engine::Vec2(0.5f, 30.0f));
  EXPECT_EQ(c[4].kind, Kind::Release);
  EXPECT_EQ(c[5].kind, Kind::Flick);
  EXPECT_EQ(c[5].count, 2);
  // A direction word turns into a unit vector, left being -1 on x; the 2 goes to count.
  EXPECT_EQ(c[5].direction, engine::Vec2(-1.0f, 0.0f));
  EXPECT_EQ(c[6].kind, Kind::Tap);
  EXPECT_EQ(c[6].name, "skipBtn");
  EXPECT_EQ(c[7].kind, Kind::Key);
  EXPECT_EQ(c[7].key, engine::Key::Escape);
  EXPECT_EQ(c[8].kind, Kind::Settle);
  EXPECT_EQ(c[9].kind, Kind::Clear);
  EXPECT_EQ(c[9].count, 1);
  // The last line is read although no newline ends it.
  EXPECT_EQ(c[9].line, 12);

  // The monkey's commands: fingers, typed text, the stand-in host's answers, the clock, a kill.
  const auto more = DriverScript::Parse(
      "touch 1 down 200 640\ntouch 1 up\ntext QJ592\nanswer AdCompleteCallback\n"
      "answer CallBackAdMessage hello\nclock -86400\nkill\nkill 2\n",
      error);
  ASSERT_TRUE(more) << error;
  const auto& m = more->commands;
  ASSERT_EQ(m.size(), 8u);
  // Touch spreads over three fields: the finger in count, the phase in name and the position in
  // point. The up phase takes no position.
  EXPECT_EQ(m[0].kind, Kind::Touch);
  EXPECT_EQ(m[0].count, 1);
  EXPECT_EQ(m[0].name, "down");
  EXPECT_EQ(m[0].point, engine::Vec2(200.0f, 640.0f));
  EXPECT_EQ(m[1].name, "up");
  EXPECT_EQ(m[2].kind, Kind::Text);
  EXPECT_EQ(m[2].argument, "QJ592");
  EXPECT_EQ(m[3].kind, Kind::Answer);
  EXPECT_EQ(m[3].name, "AdCompleteCallback");
  // The word after the callback name is optional and reads as empty text when it is left out.
  EXPECT_EQ(m[3].argument, "");
  EXPECT_EQ(m[4].argument, "hello");
  EXPECT_EQ(m[5].kind, Kind::Clock);
  // The clock takes a negative number, so a script can also turn time back, here by 86400 seconds,
  // which is one day.
  EXPECT_EQ(m[5].count, -86400);
  EXPECT_EQ(m[6].kind, Kind::Kill);
  // A bare kill reads as 0, the same as if the number had been written.
  EXPECT_EQ(m[6].count, 0);
  EXPECT_EQ(m[7].count, 2);

  // A script without commands is a valid result and not a failure, so callers must tell an empty
  // list from a refused script.
  ASSERT_TRUE(DriverScript::Parse("", error));
  EXPECT_TRUE(DriverScript::Parse(" \n# nothing\n\n", error)->commands.empty());
}

TEST(DriverScript, ABadLineIsRefusedByNumber) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"jump 3", "script line 1: unknown command 'jump'"},
      {"frames 1\nframes x", "script line 2: cannot read 'frames x'"},
      {"frames", "script line 1: cannot read 'frames'"},
      {"frames 3 4", "script line 1: cannot read 'frames 3 4'"},
      {"frames 3x", "script line 1: cannot read 'frames 3x'"},
      {"frames -1", "script line 1: cannot read 'frames -1'"},
      {"frames 1000001", "script line 1: cannot read 'frames 1000001'"},
      {"frames 2147483648", "script line 1: cannot read 'frames 2147483648'"},
      {"wait -1", "script line 1: cannot read 'wait -1'"},
      {"wait 3601", "script line 1: cannot read 'wait 3601'"},
      {"wait nan", "script line 1: cannot read 'wait nan'"},
      {"wait 1,5", "script line 1: cannot read 'wait 1,5'"},
      {"press 10", "script line 1: cannot read 'press 10'"},
      {"press 10 20 30", "script line 1: cannot read 'press 10 20 30'"},
      {"press 10-5", "script line 1: cannot read 'press 10-5'"},
      {"flick 1 sideways", "script line 1: cannot read 'flick 1 sideways'"},
      {"flick -1 up", "script line 1: cannot read 'flick -1 up'"},
      {"flick 3up", "script line 1: cannot read 'flick 3up'"},
      {"tap", "script line 1: cannot read 'tap'"},
      {"tap a b", "script line 1: cannot read 'tap a b'"},
      {"key noSuchKey", "script line 1: cannot read 'key noSuchKey'"},
      {"settle now", "script line 1: cannot read 'settle now'"},
      {"clear", "script line 1: cannot read 'clear'"},
      {"\n\nclear 1 # ok\nclear -2 # not", "script line 4: cannot read 'clear -2 '"},
      {"touch 1 down 10", "script line 1: cannot read 'touch 1 down 10'"},
      {"touch 1 up 10 20", "script line 1: cannot read 'touch 1 up 10 20'"},
      {"touch 10 up", "script line 1: cannot read 'touch 10 up'"},
      {"touch 1 pinch 10 20", "script line 1: cannot read 'touch 1 pinch 10 20'"},
      {"text", "script line 1: cannot read 'text'"},
      {"answer", "script line 1: cannot read 'answer'"},
      {"answer A b c", "script line 1: cannot read 'answer A b c'"},
      {"clock 315360001", "script line 1: cannot read 'clock 315360001'"},
      {"clock 1.5", "script line 1: cannot read 'clock 1.5'"},
      {"kill -1", "script line 1: cannot read 'kill -1'"},
  };
  for (const Case& c : cases) {
    std::string error;
    // One bad line refuses the whole script, even after good ones: in "frames 1" followed by
    // "frames x" the first command is not handed out.
    EXPECT_FALSE(DriverScript::Parse(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}
