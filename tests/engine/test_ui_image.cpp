// Image geometry: which parts of a rect the fills cover, nine slices, and the Image widget's
// sprite handling (native size, preserved aspect, the missing-sprite fallback).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/image_geometry.h"
#include "engine/ui/rect_transform.h"

using namespace engine;
using namespace engine::ui;

namespace {

constexpr float kPi = 3.14159265358979f;
const UiRect kRect{{0.0f, 0.0f}, {200.0f, 100.0f}};
const UiRect kUv{{0.0f, 0.0f}, {1.0f, 1.0f}};

float Cross(Vec2 a, Vec2 b, Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

bool Covers(const UiMesh& mesh, Vec2 p) {
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const Vec2 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position,
               c = mesh.vertices[mesh.indices[i + 2]].position;
    const float d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
    if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return true;
  }
  return false;
}

float Area(const UiMesh& mesh) {
  float area = 0.0f;
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
    area += 0.5f * Cross(mesh.vertices[mesh.indices[i]].position, mesh.vertices[mesh.indices[i + 1]].position,
                         mesh.vertices[mesh.indices[i + 2]].position);
  return area;
}

// What a fill should cover at p, worked out independently: a share of the rect along an axis, or
// the angle swept from the origin's direction, on the rect squashed to a square.
bool Expected(const FillSpec& f, Vec2 p) {
  const Vec2 t = (p - kRect.min) / kRect.size;
  if (f.method == FillMethod::Horizontal) return (f.origin == 0 ? t.x : 1.0f - t.x) < f.amount;
  if (f.method == FillMethod::Vertical) return (f.origin == 0 ? t.y : 1.0f - t.y) < f.amount;
  const Vec2 u = t * 2.0f - 1.0f;
  const float start[4] = {-0.5f * kPi, 0.0f, 0.5f * kPi, kPi};
  float swept = (std::atan2(u.y, u.x) - start[f.origin]) * (f.clockwise ? -1.0f : 1.0f);
  swept = std::fmod(swept + 4.0f * kPi, 2.0f * kPi);
  return swept < f.amount * 2.0f * kPi;
}

}  // namespace

TEST(UiImageGeometry, FillsCoverTheExpectedShareOfTheRect) {
  struct Case {
    const char* what;
    FillSpec fill;
  };
  const std::vector<Case> cases = {
      {"horizontal from the left, 30%", {FillMethod::Horizontal, 0, 0.3f, true}},
      {"horizontal from the right, 75%", {FillMethod::Horizontal, 1, 0.75f, true}},
      {"vertical from the bottom, 50%", {FillMethod::Vertical, 0, 0.5f, true}},
      {"vertical from the top, 10%", {FillMethod::Vertical, 1, 0.1f, true}},
      {"radial from the bottom, clockwise, a quarter", {FillMethod::Radial360, 0, 0.25f, true}},
      {"radial from the top, clockwise, 30%", {FillMethod::Radial360, 2, 0.3f, true}},
      {"radial from the right, counter-clockwise, 60%", {FillMethod::Radial360, 1, 0.6f, false}},
      {"radial from the left, clockwise, 95%", {FillMethod::Radial360, 3, 0.95f, true}},
      {"radial from the top, counter-clockwise, an eighth", {FillMethod::Radial360, 2, 0.125f, false}},
      {"radial, nothing", {FillMethod::Radial360, 0, 0.0f, true}},
      {"radial, everything", {FillMethod::Radial360, 0, 1.0f, true}},
  };
  for (const Case& c : cases) {
    UiMesh mesh;
    AddFilledGeometry(mesh, kRect, kUv, c.fill, Rgba{});
    int wrong = 0;
    // Sample points off the grid of the rect's thirds and eighths, so none lies on an edge.
    for (float y = 1.3f; y < 100.0f; y += 3.1f)
      for (float x = 1.7f; x < 200.0f; x += 3.3f)
        if (Covers(mesh, {x, y}) != Expected(c.fill, {x, y})) ++wrong;
    EXPECT_EQ(wrong, 0) << c.what;
    // The covered area is the amount's share of the rect for axis fills and the whole turns.
    if (c.fill.method != FillMethod::Radial360 || c.fill.amount == 0.0f || c.fill.amount == 0.25f ||
        c.fill.amount == 1.0f) {
      EXPECT_NEAR(Area(mesh), kRect.size.x * kRect.size.y * c.fill.amount, 1.0f) << c.what;
    }
  }
}

TEST(UiImageGeometry, FillUvsFollowThePositions) {
  UiMesh mesh;
  AddFilledGeometry(mesh, kRect, kUv, {FillMethod::Horizontal, 0, 0.4f, true}, Rgba{});
  float maxU = 0.0f;
  for (const UiVertex& v : mesh.vertices) maxU = std::max(maxU, v.uv.x);
  EXPECT_NEAR(maxU, 0.4f, 1e-6f);  // the bar shows the left 40% of its picture, not a squeezed whole

  mesh = {};
  AddFilledGeometry(mesh, kRect, kUv, {FillMethod::Radial360, 0, 0.6f, true}, Rgba{});
  for (const UiVertex& v : mesh.vertices) {
    EXPECT_NEAR(v.uv.x, v.position.x / 200.0f, 1e-5f);
    EXPECT_NEAR(v.uv.y, v.position.y / 100.0f, 1e-5f);
  }
}

TEST(UiImageGeometry, NineSlicesKeepTheirCorners) {
  UiMesh mesh;
  AddSlicedGeometry(mesh, kRect, kUv, {20, 10, 30, 40}, {0.25f, 0.25f, 0.25f, 0.25f}, Rgba{});
  ASSERT_EQ(mesh.indices.size(), 9u * 6u);
  // The lower-left slice keeps the border's size and the picture's corner.
  EXPECT_EQ(mesh.vertices[2].position, Vec2(20.0f, 10.0f));
  EXPECT_EQ(mesh.vertices[2].uv, Vec2(0.25f, 0.25f));
  // The upper-right one ends at the rect's corner, 30 x 40 large.
  EXPECT_EQ(mesh.vertices[8 * 4].position, Vec2(170.0f, 60.0f));
  EXPECT_NEAR(Area(mesh), 200.0f * 100.0f, 1e-2f);

  // Without a centre the middle stays empty.
  mesh = {};
  AddSlicedGeometry(mesh, {{0, 0}, {100, 100}}, kUv, Vec4(30.0f), Vec4(0.25f), Rgba{}, false);
  EXPECT_NEAR(Area(mesh), 100.0f * 100.0f - 40.0f * 40.0f, 1e-2f);
  EXPECT_FALSE(Covers(mesh, {50.0f, 50.0f}));

  // Borders wider than the rect shrink together: two 40-unit borders in 40 units are 20 each.
  mesh = {};
  AddSlicedGeometry(mesh, {{0, 0}, {40, 100}}, kUv, {40, 10, 40, 10}, Vec4(0.25f), Rgba{});
  EXPECT_EQ(mesh.vertices[2].position, Vec2(20.0f, 10.0f));
  EXPECT_NEAR(Area(mesh), 40.0f * 100.0f, 1e-2f);
}

TEST(UiImage, SpritesGiveSizesAndMissingOnesShowMagenta) {
  HeadlessPlatform platform;
  Engine engine(platform, UNPARK_SOURCE_DIR "/assets");
  Scene& scene = engine.GetScene();
  Node* root = scene.CreateNode("Canvas");
  root->AddComponent<Canvas>();
  Node* node = scene.CreateNode("Coin", root);
  auto* rt = node->AddComponent<RectTransform>();
  auto* image = node->AddComponent<ui::Image>();
  image->SetSprite("UI/Samples/Coin");  // 64 x 64

  image->SetNativeSize();
  EXPECT_EQ(rt->Size(), Vec2(64.0f, 64.0f));

  // A square picture in a 200 x 100 rect keeps its aspect: 100 x 100, about the pivot.
  rt->SetSizeDelta({200.0f, 100.0f});
  rt->SetPivot({0.0f, 0.5f});
  image->preserveAspect = true;
  UiMesh mesh;
  image->BuildMesh(mesh, {});
  EXPECT_EQ(mesh.vertices[0].position, Vec2(0.0f, -50.0f));
  EXPECT_EQ(mesh.vertices[2].position, Vec2(100.0f, 50.0f));
  EXPECT_TRUE(mesh.texture.picture);

  image->SetSprite("UI/Samples/NoSuchPicture");
  mesh = {};
  image->BuildMesh(mesh, {});
  EXPECT_EQ(mesh.vertices[0].color, (Rgba{1.0f, 0.0f, 1.0f, 1.0f}));
  EXPECT_NE(engine.Assets().LastError().find("UI/Samples/NoSuchPicture"), std::string::npos);
}
