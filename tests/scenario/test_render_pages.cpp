// The game's pages drawn by the real program under its headless driver at a phone's size: the UI
// atlas draws every sprite as pictures of their own would, and a scene drawn with fewer pixels
// (the render scale a software renderer gets) leaves the UI's own pixels as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/assets/image.h"
#include "engine/assets/png_codec.h"
#include "tests/scenario/driver_run.h"

namespace {

const char* kHousePage = "frames 5\ntap houseBtn\nwait 1\n";
const char* kHouseOptions = "--size 390x844 --set level=5 --set coin=200 ";

/// The driver's screenshot of script with the renderer's environment set as given.
engine::Image Shot(DriverRun& run, const std::string& script, const std::string& options,
                   const std::vector<std::pair<const char*, const char*>>& environment) {
  for (const auto& [name, value] : environment) setenv(name, value, 1);
  const std::string file = run.Path("shot.png");
  const int code = run.Run(script, options + "--screenshot " + file);
  for (const auto& [name, value] : environment) unsetenv(name);
  run.ClearData();
  EXPECT_EQ(code, 0) << run.Log();
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  engine::Image image = engine::DecodePng(bytes, error);
  EXPECT_TRUE(image.IsValid()) << error;
  return image;
}

/// Pixels of rows [firstRow, lastRow) (bottom row 0) that differ by more than tolerance (of 255)
/// on a channel.
int Differing(const engine::Image& a, const engine::Image& b, int firstRow, int lastRow, int tolerance) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
  int count = 0;
  const auto& pa = a.Pixels();
  const auto& pb = b.Pixels();
  for (size_t i = static_cast<size_t>(firstRow) * static_cast<size_t>(a.Width()) * 4u;
       i < static_cast<size_t>(lastRow) * static_cast<size_t>(a.Width()) * 4u; i += 4) {
    for (size_t c = 0; c < 3; ++c)
      if (std::abs(pa[i + c] - pb[i + c]) > tolerance) {
        ++count;
        break;
      }
  }
  return count;
}

}  // namespace

TEST(RenderPages, TheAtlasDrawsThePagesAsPicturesOfTheirOwnDo) {
  // The home page over the lot (many sprites, two fonts' worth of text) and the house page.
  DriverRun run("atlas");
  for (const auto& [script, options] :
       {std::pair<std::string, std::string>{"frames 5\n", "--size 390x844 "}, {kHousePage, kHouseOptions}}) {
    const engine::Image own = Shot(run, script, options, {{"UNPARK_UI_ATLAS", "0"}});
    const engine::Image atlas = Shot(run, script, options, {});
    ASSERT_EQ(atlas.Width(), 390);
    EXPECT_EQ(Differing(own, atlas, 0, atlas.Height(), 2), 0) << script;
  }
}

TEST(RenderPages, AScaledSceneKeepsTheUiAtTheScreensResolution) {
  DriverRun run("scale");
  const engine::Image full = Shot(run, kHousePage, kHouseOptions, {});
  const engine::Image half = Shot(run, kHousePage, kHouseOptions, {{"UNPARK_RENDER_SCALE", "0.5"}});
  ASSERT_EQ(half.Height(), 844);
  // The top bar (back button, stars, coins, the hint under them) lies over the plain sky: the
  // same pixels, text edges and all. Below it the lot is drawn with a quarter of the pixels.
  const int h = half.Height();
  EXPECT_EQ(Differing(full, half, h - 100, h, 2), 0);
  EXPECT_GT(Differing(full, half, 0, h - 200, 2), 1000) << "the scene was not drawn smaller";
}
