// Starting the main scene the way the game and its driver do: the managers it holds, the save
// fields and level pictures fixed before it starts, a bad setup refused whole, and the input
// path from a flick on the screen to a car.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/save_records.h"
#include "game/data/save_store.h"
#include "game/pages/home_page.h"
#include "tests/support/main_scene.h"

namespace {

// Starts with default options on a fresh data directory, so the expected values are those of a
// first run: level 1 and the shipped picture.
TEST(MainSceneStartUp, HoldsEveryManagerBuildsLevelOneAndShowsTheHomePage) {
  MainScene game;
  EXPECT_NE(GameManager::Instance, nullptr);
  EXPECT_NE(UIManager::Instance, nullptr);
  EXPECT_NE(UIRoot::Instance, nullptr);
  EXPECT_NE(LoadScene::Instance, nullptr);
  EXPECT_NE(AudioManager::Instance, nullptr);
  EXPECT_NE(RoadManager::Instance, nullptr);
  EXPECT_EQ(game.Data().Level(), 1);
  EXPECT_FALSE(game.Cars().empty()) << "the shipped Level/1 has cars";
  ASSERT_NE(game.Top<HomePage>(), nullptr);
  EXPECT_EQ(game.Ui().mPanelStack.size(), 1u);
  // A second store opened on the game's own directory, so the check sees the files themselves and
  // not the values the game holds in memory.
  const SaveStore store(game.DataDir());
  EXPECT_TRUE(store.Exists(kPlayDataFile) && store.Exists(kHouseDataFile)) << "made on the first start";
}

TEST(MainSceneStartUp, FieldsAndPicturesFixedBeforeTheStart) {
  MainSceneOptions options;
  options.sets = {"level=3", "coin=900", "nowCar=1"};
  // Keyed by level number, so "level=3" above is what selects it. Each letter block is one car,
  // here A and B. Six columns numbered from 0 give the xMax of 5 checked below.
  options.levels[3] = LevelPicture({"#....#", "......", "AA..BB", "AA..BB", "......", "#....#"});
  MainScene game(options);
  EXPECT_EQ(game.Data().Level(), 3);
  EXPECT_EQ(game.Data().Coin(), 900);
  EXPECT_EQ(game.Data().NowCar(), 1);
  EXPECT_EQ(game.Cars().size(), 2u) << "Level/3 is the picture given";
  EXPECT_EQ(game.Level().xMax, 5.0f);

  MainSceneOptions fixed;
  // Four rows numbered from 0 give the yMax of 3, and the single C block gives one car.
  fixed.levelImage = LevelPicture({"#..#", "CC..", "CC..", "#..#"});
  fixed.levelImagePath.clear();
  MainScene one(fixed);
  EXPECT_EQ(one.Cars().size(), 1u);
  EXPECT_EQ(one.Level().yMax, 3.0f);
}

TEST(MainSceneStartUp, LevelImageFileReadAsTheDriverReadsIt) {
  // Declared before the scene, so the directory is removed only after the scene is gone.
  TempDir dir("unpark-level-file");
  ASSERT_TRUE(WriteLevelPng(dir / "lot.png", LevelPicture({"#...#", "DD...", "DD.EE", "...EE", "#...#"})));
  MainSceneOptions options;
  options.levelImagePath = dir / "lot.png";
  MainScene game(options);
  EXPECT_EQ(game.Cars().size(), 2u);
  EXPECT_EQ(game.Level().xMax, 4.0f);
}

TEST(MainSceneStartUp, BadSetupLoadsNothing) {
  TempDir dir("unpark-bad-setup");
  WriteLevelPng(dir / "broken.png", engine::Image());
  struct Case {
    const char* what;
    std::vector<std::string> sets;
    std::string levelImagePath;
  };
  // Each case spoils either the fields or the picture and leaves the other empty, so the refusal
  // can only come from the part named.
  const Case cases[] = {
      {"unknown field", {"nosuch=1"}, ""},
      {"bad value", {"level=abc"}, ""},
      {"missing level image", {}, dir / "missing.png"},
      {"undecodable level image", {}, dir / "broken.png"},
  };
  for (const Case& c : cases) {
    // A new directory for each case, so no save carries over from the one before.
    TempDir data("unpark-bad-data");
    engine::HeadlessConfig config;
    config.dataDirectory = data.Path();
    engine::HeadlessPlatform platform(config);
    // Built by hand, as the test needs the start's own result and error text. The platform is
    // declared first and so outlives the engine that uses it.
    engine::Engine engine(platform, UNPARK_SOURCE_DIR "/assets");
    MainSceneSetup setup;
    setup.sets = c.sets;
    setup.levelImagePath = c.levelImagePath;
    std::string error;
    // The log is quiet only around the refused start. The check between is an EXPECT, which
    // carries on after a failure, so the log is always turned back on.
    engine::SetLogQuiet(true);
    EXPECT_EQ(StartMainScene(engine, setup, error), MainSceneStart::BadSetup) << c.what;
    engine::SetLogQuiet(false);
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_TRUE(engine.GetScene().Roots().empty()) << c.what;
    EXPECT_EQ(GameManager::Instance, nullptr) << c.what;
  }
}

TEST(MainSceneInput, FlickMovesTheCarAlongItsAxis) {
  MainSceneOptions options;
  // One car of length 2 upright in a tall lot: flicked up it leaves the lot.
  options.levelImage = LevelPicture({"#....#", "......", "......", "..AA..", "..AA..", "......", "#....#"});
  MainScene game(options);
  ASSERT_EQ(game.Cars().size(), 1u);
  Car* car = game.Cars()[0];
  const engine::Vec3 start = car->GetTransform().Position();
  game.Flick(0, kUp);
  game.RunSeconds(0.1f);  // short of the road, which would turn it
  // Checked before the pointer taken ahead of the flick is used again.
  ASSERT_NE(game.Cars()[0], nullptr);
  EXPECT_GT(car->GetTransform().Position().z, start.z + 0.5f) << "a flick up drives the car towards +z";
  // Still sliding after 0.1 seconds, so the position above was read in mid-move.
  EXPECT_TRUE(car->canMove);
  EXPECT_NEAR(car->GetTransform().Position().x, start.x, 1e-3f);
}

}  // namespace
