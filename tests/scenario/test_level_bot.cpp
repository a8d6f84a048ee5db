// The level bot: every shipped level, played to the win with the solution the level tool
// recorded for it (assets/Level/levels.json), through the real program and its input path: one
// flick per move, each played out before the next. Logic only, so the whole set takes seconds.
// The tool's sliding rules and the game's must agree for every recorded solution to win; a flick
// across the pedestrian's path waits until she stands clear of it, as a player would. Every
// recorded trap is played too, after the flicks of the solution that come before it (a trap may
// open only once some cars are out): the car it parks on her path ends boxed in behind her.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/scenario/driver_run.h"

using nlohmann::json;

namespace {

json ShippedLevels() {
  std::ifstream in(std::string(UNPARK_SOURCE_DIR) + "/assets/Level/levels.json");
  const json record = in ? json::parse(in, nullptr, false) : json();
  return record.is_object() ? record.value("levels", json::array()) : json::array();
}

/// One flick that plays out (slide, knock-back, road, exit); one across the pedestrian's path
/// first waits until she is clear of the car's way.
std::string FlickScript(const json& move) {
  const std::string car = std::to_string(move["car"].get<int>());
  const std::string wait = move.value("crossesPath", false) ? "clear " + car + "\n" : "";
  return wait + "flick " + car + " " + move["move"].get<std::string>() + "\nsettle\n";
}

/// The script of a recorded solution: the level is built after a frame, then each move is a
/// flick played out before the next; after the last, the won page's 2 s delay and a little more.
std::string SolutionScript(const json& level) {
  std::string script = "frames 2\n";
  for (const json& move : level["solution"]) script += FlickScript(move);
  return script + "wait 2.5\n";
}

/// The flick the other way along the same axis.
std::string Opposite(const std::string& move) {
  if (move == "up") return "down";
  if (move == "down") return "up";
  return move == "left" ? "right" : "left";
}

/// Plays script(level) with options(level) for each level, every one in a program and folder of
/// its own, a few at a time (the runs are independent processes, so a machine with cores to spare
/// gets through the set in a fraction of the time), and hands each finished run with its exit
/// code to check, in level order.
void PlayEach(const std::vector<json>& levels, const char* name, const std::function<std::string(const json&)>& script,
              const std::function<std::string(const json&)>& options,
              const std::function<void(const json&, DriverRun&, int)>& check) {
  const size_t window = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
  for (size_t first = 0; first < levels.size(); first += window) {
    const size_t last = std::min(levels.size(), first + window);
    std::vector<std::unique_ptr<DriverRun>> runs;
    std::vector<std::future<int>> codes;
    for (size_t i = first; i < last; ++i) {
      runs.push_back(std::make_unique<DriverRun>(name));
      codes.push_back(std::async(std::launch::async, [&run = *runs.back(), s = script(levels[i]),
                                                      o = options(levels[i])] { return run.Run(s, o); }));
    }
    for (size_t i = first; i < last; ++i) check(levels[i], *runs[i - first], codes[i - first].get());
  }
}

/// The page that follows a win: the skin page on every fifth level, else the chests with three
/// keys or more, else the won page.
std::string PageAfterWin(int newLevel, int newKey) {
  if (newLevel % 5 == 0) return "SKIN_PAGE";
  if (newKey >= 3) return "TREASURE_PAGE";
  return "WIN_PAGE";
}

}  // namespace

TEST(LevelBot, EveryShippedLevelIsWonWithItsRecordedSolution) {
  const json levels = ShippedLevels();
  ASSERT_FALSE(levels.empty()) << "no levels in assets/Level/levels.json";
  EXPECT_EQ(levels.size(), 105u) << "the game shows level images 1..105";
  // A fresh player for each level; the keys held before the win vary with the level, so each
  // page that can follow is seen.
  auto keys = [](const json& level) { return level["level"].get<int>() % 3; };
  PlayEach(
      levels.get<std::vector<json>>(), "level-bot", SolutionScript,
      [&](const json& level) {
        return "--set level=" + std::to_string(level["level"].get<int>()) + " --set key=" + std::to_string(keys(level));
      },
      [&](const json& level, DriverRun& run, int exitCode) {
        const int n = level["level"].get<int>();
        const int key = keys(level);
        SCOPED_TRACE("level " + std::to_string(n) + ", " + std::to_string(key) + " keys");
        ASSERT_EQ(exitCode, 0) << run.Log();
        const json& r = run.Report();
        ASSERT_EQ(r["cars"].size(), level["cars"].get<size_t>());
        for (const json& car : r["cars"]) EXPECT_TRUE(car["isPass"].get<bool>()) << car;
        EXPECT_EQ(r["level"], n + 1);
        EXPECT_EQ(r["key"], key + 1);
        // Every flick of a shortest solution moves a car: the game counts the level's fewest.
        EXPECT_EQ(r["moves"], level["minMoves"]);
        const json levelOut = {{"event", "Level_out"}, {"value", std::to_string(n)}};
        EXPECT_EQ(std::count(r["stats"].begin(), r["stats"].end(), levelOut), 1) << r["stats"];

        const std::string page = PageAfterWin(n + 1, key + 1);
        ASSERT_FALSE(r["pushes"].empty());
        EXPECT_EQ(r["pushes"].back(), page) << r["pushes"];
        if (page == "WIN_PAGE") {
          EXPECT_EQ(r["panels"], json::array({"HomePage", "WinPage"}));
        } else {
          // The skin and chest pages lead on to the won page themselves; it does not come on its own.
          EXPECT_EQ(std::count(r["panels"].begin(), r["panels"].end(), "WinPage"), 0) << r["panels"];
        }
      });
}

TEST(LevelBot, EveryPedestrianLevelMakesHerPathPartOfThePuzzle) {
  // On a level with a pedestrian at least one flick of the shortest solution crosses her path,
  // and the bot above waits her out before each such flick.
  int levelsWithPath = 0;
  for (const json& level : ShippedLevels()) {
    if (!level.value("pedestrian", false)) continue;
    ++levelsWithPath;
    const json& moves = level["solution"];
    EXPECT_TRUE(std::any_of(moves.begin(), moves.end(), [](const json& m) { return m.value("crossesPath", false); }))
        << "level " << level["level"];
  }
  EXPECT_GT(levelsWithPath, 0);
}

TEST(LevelBot, EveryTrapBoxesItsCarInBehindThePedestrian) {
  // A level's trap is a flick after which the lot can no longer be emptied, on offer once the
  // first `after` flicks of the recorded solution are played: the car parks on the pedestrian's
  // path, she walks up behind it and waits there. Played in the game (timed like any flick across
  // her path), given time for her to walk up, the car flicked on stays in the lot, and flicked
  // back it runs into her: the level is lost.
  std::vector<json> traps;
  for (const json& level : ShippedLevels())
    if (!level.value("trap", json()).is_null()) traps.push_back(level);
  ASSERT_FALSE(traps.empty()) << "no level records a trap";
  PlayEach(
      traps, "level-trap",
      [](const json& level) {
        const std::string c = std::to_string(level["trap"]["car"].get<int>());
        const std::string way = level["trap"]["move"].get<std::string>();
        // She walks a cell a second: to the far end of her path and back up to the car at most.
        const std::string walk = std::to_string(2 * level["pathCells"].get<int>());
        std::string before = "frames 2\n";
        const json& moves = level["solution"];
        const size_t after = std::min<size_t>(level["trap"].value("after", 0), moves.size());
        for (size_t i = 0; i < after; ++i) before += FlickScript(moves[i]);
        return before + "clear " + c + "\nflick " + c + " " + way + "\nsettle\nwait " + walk + "\nflick " + c + " " +
               way + "\nsettle\nflick " + c + " " + Opposite(way) + "\nsettle\n";
      },
      [](const json& level) { return "--set level=" + std::to_string(level["level"].get<int>()); },
      [](const json& level, DriverRun& run, int exitCode) {
        const size_t car = level["trap"]["car"].get<size_t>();
        SCOPED_TRACE("level " + std::to_string(level["level"].get<int>()) + ": car " + std::to_string(car) + " " +
                     level["trap"]["move"].get<std::string>());
        ASSERT_EQ(exitCode, 0) << run.Log();
        const json& r = run.Report();
        ASSERT_GT(r["cars"].size(), car);
        EXPECT_FALSE(r["cars"][car]["isInRoad"].get<bool>()) << "the trapped car got out";
        EXPECT_EQ(std::count(r["pushes"].begin(), r["pushes"].end(), "LOSE_PAGE"), 1) << r["pushes"];
      });
}
