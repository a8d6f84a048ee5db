// Frames drawn offscreen through the real renderer (SDL's offscreen driver, GLES 3), read back
// and checked pixel by pixel: what the camera shows where, shadows, culling, the missing-asset
// box, blending, particles and the statistics overlay. The lot frame is kept as an artifact
// (build/artifacts/render_frame.png).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/assets/image.h"
#include "engine/assets/png_codec.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_burst.h"
#include "engine/render/renderer.h"
#include "engine/runtime/camera.h"
#include "engine/runtime/engine.h"
#include "engine/scene/missing_asset.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

using namespace engine;

// Under the asan preset: Mesa's driver keeps allocations for the life of the process and is
// unloaded before the leak check, so its stacks cannot be told apart. The renderer's own memory
// is leak-checked by the mesh and clip tests, which need no GPU.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

constexpr int kWidth = 360, kHeight = 640;

float Brightness(Rgba c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

struct RenderFixture : ::testing::Test {
  std::unique_ptr<App> app;
  Renderer* renderer = nullptr;
  Engine* engine = nullptr;
  Camera* camera = nullptr;
  Light* sun = nullptr;

  void SetUp() override {
    std::vector<std::string> args = {"test_render_frame",
                                     "--headless",
                                     "--size",
                                     std::to_string(kWidth) + "x" + std::to_string(kHeight),
                                     "--assets",
                                     UNPARK_SOURCE_DIR "/assets"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    app = std::make_unique<App>(static_cast<int>(argv.size()), argv.data(), "render test");
    engine = &app->GetEngine();
    renderer = dynamic_cast<Renderer*>(engine->Renderer());
    ASSERT_NE(renderer, nullptr) << "no offscreen GL context";
    ASSERT_TRUE(renderer->Ready());

    Node* cam = engine->GetScene().CreateNode("Camera");
    cam->GetTransform().SetPosition({0.0f, 20.0f, 0.0f});
    cam->GetTransform().SetEulerAngles({90.0f, 0.0f, 0.0f});
    camera = cam->AddComponent<Camera>();
    Node* light = engine->GetScene().CreateNode("Sun");
    light->GetTransform().SetEulerAngles({50.0f, -30.0f, 0.0f});
    sun = light->AddComponent<Light>();
  }

  MeshRenderer* Add(const char* name, const char* primitive, Vec3 position, Vec3 size, Rgba color) {
    Node* node = engine->GetScene().CreateNode(name);
    node->GetTransform().SetPosition(position);
    auto* r = node->AddComponent<MeshRenderer>();
    r->primitive = primitive;
    r->size = size;
    r->material.color = color;
    return r;
  }

  /// The frame's pixel where a world point lands.
  Rgba At(const Image& frame, Vec3 world) const {
    const Vec3 s = camera->WorldToScreenPoint(world);
    return frame.GetPixel(static_cast<int>(s.x), static_cast<int>(s.y));
  }

  Image Frame() {
    engine->RunFrames(2);
    Image shot = renderer->Capture();
    EXPECT_EQ(shot.Width(), kWidth);
    EXPECT_EQ(shot.Height(), kHeight);
    return shot;
  }
};

}  // namespace

TEST_F(RenderFixture, ALitLotShowsColoursWhereTheCameraProjectsThemAndShadowsDownTheLight) {
  Add("Floor", "plane", {0.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 30.0f}, {0.8f, 0.8f, 0.8f, 1.0f});
  Add("Red", "box", {3.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 1.0f}, {0.9f, 0.15f, 0.15f, 1.0f});
  Add("Blue", "roundedBox", {0.0f, 0.5f, 5.0f}, {1.5f, 1.0f, 1.5f}, {0.15f, 0.3f, 0.9f, 1.0f});
  const Image shot = Frame();
  std::filesystem::create_directories(UNPARK_SOURCE_DIR "/build/artifacts");
  const std::vector<uint8_t> png = EncodePng(shot);
  std::ofstream(UNPARK_SOURCE_DIR "/build/artifacts/render_frame.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));

  // +x is right and +z is up on the screen, and the colours are where WorldToScreenPoint says.
  const Vec3 red = camera->WorldToScreenPoint({3.0f, 2.0f, 0.0f});
  const Vec3 blue = camera->WorldToScreenPoint({0.0f, 1.0f, 5.0f});
  EXPECT_GT(red.x, kWidth * 0.5f + 20.0f);
  EXPECT_GT(blue.y, kHeight * 0.5f + 20.0f);
  const Rgba r = At(shot, {3.0f, 2.0f, 0.0f});
  EXPECT_GT(r.r, r.g + 0.35f);
  EXPECT_GT(r.r, r.b + 0.35f);
  const Rgba b = At(shot, {0.0f, 1.0f, 5.0f});
  EXPECT_GT(b.b, b.r + 0.35f);
  EXPECT_GT(b.b, b.g + 0.2f);

  // The box's top faces the sky and the sun: brighter than the sky alone would make it.
  EXPECT_GT(r.r, 0.75f);

  // A floor point the red box hides from the sun (down the light from half its height) is darker
  // than open floor, and the floor on the sun's side of the box is lit.
  const Vec3 dir = sun->Direction();
  const Vec3 mid(3.0f, 1.0f, 0.0f);
  const Vec3 shadowed = mid + dir * (mid.y / -dir.y);
  const Vec3 sunSide = mid - dir * (mid.y / -dir.y);
  const Rgba inShadow = At(shot, shadowed);
  const Rgba open = At(shot, {-6.0f, 0.0f, -8.0f});
  EXPECT_LT(Brightness(inShadow), Brightness(open) * 0.8f)
      << "shadow " << Brightness(inShadow) << " open " << Brightness(open);
  EXPECT_NEAR(Brightness(At(shot, {sunSide.x, 0.0f, sunSide.z})), Brightness(open), 0.03f);
  EXPECT_NEAR(inShadow.r, inShadow.b, 0.08f) << "the shadow is a shade of the floor, not a colour";
}

// A software renderer whose scene is scaled (here fixed at 1 on llvmpipe, as a page's ?renderScale
// fixes it) tests the shadow map once a pixel instead of with the soft disc: the same shadow,
// with an edge a texel wide.
TEST_F(RenderFixture, AScaledSoftwareSceneDrawsTheSameShadowWithAHarderEdge) {
  ASSERT_TRUE(renderer->SoftwareRenderer()) << "the offscreen GL is llvmpipe";
  Add("Floor", "plane", {0.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 30.0f}, {0.8f, 0.8f, 0.8f, 1.0f});
  Add("Red", "box", {3.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 1.0f}, {0.9f, 0.15f, 0.15f, 1.0f});
  const Vec3 dir = sun->Direction();
  const Vec3 mid(3.0f, 1.0f, 0.0f);
  const Vec3 shadowed = mid + dir * (mid.y / -dir.y);
  const Vec3 open(-6.0f, 0.0f, -8.0f);
  // The pixels of the floor's row through the shadow that are neither shadowed nor lit.
  auto penumbra = [&](const Image& shot) {
    const float dark = Brightness(At(shot, shadowed)), lit = Brightness(At(shot, open));
    const int y = static_cast<int>(camera->WorldToScreenPoint(shadowed).y);
    int between = 0;
    for (int x = 0; x < kWidth; ++x) {
      const float b = Brightness(shot.GetPixel(x, y));
      if (b > dark + 0.02f && b < lit - 0.02f) ++between;
    }
    return between;
  };
  const Image soft = Frame();
  renderer->SetRenderScale(1.0f);
  const Image hard = Frame();
  for (const Image* shot : {&soft, &hard}) {
    EXPECT_LT(Brightness(At(*shot, shadowed)), Brightness(At(*shot, open)) * 0.8f);
    EXPECT_NEAR(Brightness(At(*shot, shadowed)), Brightness(At(soft, shadowed)), 0.03f);
  }
  EXPECT_LT(penumbra(hard), penumbra(soft));
}

TEST_F(RenderFixture, FacesAreCulledFromBehindAndMissingAssetsShowMagenta) {
  Add("Floor", "plane", {0.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 30.0f}, {0.8f, 0.8f, 0.8f, 1.0f});
  // Two green planes above the floor: one faces the camera, the other is turned over.
  Add("Up", "plane", {-3.0f, 2.0f, 0.0f}, {2.0f, 0.0f, 2.0f}, {0.1f, 0.9f, 0.1f, 1.0f});
  MeshRenderer* down = Add("Down", "plane", {3.0f, 2.0f, 0.0f}, {2.0f, 0.0f, 2.0f}, {0.1f, 0.9f, 0.1f, 1.0f});
  down->GetNode().GetTransform().SetEulerAngles({180.0f, 0.0f, 0.0f});
  down->castShadows = false;
  // A marker of a template that could not be loaded, and a renderer whose model is missing.
  Node* marker = engine->GetScene().CreateNode("Missing: Car/9x2");
  marker->GetTransform().SetPosition({0.0f, 0.5f, -6.0f});
  marker->AddComponent<MissingAsset>()->path = "Car/9x2";
  MeshRenderer* lost = Add("Lost", "box", {0.0f, 0.5f, 6.0f}, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
  lost->mesh = "Models/DoesNotExist";

  const Image shot = Frame();
  const Rgba up = At(shot, {-3.0f, 2.0f, 0.0f});
  EXPECT_GT(up.g, up.r + 0.4f) << "a face seen from its front is drawn";
  const Rgba under = At(shot, {3.0f, 2.0f, 0.0f});
  EXPECT_NEAR(under.g, under.r, 0.1f) << "a face seen from behind is culled: the floor shows";
  for (Vec3 p : {Vec3(0.0f, 1.0f, -6.0f), Vec3(0.0f, 1.0f, 6.0f)}) {
    const Rgba m = At(shot, p);
    EXPECT_GT(m.r, 0.95f);
    EXPECT_LT(m.g, 0.05f);
    EXPECT_GT(m.b, 0.95f);
  }
  marker->SetActive(false);
  const Rgba hidden = At(Frame(), {0.0f, 1.0f, -6.0f});
  EXPECT_LT(hidden.b, 0.9f) << "an inactive marker is not drawn";
  // A marker made in the frame another node goes, the scene's node and component counts the
  // same as before, is drawn all the same.
  engine->GetScene().Destroy(&lost->GetNode());
  Node* late = engine->GetScene().CreateNode("Missing: Car/8x2");
  late->GetTransform().SetPosition({0.0f, 0.5f, 6.0f});
  late->AddComponent<MissingAsset>()->path = "Car/8x2";
  const Rgba arrived = At(Frame(), {0.0f, 1.0f, 6.0f});
  EXPECT_GT(arrived.r, 0.95f);
  EXPECT_LT(arrived.g, 0.05f);
}

TEST_F(RenderFixture, TransparentMeshesBlendAndParticlesDraw) {
  camera->backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
  sun->shadows = false;
  Add("White", "box", {-3.0f, 0.5f, 0.0f}, {2.0f, 1.0f, 2.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
  MeshRenderer* glass = Add("Glass", "box", {-3.0f, 3.0f, 0.0f}, {3.0f, 0.2f, 3.0f}, {0.1f, 0.2f, 1.0f, 0.5f});
  glass->material.transparent = true;
  Node* emitter = engine->GetScene().CreateNode("Confetti");
  emitter->GetTransform().SetPosition({3.0f, 2.0f, 0.0f});
  auto* burst = emitter->AddComponent<ParticleBurst>();
  burst->preset = "confetti";
  burst->useColor = true;
  burst->color = {1.0f, 1.0f, 0.0f, 1.0f};
  burst->count = 200;
  engine->RunFrames(1);
  burst->Play();

  const Image shot = Frame();
  const Rgba through = At(shot, {-3.0f, 3.1f, 0.0f});
  EXPECT_GT(through.b, through.r + 0.1f) << "the glass tints what lies behind it";
  EXPECT_GT(through.r, 0.2f) << "the white box shows through the glass";
  // Confetti: yellow specks around the emitter on a black background.
  const Vec3 centre = camera->WorldToScreenPoint(emitter->GetTransform().Position());
  int yellow = 0;
  for (int y = static_cast<int>(centre.y) - 60; y < static_cast<int>(centre.y) + 60; ++y)
    for (int x = static_cast<int>(centre.x) - 60; x < static_cast<int>(centre.x) + 60; ++x) {
      const Rgba p = shot.GetPixel(std::clamp(x, 0, kWidth - 1), std::clamp(y, 0, kHeight - 1));
      if (p.r > 0.5f && p.g > 0.5f && p.b < 0.2f) ++yellow;
    }
  EXPECT_GT(yellow, 50);
  EXPECT_TRUE(burst->IsPlaying());
}

TEST_F(RenderFixture, BatchesMeshesKeepsStillShadowsCullsOffscreenOnesAndTogglesTheOverlayWithF3) {
  camera->backgroundColor = {1.0f, 1.0f, 1.0f, 1.0f};
  MeshRenderer* a = Add("A", "box", {-2.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f});
  Add("B", "box", {2.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f});
  engine->RunFrames(1);
  EXPECT_EQ(renderer->DrawCalls(), 2) << "one mesh: one instanced draw into the shadow map, one on screen";
  engine->RunFrames(1);
  EXPECT_EQ(renderer->DrawCalls(), 1) << "nothing moved: the shadow map is kept";
  a->GetTransform().SetPosition({-2.5f, 0.5f, 0.0f});
  engine->RunFrames(1);
  EXPECT_EQ(renderer->DrawCalls(), 2) << "a caster moved: the shadow map is drawn again";
  const Image two = renderer->Capture();
  const Rgba ca = At(two, {-2.5f, 1.0f, 0.0f}), cb = At(two, {2.0f, 1.0f, 0.0f});
  EXPECT_GT(ca.r, ca.g + 0.5f) << "each instance keeps its own colour";
  EXPECT_GT(cb.g, cb.r + 0.5f);
  Add("Far", "box", {500.0f, 0.5f, 0.0f}, {2.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f});
  engine->RunFrames(1);
  EXPECT_EQ(renderer->DrawCalls(), 3) << "another mesh, off screen: only its shadow pass draw";
  EXPECT_GE(renderer->FrameMilliseconds(), 0.0f);

  const Rgba before = renderer->Capture().GetPixel(8, kHeight - 8);
  EXPECT_FALSE(renderer->DebugOverlay());
  engine->QueueInput([](Input& input) { input.KeyDown(Key::F3); });
  engine->QueueInput([](Input& input) { input.KeyUp(Key::F3); });
  engine->RunFrames(1);
  EXPECT_TRUE(renderer->DebugOverlay());
  const Image shown = renderer->Capture();
  EXPECT_TRUE(renderer->DebugOverlay()) << "a redraw for a capture does not toggle again";
  EXPECT_LT(Brightness(shown.GetPixel(8, kHeight - 8)), Brightness(before) - 0.3f) << "the overlay's panel";
}

TEST_F(RenderFixture, SaveScreenshotWritesAPngOfTheFrame) {
  Add("Box", "box", {0.0f, 0.5f, 0.0f}, {2.0f, 1.0f, 2.0f}, {1.0f, 0.5f, 0.0f, 1.0f});
  engine->RunFrames(1);
  const std::string path =
      (std::filesystem::temp_directory_path() / ("unpark_render_shot_" + std::to_string(getpid()) + ".png")).string();
  ASSERT_TRUE(renderer->SaveScreenshot(path));
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  std::string error;
  const Image read = DecodePng(bytes, error);
  ASSERT_TRUE(read.IsValid()) << error;
  EXPECT_EQ(read.Width(), kWidth);
  EXPECT_EQ(read.Height(), kHeight);
  const Rgba centre = read.GetPixel(kWidth / 2, kHeight / 2);
  EXPECT_GT(centre.r, centre.b + 0.4f) << "rows are stored the right way up, and the box is in the middle";
  EXPECT_FALSE(renderer->SaveScreenshot("/nonexistent-dir/shot.png"));
}
