#pragma once
// The game's real program under its headless driver, for scenario tests: a folder of its own
// with a fresh data directory, a script written there, the program run on it, its report read.
//
//   DriverRun run("bot");
//   ASSERT_EQ(run.Run("frames 2\nflick 0 up\nsettle\n", "--set level=3"), 0) << run.Log();
//   EXPECT_EQ(run.Report()["level"], 4);

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/temp_dir.h"

extern char** environ;

class DriverRun {
 public:
  /// name goes into the folder's name.
  explicit DriverRun(const std::string& name) : dir_("unpark-" + name) {}

  /// Leave the first day's sign-in to take, so the calendar opens over the home page at start
  /// (false: day one counts as taken and the home page is on top, as the scripts expect).
  bool signIn = false;
  /// When above 0, a run still going after this many seconds is stopped (exit code 124): for runs
  /// that must not hang, such as a start with a FIFO where a save file should be.
  int timeoutSeconds = 0;

  /// Runs the program on script with the fixed seed and clock, the folder's data directory and
  /// extra options; returns its exit code (-1 when it did not exit) and reads the report.
  int Run(const std::string& script, const std::string& extra = "") {
    const int status = std::system(Command(script, extra).c_str());
    ReadReport();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  /// Runs it like Run and returns the peak resident memory of that run alone, in KiB (0 when it
  /// failed).
  long PeakKb(const std::string& script, const std::string& extra = "") {
    const std::string command = "exec env " + Command(script, extra);
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return 0;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return 0;
    ReadReport();
    return usage.ru_maxrss;
  }

  /// Forgets the player: the next run starts with no save files, as on a first start.
  void ClearData() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_ / "data", ignored);
  }

  /// The report of the last run (null when it wrote none).
  const nlohmann::json& Report() const { return report_; }
  /// What the last run printed (info lines included: the runs are --verbose).
  std::string Log() const {
    std::ifstream in(dir_ / "log.txt");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  /// A file in the run's folder.
  std::string Path(const std::string& name) const { return dir_ / name; }

 private:
  std::string Command(const std::string& script, const std::string& extra) const {
    std::ofstream(dir_ / "script.txt") << script;
    std::remove((dir_ / "report.json").c_str());  // a run that writes none leaves none
    // Under the sanitizer build the GL driver's own allocations at exit are no leaks of ours.
    return std::string("SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 ") +
           (timeoutSeconds > 0 ? "timeout " + std::to_string(timeoutSeconds) + " " : std::string()) + UNPARK_BINARY +
           " --headless --seed 3 --now \"2026-03-07 10:00\" --data-dir " + (dir_ / "data") + " --script " +
           (dir_ / "script.txt") + " --report " + (dir_ / "report.json") + " --verbose " +
           (signIn ? "" : "--set days=1,0,0,0,0,0,0 ") + extra + " > " + (dir_ / "log.txt") + " 2>&1";
  }
  void ReadReport() {
    std::ifstream in(dir_ / "report.json");
    report_ = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
  }

  TempDir dir_;
  nlohmann::json report_;
};
