// The game through its headless driver: the real program, a fixture level, a script, the report.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/image.h"
#include "engine/assets/png_codec.h"
#include "tests/scenario/driver_run.h"
#include "tests/support/level_picture.h"

using nlohmann::json;

namespace {

/// A 6 x 8 lot (xMax 5, yMax 7): a Z car of 2 x 2 cells (A), an X car of 3 x 2 (B), a railing in
/// the top-right corner and a three-cell pedestrian path (R). Rows are given top first, as the picture reads.
constexpr const char* kLot[] = {
    ".....W",  //
    "......",  //
    "AA....",  //
    "AA..R.",  //
    "....R.",  //
    "....R.",  //
    "BBB...",  //
    "BBB...",
};

engine::Image FixtureLevel() {
  const int w = 6, h = 8;
  std::vector<std::uint8_t> rgba(static_cast<size_t>(w * h * 4), 0);
  for (int row = 0; row < h; ++row)
    for (int x = 0; x < w; ++x) {
      const char c = kLot[row][x];
      const int y = h - 1 - row;  // y = 0 is the bottom row
      std::uint8_t* p = &rgba[static_cast<size_t>((y * w + x) * 4)];
      p[3] = 255;
      if (c == 'W') p[0] = p[1] = p[2] = 255;
      if (c == 'R') p[0] = 255;
      if (c == 'A') p[0] = 40, p[1] = 120, p[2] = 250;
      if (c == 'B') p[0] = 250, p[1] = 200, p[2] = 20;
    }
  return engine::Image(w, h, std::move(rgba));
}

class Driver : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<std::uint8_t> png = engine::EncodePng(FixtureLevel());
    std::ofstream(run.Path("level.png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }

  /// Runs the program with a script on the fixture level (or the shipped levels); returns its
  /// exit code and fills report.
  int Run(const std::string& scriptText, const std::string& extra = "", bool fixtureLevel = true) {
    const int code = run.Run(scriptText, Options(extra, fixtureLevel));
    report = run.Report();
    return code;
  }
  /// The peak memory of one run on the shipped levels, in KiB.
  long PeakKb(const std::string& scriptText, const std::string& extra) {
    const long kb = run.PeakKb(scriptText, extra);
    report = run.Report();
    return kb;
  }
  std::string Log() const { return run.Log(); }
  std::string File(const std::string& name) const { return run.Path(name); }

  DriverRun run{"scenario"};
  json report;

 private:
  std::string Options(const std::string& extra, bool fixtureLevel) const {
    return (fixtureLevel ? "--level-image " + run.Path("level.png") + " " : std::string()) + extra;
  }
};

}  // namespace

TEST_F(Driver, BuildsTheLevelUnderTheHomePage) {
  ASSERT_EQ(Run("frames 3\n"), 0) << Log();
  EXPECT_EQ(report["panels"], json::array({"HomePage"}));
  EXPECT_EQ(report["level"], 1);
  EXPECT_EQ(report["lot"]["xMax"], 5.0);
  EXPECT_EQ(report["lot"]["yMax"], 7.0);
  // The scan runs from the rightmost column: B reaches column 2, A only column 1.
  ASSERT_EQ(report["cars"].size(), 2u);
  const json& b = report["cars"][0];
  EXPECT_EQ(b["carState"], 0);
  EXPECT_EQ(b["carLenth"], 3);
  EXPECT_EQ(b["position"], json::array({-1.5, 0.5, -3.0}));
  const json& a = report["cars"][1];
  EXPECT_EQ(a["carState"], 1);
  EXPECT_EQ(a["carLenth"], 2);
  EXPECT_EQ(a["position"], json::array({-2.0, 0.5, 1.0}));
  // The road ring: the right straight and the exit square of a 6 x 8 lot.
  ASSERT_EQ(report["roads"].size(), 9u);
  EXPECT_EQ(report["roads"][3]["position"], json::array({4.5, 0.0, 0.0}));
  EXPECT_EQ(report["roads"][3]["scale"], json::array({3.0, 1.0, 8.0}));
  EXPECT_EQ(report["roads"][8]["position"], json::array({-4.5, 0.0, 5.5}));
  // The pedestrian starts at the lower end of its path and walks up.
  ASSERT_TRUE(report["woman"].is_object());
  EXPECT_EQ(report["woman"]["posList"][0], json::array({1.5, 0.0, -1.5}));
  EXPECT_EQ(report["woman"]["posList"].size(), 3u);
  EXPECT_EQ(report["stats"], json::array({{{"event", "Level_in"}, {"value", "1"}}}));
  EXPECT_EQ(report["saveFiles"], (json{{"exist", true}, {"parse", true}}));
  EXPECT_EQ(report["isSteady"], true);
}

TEST_F(Driver, SavedFieldsAreSetBeforeTheSceneStarts) {
  ASSERT_EQ(Run("frames 3\n", "--set level=7 --set coin=120 --set key=2"), 0) << Log();
  EXPECT_EQ(report["level"], 7);
  EXPECT_EQ(report["coin"], 120);
  EXPECT_EQ(report["key"], 2);
  EXPECT_EQ(report["stats"][0]["value"], "7");
  // The values stay saved for the next start.
  ASSERT_EQ(Run("frames 3\n"), 0) << Log();
  EXPECT_EQ(report["level"], 7);
  EXPECT_EQ(report["coin"], 120);
}

TEST_F(Driver, RestartRebuildsTheLevelWithAClick) {
  ASSERT_EQ(Run("frames 3\ntap reStartBtn\nframes 2\n"), 0) << Log();
  EXPECT_EQ(report["stats"].size(), 2u);
  EXPECT_EQ(report["cars"].size(), 2u);
  EXPECT_NE(std::find(report["sounds"].begin(), report["sounds"].end(), "OnButtonClick"), report["sounds"].end());
  EXPECT_EQ(report["panels"], json::array({"HomePage"}));
}

TEST_F(Driver, AScriptMayBeginWithAFlickOrATap) {
  // The level is built in the main scene's second frame: the first command waits for it.
  ASSERT_EQ(Run("flick 1 up\nsettle\n"), 0) << Log();
  EXPECT_EQ(report["cars"][1]["isInRoad"], true);
  ASSERT_EQ(Run("tap reStartBtn\n"), 0) << Log();
}

TEST_F(Driver, ThePedestrianWalksItsPath) {
  // Built with her first step under way; then a step after each second: to the end of the
  // three-cell path at about 1 s, and turning back at about 2 s.
  ASSERT_EQ(Run("wait 2.5\n"), 0) << Log();
  EXPECT_EQ(report["woman"]["nowIndex"], 1);
  EXPECT_EQ(report["woman"]["position"], json::array({1.5, 0.0, 0.5}));
}

// A phone's back gesture after a win, as a player makes it at any moment: never a way back onto
// the emptied lot. It waits through the won page's entry, then goes on to the next level, built.
TEST_F(Driver, TheBackKeyAfterAWinGoesOnToTheNextLevel) {
  ASSERT_TRUE(WriteLevelPng(File("one-car.png"), LevelPicture({"#....#", "..AA..", "..AA..", "#....#"})));
  const std::string script =
      "flick 0 up\nsettle\nwait 3\nkey escape\nframes 2\n"  // on the won page, in its entry
      "wait 3\nkey escape\nwait 1\n";                       // its way on has shown
  ASSERT_EQ(Run(script, "--level-image " + File("one-car.png"), /*fixtureLevel=*/false), 0) << Log();
  EXPECT_EQ(report["panels"], json::array({"HomePage"}));
  EXPECT_EQ(report["level"], 2);
  EXPECT_GT(report["coin"].get<int>(), 0) << "the won page paid the level";
  ASSERT_EQ(report["cars"].size(), 1u);
  EXPECT_EQ(report["cars"][0]["isPass"], false) << "the next level is built";
  const json& pushes = report["pushes"];
  EXPECT_EQ(std::count(pushes.begin(), pushes.end(), "WIN_PAGE"), 1);
  EXPECT_EQ(pushes.back(), "HOME_PAGE");
}

TEST_F(Driver, TheSameScriptGivesTheSameReport) {
  const std::string script = "frames 2\nflick 0 left\nwait 1\ntap reStartBtn\nsettle\n";
  ASSERT_EQ(Run(script), 0) << Log();
  const json first = report;
  run.ClearData();
  ASSERT_EQ(Run(script), 0) << Log();
  EXPECT_EQ(first, report);
}

TEST_F(Driver, BadInputIsReportedNotCrashedOn) {
  struct Case {
    const char* script;
    const char* extra;
    int code;
    const char* says;
  };
  const Case cases[] = {
      {"jump 3\n", "", 2, "unknown command 'jump'"},
      {"frames x\n", "", 2, "script line 1"},
      {"frames 2\ntap noSuchBtn\n", "", 1, "no active button 'noSuchBtn'"},
      {"frames 2\nflick 9 up\n", "", 1, "no car 9"},
      {"frames 1\n", "--set nothing=1", 2, "no settable field 'nothing'"},
      {"frames 1\n", "--set level=abc", 2, "bad value for level"},
      {"frames 1\n", "--frames x", 2, "bad value for --frames"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.script, c.extra), c.code) << c.script << c.extra;
    EXPECT_NE(Log().find(c.says), std::string::npos) << Log();
  }
}

TEST_F(Driver, ABrokenLevelImageIsReportedClearly) {
  // An asset root in front of the shipped one holds a "Level/104" that is not a picture: the
  // home page still comes up, with no cars and a log line naming the image.
  std::filesystem::create_directories(File("assets/Level"));
  std::ofstream(File("assets/Level/104.png")) << "not a picture";
  ASSERT_EQ(Run("frames 3\n", "--set level=104 --assets " + File("assets") + ":" UNPARK_SOURCE_DIR "/assets", false), 0)
      << Log();
  EXPECT_NE(Log().find("Level/104"), std::string::npos) << Log();
  EXPECT_EQ(report["cars"].size(), 0u);
  EXPECT_EQ(report["panels"], json::array({"HomePage"}));
  // A --level-image that is not a picture stops the program before it starts.
  std::ofstream(File("level.png")) << "not a picture";
  EXPECT_EQ(Run("frames 2\n"), 2);
  EXPECT_NE(Log().find("--level-image"), std::string::npos) << Log();
}

TEST_F(Driver, DamagedFilesAndBadOptionsStopTheProgramAtOnceWithAShortReason) {
  // A level image with one flipped bit that the decoder fails on without a reason (this once
  // crashed the message), a picture past the largest lot, a FIFO and a device where a file should
  // be, a folder, a script over the cap and one whose bad line is long, and bad option values.
  std::ifstream shipped(UNPARK_SOURCE_DIR "/assets/Level/10.png", std::ios::binary);
  std::string flipped{std::istreambuf_iterator<char>(shipped), {}};
  ASSERT_GT(flipped.size(), 40u);
  flipped[33] = static_cast<char>(flipped[33] ^ 0x80);
  std::ofstream(File("flipped.png"), std::ios::binary) << flipped;
  const std::vector<std::uint8_t> big =
      engine::EncodePng(engine::Image(257, 257, std::vector<std::uint8_t>(257 * 257 * 4, 255)));
  std::ofstream(File("big.png"), std::ios::binary)
      .write(reinterpret_cast<const char*>(big.data()), static_cast<std::streamsize>(big.size()));
  ASSERT_EQ(::mkfifo(File("pipe").c_str(), 0644), 0);
  ASSERT_EQ(::mkdir(File("folder").c_str(), 0755), 0);
  {
    std::ofstream huge(File("huge.txt"));
    for (int i = 0; i < 600000; ++i) huge << "frames 1\n";  // 5.4 MB
  }
  std::ofstream(File("long.txt")) << "frames " << std::string(200000, 'a') << "\n";
  struct Case {
    std::string extra;
    const char* says;
  };
  const Case cases[] = {
      {"--level-image " + File("flipped.png"), "corrupt PNG (a chunk runs past the end of the file)"},
      {"--level-image " + File("big.png"), "a lot may have at most 256 x 256 cells"},
      {"--level-image /dev/zero", "/dev/zero: not a regular file"},
      {"--level-image " + File("pipe"), "not a regular file"},
      {"--script " + File("folder"), "not a regular file"},
      {"--script " + File("pipe"), "not a regular file"},
      {"--script " + File("huge.txt"), "larger than 4194304 bytes"},
      {"--script " + File("long.txt"), "script line 1: cannot read 'frames aaaa"},
      {"--seed x", "bad value for --seed: 'x'"},
      {"--now yesterday", "bad value for --now"},
      {"--size 5x5", "bad value for --size"},
      {"--data-dir ''", "--data-dir needs a folder"},
      {"--locale ''", "bad value for --locale"},
      {"--set language=fr", "bad value for language: 'fr'"},
  };
  run.timeoutSeconds = 60;
  for (const Case& c : cases) {
    EXPECT_EQ(Run("frames 2\n", c.extra, false), 2) << c.extra << "\n" << Log();
    EXPECT_NE(Log().find(c.says), std::string::npos) << Log();
    EXPECT_LT(Log().size(), 3000u) << "the reason is short: " << c.extra;
  }
}

TEST_F(Driver, AFifoWhereASaveFileShouldBeDoesNotStallTheStart) {
  // Read or written, a FIFO would block the open for ever.
  run.timeoutSeconds = 60;
  for (const char* name : {"Car.bin", "House.bin", "Car.bin.tmp"}) {
    run.ClearData();
    ASSERT_EQ(::mkdir(File("data").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo(File(std::string("data/") + name).c_str(), 0644), 0);
    ASSERT_EQ(Run("frames 3\n"), 0) << name << "\n" << Log();
    EXPECT_EQ(report["level"], 1) << name;
  }
}

TEST_F(Driver, ACounterAtTheTopStaysThereAndIsSavedAsIs) {
  // A skip at the highest level once overflowed to a negative level, saved, and reset to level 1
  // by the next start.
  ASSERT_EQ(Run("frames 2\ntap skipBtn\nframes 3\n", "--set level=2147483647"), 0) << Log();
  EXPECT_EQ(report["level"], 2147483647);
  ASSERT_EQ(Run("frames 2\n"), 0) << Log();
  EXPECT_EQ(report["level"], 2147483647);
}

TEST_F(Driver, DrawingChangesNothingTheGameSees) {
  // Logic only (the default) and every frame drawn: the same report, and the same screenshot,
  // which logic-only play draws only at the end. A quarter-size surface keeps the drawn run short.
  const std::string script = "frames 2\nflick 0 left\nwait 0.5\nflick 1 up\ntap reStartBtn\nsettle\nwait 1.2\n";
  ASSERT_EQ(Run(script, "--size 270x480 --screenshot " + File("logic.png")), 0) << Log();
  const json logicOnly = report;
  run.ClearData();
  ASSERT_EQ(Run(script, "--size 270x480 --draw --screenshot " + File("drawn.png")), 0) << Log();
  EXPECT_EQ(report, logicOnly);
  EXPECT_GT(report["sounds"].size(), 1u);  // the flicks were played, not ignored
  std::ifstream a(File("logic.png"), std::ios::binary), b(File("drawn.png"), std::ios::binary);
  const std::string logicPng{std::istreambuf_iterator<char>(a), {}}, drawnPng{std::istreambuf_iterator<char>(b), {}};
  EXPECT_FALSE(logicPng.empty());
  EXPECT_TRUE(logicPng == drawnPng) << "the screenshots differ";
}

TEST_F(Driver, DrawnFramesDoNotPileUp) {
  // Ten times the frames, drawn, in about the same memory: each headless frame is finished.
  // Level 1 is a still lot (no pedestrian): nothing in its frames makes a software GL retire
  // its queued work by itself, so unfinished frames pile up, about 0.5 MB each even on the small
  // surface that keeps this run short.
  const std::string extra = "--draw --size 135x240";
  const long shortRun = PeakKb("frames 60\n", extra);
  const long longRun = PeakKb("frames 600\n", extra);
  ASSERT_GT(shortRun, 0) << Log();
  ASSERT_GT(longRun, 0) << Log();
  EXPECT_LT(static_cast<double>(longRun) / static_cast<double>(shortRun), 1.5)
      << shortRun << " KiB vs " << longRun << " KiB";
}

TEST_F(Driver, HostCallsAreListedUnsentWithoutAHost) {
  ASSERT_EQ(Run("frames 3\ntap reStartBtn\nframes 2\n"), 0) << Log();
  const json& calls = report["hostCalls"];
  ASSERT_FALSE(calls.empty());
  for (const json& call : calls) EXPECT_EQ(call["sent"], false) << call;
  auto has = [&calls](const json& call) { return std::find(calls.begin(), calls.end(), call) != calls.end(); };
  // Start-up asks for the splash and the banner, the level load sends its statistics event, the
  // restart button shows an interstitial.
  EXPECT_EQ(calls[0], (json{{"method", "showSplash"}, {"args", json::array()}, {"sent", false}}));
  EXPECT_TRUE(has({{"method", "showBanner"}, {"args", json::array()}, {"sent", false}}));
  EXPECT_TRUE(has({{"method", "umengOnEvent"}, {"args", {"Level_in", "1"}}, {"sent", false}}));
  EXPECT_TRUE(has({{"method", "showIntAd"}, {"args", {"restart_game"}}, {"sent", false}}));
}
