// What a player's terminal shows when the game starts, as ./play starts it: warnings and errors
// only, no lines the sound library prints while it looks for a device that is not there; the
// whole story goes to log.txt in the data directory (and to the terminal with --verbose). In the
// sanitizer build the runs keep the sanitizer's default options: a leak report (the GL driver's
// allocations once counted as one) would end them with exit code 1.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class Terminal : public ::testing::Test {
 protected:
  /// Runs the program undriven for a few frames (the splash scene, as a player starts it) with
  /// extra options; fills terminal (stderr and stdout) and returns the exit code.
  int Run(const std::string& extra) {
    std::ofstream(dir / "alsa.conf") << "";  // no sound device on any machine: ALSA knows none
    const std::string command =
        "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=alsa ALSA_CONFIG_PATH=" + (dir / "alsa.conf") +
        " " UNPARK_BINARY " --size 90x160 --frames 4 --data-dir " + (dir / "data") + " " + extra + " > " +
        (dir / "terminal.txt") + " 2>&1";
    const int status = std::system(command.c_str());
    terminal = ReadAll(dir / "terminal.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string LogFile(const std::string& name = "log.txt") const { return ReadAll(dir / ("data/" + name)); }

  TempDir dir{"unpark-terminal"};
  std::string terminal;
};

TEST_F(Terminal, APlayerSeesOneLineAboutTheMissingSoundDeviceAndTheLogFileHoldsTheRest) {
  ASSERT_EQ(Run(""), 0) << terminal;
  EXPECT_EQ(terminal, "[audio] warning: no sound device: playing silently\n");
  const std::string log = LogFile();
  for (const char* line : {"[platform] offscreen 90x160", "ALSA lib", "[audio] warning: no sound device", "[splash] "})
    EXPECT_TRUE(Has(log, line)) << line << " missing from the log file:\n" << log;
}

TEST_F(Terminal, VerboseShowsEverythingAndTheRunBeforeIsKept) {
  ASSERT_EQ(Run(""), 0) << terminal;
  const std::string first = LogFile();
  ASSERT_EQ(Run("--verbose"), 0) << terminal;
  for (const char* line : {"[platform] offscreen 90x160", "ALSA lib", "[audio] warning: no sound device", "[splash] "})
    EXPECT_TRUE(Has(terminal, line)) << line << " missing from the terminal:\n" << terminal;
  EXPECT_TRUE(Has(LogFile(), "[splash] "));
  EXPECT_EQ(LogFile("log.txt.previous"), first);
}

TEST_F(Terminal, AHeadlessRunWithAScreenshotSaysNothing) {
  // What ./play does on a machine without a display.
  ASSERT_EQ(Run("--headless --screenshot " + (dir / "play.png")), 0) << terminal;
  EXPECT_EQ(terminal, "");
  EXPECT_TRUE(Has(LogFile(), "[app] screenshot " + (dir / "play.png"))) << LogFile();
}

TEST_F(Terminal, WarningsStillReachTheTerminal) {
  ASSERT_EQ(Run("--headless --no-such-option"), 0) << terminal;
  EXPECT_EQ(terminal, "[unpark] warning: unknown option '--no-such-option'\n");
}

}  // namespace
