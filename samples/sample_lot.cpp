// The renderer's lot: a portrait parking lot of low-poly toys in the sun. Primitives (rounded
// boxes, cylinders, spheres, planes), a .glb model painted through its first material, tiled
// textures, soft shadows from one sun, and a camera that frames the lot whatever the screen's
// shape. One car drives out of its bay and back so the shadows move.
//
//   sample_lot                                             a window; F3 statistics, Escape quits
//   sample_lot --headless --frames 30 --screenshot lot.png   offscreen, 540 x 960
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/app/app.h"
#include "engine/platform/platform.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/runtime/camera.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

using namespace engine;

namespace {

constexpr float kLotWidth = 8.0f;   // cells along x
constexpr float kLotDepth = 13.0f;  // cells along z
constexpr Rgba kCarColors[] = {{0.96f, 0.33f, 0.33f, 1.0f}, {0.25f, 0.60f, 0.98f, 1.0f}, {1.00f, 0.78f, 0.22f, 1.0f},
                               {0.35f, 0.80f, 0.45f, 1.0f}, {0.70f, 0.45f, 0.95f, 1.0f}, {1.00f, 0.55f, 0.25f, 1.0f}};

MeshRenderer* Shape(Scene& scene, Node* parent, const char* name, const char* primitive, Vec3 position, Vec3 size,
                    Rgba color) {
  Node* node = scene.CreateNode(name, parent);
  node->GetTransform().SetLocalPosition(position);
  auto* r = node->AddComponent<MeshRenderer>();
  r->primitive = primitive;
  r->size = size;
  r->material.color = color;
  return r;
}

/// A car of primitives: a rounded body and a cabin, `length` cells long along its local z.
Node* BlockCar(Scene& scene, Vec3 at, float yaw, float length, Rgba color) {
  Node* car = scene.CreateNode("BlockCar");
  car->GetTransform().SetPosition(at);
  car->GetTransform().SetEulerAngles({0.0f, yaw, 0.0f});
  MeshRenderer* body =
      Shape(scene, car, "Body", "roundedBox", {0.0f, 0.45f, 0.0f}, {1.7f, 0.6f, length - 0.25f}, color);
  body->bevel = 0.22f;
  MeshRenderer* cabin = Shape(scene, car, "Cabin", "roundedBox", {0.0f, 0.95f, -0.1f * length},
                              {1.35f, 0.45f, std::max(1.0f, length * 0.45f)}, {0.92f, 0.95f, 1.0f, 1.0f});
  cabin->bevel = 0.15f;
  return car;
}

/// The toy car model; the renderer's first material paints its white body.
Node* ModelCar(Scene& scene, Vec3 at, float yaw, Rgba color) {
  Node* car = scene.CreateNode("ToyCar");
  car->GetTransform().SetPosition(at);
  car->GetTransform().SetEulerAngles({0.0f, yaw, 0.0f});
  auto* r = car->AddComponent<MeshRenderer>();
  r->mesh = "Samples/Models/ToyCar";
  r->material.color = color;
  return car;
}

void Tree(Scene& scene, Vec3 at, float height) {
  Node* tree = scene.CreateNode("Tree");
  tree->GetTransform().SetPosition(at);
  Shape(scene, tree, "Trunk", "cylinder", {0.0f, height * 0.25f, 0.0f}, {0.3f, height * 0.5f, 0.3f},
        {0.55f, 0.38f, 0.25f, 1.0f})
      ->segments = 7;
  Shape(scene, tree, "Crown", "sphere", {0.0f, height * 0.7f, 0.0f}, Vec3(height * 0.6f), {0.36f, 0.74f, 0.35f, 1.0f})
      ->segments = 8;
}

void BuildLot(Scene& scene) {
  const float hw = kLotWidth * 0.5f, hd = kLotDepth * 0.5f;
  Shape(scene, nullptr, "Grass", "plane", {0.0f, -0.02f, 0.0f}, {60.0f, 0.0f, 80.0f}, {0.55f, 0.82f, 0.45f, 1.0f})
      ->castShadows = false;
  MeshRenderer* asphalt = Shape(scene, nullptr, "Asphalt", "plane", {0.0f, 0.0f, 0.0f}, {kLotWidth, 0.0f, kLotDepth},
                                {0.56f, 0.58f, 0.64f, 1.0f});
  asphalt->material.texture = "Samples/Pictures/Asphalt";
  asphalt->material.textureScale = {kLotWidth / 4.0f, kLotDepth / 4.0f};
  asphalt->castShadows = false;

  // Kerbs around the lot, open at the top where the exit road leaves.
  const Rgba kerb{0.88f, 0.88f, 0.86f, 1.0f};
  Shape(scene, nullptr, "KerbLeft", "box", {-hw - 0.15f, 0.12f, 0.0f}, {0.3f, 0.24f, kLotDepth + 0.6f}, kerb);
  Shape(scene, nullptr, "KerbRight", "box", {hw + 0.15f, 0.12f, 0.0f}, {0.3f, 0.24f, kLotDepth + 0.6f}, kerb);
  Shape(scene, nullptr, "KerbBottom", "box", {0.0f, 0.12f, -hd - 0.15f}, {kLotWidth, 0.24f, 0.3f}, kerb);
  Shape(scene, nullptr, "KerbTopLeft", "box", {-hw + 1.5f, 0.12f, hd + 0.15f}, {3.0f, 0.24f, 0.3f}, kerb);
  Shape(scene, nullptr, "KerbTopRight", "box", {hw - 1.5f, 0.12f, hd + 0.15f}, {3.0f, 0.24f, 0.3f}, kerb);

  // Bay lines down both sides and a dashed lane in the middle (one texture repeated 6 times).
  for (int i = 0; i <= 4; ++i) {
    const float z = -hd + 1.5f + 2.5f * static_cast<float>(i);
    for (float side : {-1.0f, 1.0f}) {
      MeshRenderer* line = Shape(scene, nullptr, "BayLine", "box", {side * (hw - 1.3f), 0.01f, z}, {2.6f, 0.02f, 0.08f},
                                 {0.97f, 0.97f, 0.93f, 1.0f});
      line->castShadows = false;
    }
  }
  MeshRenderer* lane = Shape(scene, nullptr, "Lane", "plane", {0.0f, 0.005f, 0.0f}, {0.18f, 0.0f, kLotDepth - 1.0f},
                             {1.0f, 1.0f, 1.0f, 1.0f});
  lane->material.texture = "Samples/Pictures/LaneDash";
  lane->material.textureScale = {1.0f, 6.0f};
  lane->material.transparent = true;
  lane->castShadows = false;

  // Parked cars: primitives of lengths 2, 3 and 4 and the model, across and along the lot.
  BlockCar(scene, {-hw + 1.3f, 0.0f, -hd + 2.75f}, 90.0f, 2.2f, kCarColors[0]);
  ModelCar(scene, {hw - 1.4f, 0.0f, -hd + 2.75f}, -90.0f, kCarColors[1]);
  BlockCar(scene, {-hw + 1.4f, 0.0f, -hd + 5.25f}, 90.0f, 2.6f, kCarColors[2]);
  ModelCar(scene, {-hw + 1.4f, 0.0f, -hd + 10.25f}, 90.0f, kCarColors[4]);
  BlockCar(scene, {hw - 1.4f, 0.0f, -hd + 10.25f}, -90.0f, 2.6f, kCarColors[5]);
  BlockCar(scene, {0.0f, 0.0f, -hd + 2.2f}, 0.0f, 4.0f, kCarColors[3]);

  for (float x : {-hw - 2.0f, hw + 2.0f})
    for (float z : {-hd + 1.0f, -1.5f, hd - 2.0f}) Tree(scene, {x, 0.0f, z}, 2.2f + 0.3f * std::sin(x * z));
  for (int i = 0; i < 3; ++i)
    Shape(scene, nullptr, "Cone", "cylinder", {hw - 0.5f, 0.25f, 1.0f + 0.6f * static_cast<float>(i)},
          {0.35f, 0.5f, 0.35f}, {1.0f, 0.5f, 0.15f, 1.0f})
        ->segments = 6;
}

/// Places the camera above the lot's centre, tilted by `tilt` degrees from straight down, at the
/// smallest distance that shows the whole lot plus a margin of cells on every side.
void FrameLot(Camera& camera, float tilt, float margin) {
  Transform& t = camera.GetTransform();
  t.SetEulerAngles({90.0f - tilt, 0.0f, 0.0f});
  const float hw = kLotWidth * 0.5f + margin, hd = kLotDepth * 0.5f + margin;
  const Vec3 corners[4] = {{-hw, 0.0f, -hd}, {hw, 0.0f, -hd}, {-hw, 0.0f, hd}, {hw, 0.0f, hd}};
  const Vec2 screen = camera.ScreenSize();
  auto fits = [&](float distance) {
    t.SetPosition(-t.Forward() * distance);
    for (const Vec3& c : corners) {
      const Vec3 s = camera.WorldToScreenPoint(c);
      if (s.z <= 0.0f || s.x < 0.0f || s.x > screen.x || s.y < 0.0f || s.y > screen.y) return false;
    }
    return true;
  };
  float near = 1.0f, far = 500.0f;
  for (int i = 0; i < 40; ++i) {
    const float mid = 0.5f * (near + far);
    (fits(mid) ? far : near) = mid;
  }
  fits(far);
}

/// Drives one car out of its bay and back, and quits on Escape.
class LotLife : public Component {
 public:
  Node* car = nullptr;
  Vec3 home{0.0f};

  void Update() override {
    Engine& engine = GetEngine();
    if (engine.GetInput().GetKeyDown(Key::Escape)) engine.GetPlatform().Quit();
    clock_ += engine.GetTime().deltaTime;
    const float out = 0.5f - 0.5f * std::cos(clock_ * 1.2f);
    car->GetTransform().SetPosition(home + Vec3(0.0f, 0.0f, 4.5f * out));
  }

 private:
  float clock_ = 0.0f;
};

}  // namespace

int main(int argc, char** argv) {
  // Init: the lot, the sun, the camera.
  App app(argc, argv, "Unpark - lot");
  Scene& scene = app.GetEngine().GetScene();
  BuildLot(scene);

  Node* sun = scene.CreateNode("Sun");
  sun->GetTransform().SetEulerAngles({45.0f, -35.0f, 0.0f});
  auto* light = sun->AddComponent<Light>();
  light->intensity = 1.05f;

  auto* camera = scene.CreateNode("Camera")->AddComponent<Camera>();
  camera->fieldOfView = 40.0f;
  camera->backgroundColor = {0.55f, 0.82f, 0.45f, 1.0f};
  FrameLot(*camera, 10.0f, 1.2f);

  // Update: the driving car (a component, run by the engine each frame).
  auto* life = scene.CreateNode("LotLife")->AddComponent<LotLife>();
  life->car = BlockCar(scene, {0.0f, 0.0f, 1.5f}, 0.0f, 3.0f, {0.98f, 0.42f, 0.62f, 1.0f});
  life->home = life->car->GetTransform().Position();

  // Draw: the renderer draws the main camera's view each frame; F3 shows its statistics.
  const int code = app.Run();

  // Shutdown: the App releases the scene, then the renderer and the window.
  return code;
}
