// Rect layout: anchors, pivots, sizes and the canvas scaler at several screen sizes, and the
// two views of one placement (the anchored position and the node's Transform).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/headless/headless_platform.h"
#include "engine/runtime/camera.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/scene_loading.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/world_to_canvas.h"

using namespace engine;
using namespace engine::ui;

namespace {

struct Box {
  Vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, position{0.0f}, sizeDelta{100.0f};
};

RectTransform* AddBox(Scene& scene, Node* parent, const Box& b) {
  Node* n = scene.CreateNode("Box", parent);
  auto* rt = n->AddComponent<RectTransform>();
  rt->SetAnchorMin(b.anchorMin);
  rt->SetAnchorMax(b.anchorMax);
  rt->SetPivot(b.pivot);
  rt->SetSizeDelta(b.sizeDelta);
  rt->SetAnchoredPosition(b.position);
  return rt;
}

void ExpectRect(const UiRect& r, Vec2 min, Vec2 max, const std::string& what) {
  EXPECT_NEAR(r.min.x, min.x, 1e-2f) << what;
  EXPECT_NEAR(r.min.y, min.y, 1e-2f) << what;
  EXPECT_NEAR(r.Max().x, max.x, 1e-2f) << what;
  EXPECT_NEAR(r.Max().y, max.y, 1e-2f) << what;
}

class UiLayout : public ::testing::Test {
 protected:
  void SetUp() override { RegisterUiComponents(); }
  Canvas* MakeCanvas(float match) {
    Node* root = scene.CreateNode("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<CanvasScaler>()->matchWidthOrHeight = match;
    return root->AddComponent<Canvas>();
  }
  HeadlessPlatform platform;
  Engine engine{platform, "assets"};
  Scene& scene = engine.GetScene();
};

}  // namespace

TEST_F(UiLayout, ScalerMatchesWidthHeightOrABlend) {
  struct Case {
    Vec2 screen;
    float match;
    float scale;
    Vec2 canvas;
  };
  const std::vector<Case> cases = {
      {{1080, 1920}, 0.0f, 1.0f, {1080, 1920}},
      {{540, 960}, 0.0f, 0.5f, {1080, 1920}},
      {{540, 960}, 1.0f, 0.5f, {1080, 1920}},
      {{1080, 1080}, 0.0f, 1.0f, {1080, 1080}},        // a square screen, width kept
      {{1080, 1080}, 1.0f, 0.5625f, {1920, 1920}},     // height kept
      {{1080, 1080}, 0.5f, 0.75f, {1440, 1440}},       // the geometric mean of 1 and 0.5625
      {{720, 1600}, 0.0f, 2.0f / 3.0f, {1080, 2400}},  // a tall phone
  };
  for (const Case& c : cases) {
    Canvas* canvas = MakeCanvas(c.match);
    canvas->UpdateLayout(c.screen);
    const std::string what =
        std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y) + " match " + std::to_string(c.match);
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-5f) << what;
    EXPECT_NEAR(canvas->Size().x, c.canvas.x, 1e-2f) << what;
    EXPECT_NEAR(canvas->Size().y, c.canvas.y, 1e-2f) << what;
    // The root's rect is the whole canvas and covers the whole screen.
    ExpectRect(canvas->GetNode().GetComponent<RectTransform>()->ScreenBounds(), Vec2(0.0f), c.screen, what);
    scene.Destroy(&canvas->GetNode());
    scene.FlushDestroys();
  }
}

TEST_F(UiLayout, AnchorsAndPivotsPlaceBoxesOnTheScreen) {
  struct Case {
    const char* what;
    Vec2 screen;
    Box box;
    Vec2 min, max;  // screen pixels
  };
  const std::vector<Case> cases = {
      {"centred", {1080, 1920}, {}, {490, 910}, {590, 1010}},
      {"centred at half scale", {540, 960}, {}, {245, 455}, {295, 505}},
      {"top-left corner, inset", {540, 960}, {{0, 1}, {0, 1}, {0, 1}, {20, -30}, {100, 50}}, {10, 920}, {60, 945}},
      {"bottom-right, pivot at the corner",
       {1080, 1920},
       {{1, 0}, {1, 0}, {1, 0}, {-10, 10}, {200, 80}},
       {870, 10},
       {1070, 90}},
      {"stretched with a margin",
       {540, 960},
       {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}},
       {25, 50},
       {515, 910}},
      {"stretched across the bottom",
       {1080, 1920},
       {{0.25f, 0}, {0.75f, 0}, {0.5f, 0}, {0, 40}, {0, 80}},
       {270, 40},
       {810, 120}},
      {"offset pivot",
       {1080, 1920},
       {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 0.75f}, {100, 0}, {400, 200}},
       {540, 810},
       {940, 1010}},
  };
  for (const Case& c : cases) {
    Canvas* canvas = MakeCanvas(0.0f);
    RectTransform* rt = AddBox(scene, &canvas->GetNode(), c.box);
    canvas->UpdateLayout(c.screen);
    ExpectRect(rt->ScreenBounds(), c.min, c.max, c.what);
    scene.Destroy(&canvas->GetNode());
    scene.FlushDestroys();
  }
}

TEST_F(UiLayout, ChildrenFollowTheirParentAndItsTransform) {
  Canvas* canvas = MakeCanvas(0.0f);
  // A 400 x 300 panel at the bottom-left, and a bar stretched over its top edge.
  RectTransform* panel = AddBox(scene, &canvas->GetNode(), {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 300}});
  RectTransform* bar = AddBox(scene, &panel->GetNode(), {{0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-20, 50}});
  canvas->UpdateLayout({1080, 1920});
  ExpectRect(bar->ScreenBounds(), {110, 340}, {490, 390}, "bar in the panel");
  EXPECT_NEAR(bar->Size().x, 380.0f, 1e-3f);

  // Resizing the panel moves and stretches the bar at once.
  panel->SetSizeDelta({600, 300});
  ExpectRect(bar->ScreenBounds(), {110, 340}, {690, 390}, "bar in the wider panel");

  // Scale and rotation come from the node's Transform, about the pivot.
  panel->GetNode().GetTransform().SetLocalScale({0.5f, 0.5f, 1.0f});
  ExpectRect(panel->ScreenBounds(), {100, 100}, {400, 250}, "panel at half scale");
  panel->GetNode().GetTransform().SetLocalScale(Vec3(1.0f));
  panel->GetNode().GetTransform().SetLocalEulerAngles({0, 0, 90});
  // A quarter turn about z sends +x to +y: the 600-wide panel now rises from its pivot.
  ExpectRect(panel->ScreenBounds(), {-200, 100}, {100, 700}, "panel turned a quarter");
}

TEST_F(UiLayout, TransformAndAnchoredPositionAreOnePlacement) {
  Canvas* canvas = MakeCanvas(0.0f);
  RectTransform* rt = AddBox(scene, &canvas->GetNode(), {{1, 1}, {1, 1}, {1, 1}, {-50, -50}, {100, 100}});
  canvas->UpdateLayout({1080, 1920});
  Transform& t = rt->GetNode().GetTransform();
  // The pivot sits 50 units in from the top-right corner of a 1080 x 1920 canvas centred on 0.
  EXPECT_EQ(Vec2(t.LocalPosition()), Vec2(490.0f, 910.0f));

  // Moving the Transform (as a position tween does) moves the anchored position with it.
  t.SetLocalPosition({480.0f, 900.0f, 0.0f});
  EXPECT_EQ(rt->AnchoredPosition(), Vec2(-60.0f, -60.0f));

  // A screen of another shape keeps the anchored position and moves the node with its corner.
  canvas->UpdateLayout({1080, 1080});
  EXPECT_EQ(rt->AnchoredPosition(), Vec2(-60.0f, -60.0f));
  EXPECT_EQ(Vec2(t.LocalPosition()), Vec2(480.0f, 480.0f));

  // SetParent keeping the world position re-expresses it under the new parent.
  RectTransform* holder = AddBox(scene, &canvas->GetNode(), {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 200}});
  const Vec3 world = t.Position();
  rt->GetNode().SetParent(&holder->GetNode(), true);
  canvas->UpdateLayout({1080, 1080});
  EXPECT_NEAR(t.Position().x, world.x, 1e-3f);
  EXPECT_NEAR(t.Position().y, world.y, 1e-3f);
}

TEST_F(UiLayout, TemplatesBuildLayoutsFromDeclaredFields) {
  const nlohmann::json tree = nlohmann::json::parse(R"({
    "name": "Canvas",
    "components": [{"type": "RectTransform"}, {"type": "Canvas"},
                   {"type": "CanvasScaler", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 1}],
    "children": [{"name": "Bar", "components": [
      {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
       "anchoredPosition": [0, -20], "sizeDelta": [-40, 100]}]}]})");
  Node* root = Instantiate(engine, tree);
  // The headless screen is 1080 x 1920: one canvas unit per pixel.
  const RectTransform* bar = root->Find("Bar")->GetComponent<RectTransform>();
  ExpectRect(bar->ScreenBounds(), {20, 1800}, {1060, 1900}, "bar from a template");
  const nlohmann::json written = Serialize(*root);
  EXPECT_EQ(written["children"][0]["components"][0]["anchoredPosition"], nlohmann::json::parse("[0, -20]"));
}

// A world point through a top-down camera to canvas units: measured from the screen's centre
// pixel (whole pixels) and scaled per axis; the screen's orientation carries over.
TEST(WorldToCanvasPoint, FromTheScreenCentrePixelScaledToTheCanvas) {
  struct Case {
    Vec2 screen;
    Vec3 world;
    Vec2 expected;  // NaN: only the signs are checked
    Vec2 sign;
  };
  const float kAny = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {{1080, 1920}, {0, 0, 0}, {0, 0}, {0, 0}},
      // An odd size: the centre pixel is 540, the point projects to 540.5.
      {{1081, 1921}, {0, 0, 0}, {0.5f * 1080.0f / 1081.0f, 0.5f * 1920.0f / 1921.0f}, {0, 0}},
      {{540, 960}, {0, 0, 0}, {0, 0}, {0, 0}},
      {{1080, 1920}, {3, 0, 5}, {kAny, kAny}, {1, 1}},
      {{1080, 1920}, {-3, 0, -5}, {kAny, kAny}, {-1, -1}},
  };
  for (const Case& c : cases) {
    HeadlessConfig config;
    config.screenSize = c.screen;
    HeadlessPlatform platform(config);
    Engine engine(platform, "assets");
    Node* node = engine.GetScene().CreateNode("Camera");
    node->GetTransform().SetPosition({0.0f, 20.0f, 0.0f});
    node->GetTransform().SetEulerAngles({90.0f, 0.0f, 0.0f});
    const Camera& camera = *node->AddComponent<Camera>();
    const auto at = WorldToCanvas(camera, c.world, {1080.0f, 1920.0f});
    const std::string what =
        std::to_string(static_cast<int>(c.screen.x)) + " wide, world x " + std::to_string(c.world.x);
    ASSERT_TRUE(at) << what;
    if (std::isnan(c.expected.x)) {
      EXPECT_EQ(at->x > 0.0f, c.sign.x > 0.0f) << what;
      EXPECT_EQ(at->y > 0.0f, c.sign.y > 0.0f) << what;
      // At 1080 x 1920 a canvas unit is a pixel.
      const Vec3 s = camera.WorldToScreenPoint(c.world);
      EXPECT_NEAR(at->x, (s.x - 540.0f), 1e-3f) << what;
    } else {
      EXPECT_NEAR(at->x, c.expected.x, 1e-3f) << what;
      EXPECT_NEAR(at->y, c.expected.y, 1e-3f) << what;
    }
  }

  HeadlessConfig none;
  none.screenSize = {0.0f, 0.0f};
  HeadlessPlatform platform(none);
  Engine engine(platform, "assets");
  const Camera& camera = *engine.GetScene().CreateNode("Camera")->AddComponent<Camera>();
  EXPECT_FALSE(WorldToCanvas(camera, {0, 0, 0}, {1080.0f, 1920.0f})) << "a screen of no size places nothing";
}
