// The UI sample drawn offscreen through the real renderer: the canvas covers the screen, the
// Chinese texts show as glyphs in their rects, and the screenshot is kept as an artifact
// (build/artifacts/ui_sample.png).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/assets/image.h"
#include "engine/assets/png_codec.h"
#include "engine/render/renderer.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/scene_loading.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/utf8.h"

using namespace engine;

// Under the asan preset: Mesa's driver keeps allocations for the life of the process and is
// unloaded before the leak check, so its stacks cannot be told apart (and full stacks make its
// shader compiler crawl). The UI's own memory is leak-checked by the other UI tests, which
// need no GPU.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

/// The screen box around characters [first, last) of a text, from its layout.
ui::UiRect GlyphBox(ui::Text& text, int first, int last) {
  const ui::TextLayout* layout = text.Layout();
  const Transform& t = text.GetNode().GetTransform();
  const Vec2 lo = layout->chars[static_cast<size_t>(first)].pen + Vec2(0.0f, layout->descent);
  const Vec2 hi = layout->CaretPosition(last) + Vec2(0.0f, layout->ascent);
  return ui::UiRect::FromCorners(Vec2(t.TransformPoint(Vec3(lo, 0.0f))), Vec2(t.TransformPoint(Vec3(hi, 0.0f))));
}

/// Pixels in a box whose colour is within 0.1 of a colour on every channel, and all of them.
struct Count {
  int near = 0;
  int all = 0;
};
Count CountNear(const Image& shot, const ui::UiRect& box, Rgba colour) {
  Count c;
  for (int y = static_cast<int>(box.min.y) + 1; y < static_cast<int>(box.Max().y); ++y)
    for (int x = static_cast<int>(box.min.x) + 1; x < static_cast<int>(box.Max().x); ++x) {
      const Rgba p = shot.GetPixel(x, y);
      ++c.all;
      if (std::abs(p.r - colour.r) < 0.1f && std::abs(p.g - colour.g) < 0.1f && std::abs(p.b - colour.b) < 0.1f)
        ++c.near;
    }
  return c;
}

}  // namespace

TEST(UiRender, TheSampleShowsItsChineseTexts) {
  std::vector<std::string> args = {"test_ui_render", "--headless", "--size",
                                   "540x960",        "--assets",   UNPARK_SOURCE_DIR "/assets"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  App app(static_cast<int>(argv.size()), argv.data(), "UI render test");
  auto* renderer = dynamic_cast<Renderer*>(app.GetEngine().Renderer());
  ASSERT_NE(renderer, nullptr) << "no offscreen GL context (SDL_VIDEODRIVER=offscreen)";
  Engine& engine = app.GetEngine();
  Node* canvas = Instantiate(engine, "UI/Samples/SampleUi");
  engine.RunFrames(3);
  const Image shot = renderer->Capture();
  ASSERT_TRUE(shot.IsValid());
  ASSERT_EQ(shot.Width(), 540);

  std::filesystem::create_directories(UNPARK_SOURCE_DIR "/build/artifacts");
  const std::vector<std::uint8_t> png = EncodePng(shot);
  std::ofstream(UNPARK_SOURCE_DIR "/build/artifacts/ui_sample.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));

  // The background image fills the screen, corners included.
  const Rgba background{0.86f, 0.93f, 0.98f, 1.0f};
  EXPECT_EQ(CountNear(shot, {{0, 0}, {4, 4}}, background).near, 9);
  EXPECT_EQ(CountNear(shot, {{535, 955}, {4, 4}}, background).near, 9);

  // "界面示例": dark glyphs on the background, neither all background nor a filled box.
  auto* title = canvas->Find("Title")->GetComponent<ui::Text>();
  const ui::UiRect titleBox = GlyphBox(*title, 0, 4);
  const Count titleInk = CountNear(shot, titleBox, title->color);
  const Count titlePaper = CountNear(shot, titleBox, background);
  EXPECT_GT(titleInk.near, titleInk.all / 20) << "no glyphs drawn in the title";
  EXPECT_GT(titlePaper.near, titleInk.all / 4) << "the title's glyphs are boxes";

  // "关卡" on the level button: white strokes on the button's blue.
  auto* label = canvas->Find("Buttons/Level/Label")->GetComponent<ui::Text>();
  const ui::UiRect labelBox = GlyphBox(*label, 0, 2);
  const Count white = CountNear(shot, labelBox, {1.0f, 1.0f, 1.0f, 1.0f});
  const Count blue = CountNear(shot, labelBox, {0.25f, 0.55f, 0.95f, 1.0f});
  EXPECT_GT(white.near, white.all / 20) << "no glyphs on the button";
  EXPECT_GT(blue.near, white.all / 4) << "the button is not behind its label";

  // The disabled sign-in button is drawn with its disabled tint, half transparent: its green
  // (0.3, 0.75, 0.4) times 0.78, blended half and half with the background.
  const ui::UiRect sign = canvas->Find("Buttons/Sign")->GetComponent<ui::RectTransform>()->ScreenBounds();
  const Rgba p = shot.GetPixel(static_cast<int>(sign.min.x) + 12, static_cast<int>(sign.Center().y));
  EXPECT_NEAR(p.r, 0.5f * 0.3f * 0.78f + 0.5f * background.r, 0.03f);
  EXPECT_NEAR(p.g, 0.5f * 0.75f * 0.78f + 0.5f * background.g, 0.03f);
  EXPECT_NEAR(p.b, 0.5f * 0.4f * 0.78f + 0.5f * background.b, 0.03f);
}
