// The game through its headless driver: the real program, a fixture level, a script, the report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/image.h"
#include "engine/assets/png_codec.h"

namespace fs = std::filesystem;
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
    dir = fs::temp_directory_path() / ("unpark-scenario-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    const std::vector<std::uint8_t> png = engine::EncodePng(FixtureLevel());
    std::ofstream(dir / "level.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                             static_cast<std::streamsize>(png.size()));
  }
  void TearDown() override { fs::remove_all(dir); }

  /// Runs the program with a script; returns its exit code and fills report.
  int Run(const std::string& scriptText, const std::string& extra = "", bool fixtureLevel = true) {
    std::ofstream(dir / "script.txt") << scriptText;
    // Under the sanitizer build the GL driver's own allocations at exit are no leaks of ours.
    const std::string command = std::string("SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 ") +
                                UNPARK_BINARY +
                                " --headless --seed 3 --now \"2026-03-07 10:00\" --data-dir " + (dir / "data").string() +
                                (fixtureLevel ? " --level-image " + (dir / "level.png").string() : std::string()) + " --script " +
                                (dir / "script.txt").string() + " --report " + (dir / "report.json").string() + " " +
                                extra + " > " + (dir / "log.txt").string() + " 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(dir / "report.json");
    report = in ? json::parse(in, nullptr, false) : json();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Log() const {
    std::ifstream in(dir / "log.txt");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  fs::path dir;
  json report;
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

TEST_F(Driver, ThePedestrianWalksItsPath) {
  // Built with her first step under way; then a step after each second: to the end of the
  // three-cell path at about 1 s, and turning back at about 2 s.
  ASSERT_EQ(Run("wait 2.5\n"), 0) << Log();
  EXPECT_EQ(report["woman"]["nowIndex"], 1);
  EXPECT_EQ(report["woman"]["position"], json::array({1.5, 0.0, 0.5}));
}

TEST_F(Driver, TheSameScriptGivesTheSameReport) {
  const std::string script = "frames 2\nflick 0 left\nwait 1\ntap reStartBtn\nsettle\n";
  ASSERT_EQ(Run(script), 0) << Log();
  const json first = report;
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

TEST_F(Driver, AMissingLevelImageIsReportedClearly) {
  // Level 104 reads "Level/104", which is not shipped yet: the home page still comes up, with
  // no cars and a log line naming the image.
  ASSERT_EQ(Run("frames 3\n", "--set level=104", false), 0) << Log();
  EXPECT_NE(Log().find("Level/104"), std::string::npos) << Log();
  EXPECT_EQ(report["cars"].size(), 0u);
  EXPECT_EQ(report["panels"], json::array({"HomePage"}));
  // A --level-image that is not a picture stops the program before it starts.
  std::ofstream(dir / "level.png") << "not a picture";
  EXPECT_EQ(Run("frames 2\n"), 2);
  EXPECT_NE(Log().find("--level-image"), std::string::npos) << Log();
}
