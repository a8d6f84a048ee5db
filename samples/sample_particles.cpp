// Particle bursts on a timer: a toy car rolls into a wall every two seconds; each bump throws a
// puff of dust at its front bumper, and every second bump also rains confetti from an emitter
// under the camera (simulated in the camera's space, so it falls down the screen). Both are ParticleBurst
// presets; the engine's seeded random numbers make every run the same.
//
//   sample_particles                                             a window; Escape quits
//   sample_particles --headless --frames 90 --screenshot dust.png        just after the first bump
//   sample_particles --headless --frames 230 --screenshot confetti.png   confetti of the second
#include <algorithm>
#include <cmath>

#include "engine/app/app.h"
#include "engine/platform/platform.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_burst.h"
#include "engine/runtime/camera.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

using namespace engine;

namespace {

constexpr float kCycle = 2.0f;     // seconds from one bump to the next
constexpr float kRollTime = 1.2f;  // seconds the car rolls before it meets the wall
constexpr float kStartZ = -4.0f;   // where the car starts, world z
constexpr float kWallZ = 3.0f;     // the wall's near face, world z
constexpr float kCarHalf = 1.5f;   // half the car's length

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

/// Rolls the car into the wall once a cycle and fires the bursts at the bump.
class BumpShow : public Component {
 public:
  Node* car = nullptr;
  ParticleBurst* dust = nullptr;
  ParticleBurst* confetti = nullptr;

  void Update() override {
    Engine& engine = GetEngine();
    if (engine.GetInput().GetKeyDown(Key::Escape)) engine.GetPlatform().Quit();
    const float before = clock_;
    clock_ += engine.GetTime().deltaTime;
    const float t = std::fmod(clock_, kCycle);
    // Speeding up towards the wall, then resting against it until the next cycle.
    const float roll = std::min(1.0f, t / kRollTime);
    const float stop = kWallZ - kCarHalf - 0.05f;
    car->GetTransform().SetPosition({0.0f, 0.0f, kStartZ + (stop - kStartZ) * roll * roll});
    if (std::fmod(before, kCycle) < kRollTime && t >= kRollTime) {
      dust->Play();
      if (++bumps_ % 2 == 0) confetti->Play();
    }
  }

 private:
  float clock_ = 0.0f;
  int bumps_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  // Init: ground, wall, car with a dust emitter on its bumper, camera with a confetti emitter.
  App app(argc, argv, "Unpark - particles");
  Scene& scene = app.GetEngine().GetScene();
  Shape(scene, nullptr, "Ground", "plane", {0.0f, 0.0f, 0.0f}, {40.0f, 0.0f, 60.0f}, {0.62f, 0.64f, 0.70f, 1.0f})
      ->castShadows = false;
  MeshRenderer* wall = Shape(scene, nullptr, "Wall", "roundedBox", {0.0f, 0.6f, kWallZ + 0.4f}, {5.0f, 1.2f, 0.8f},
                             {0.95f, 0.86f, 0.55f, 1.0f});
  wall->bevel = 0.15f;

  Node* car = scene.CreateNode("Car");
  auto* body = car->AddComponent<MeshRenderer>();
  body->mesh = "Samples/Models/ToyCar";
  body->material.color = {0.25f, 0.60f, 0.98f, 1.0f};
  Node* bumper = scene.CreateNode("FrontDust", car);
  bumper->GetTransform().SetLocalPosition({0.0f, 0.7f, kCarHalf + 0.1f});
  auto* dust = bumper->AddComponent<ParticleBurst>();
  dust->preset = "dust";
  dust->count = 18;

  Node* sun = scene.CreateNode("Sun");
  sun->GetTransform().SetEulerAngles({50.0f, -30.0f, 0.0f});
  sun->AddComponent<Light>();

  Node* cameraNode = scene.CreateNode("Camera");
  cameraNode->GetTransform().SetPosition({0.0f, 16.0f, -3.0f});
  cameraNode->GetTransform().SetEulerAngles({80.0f, 0.0f, 0.0f});
  auto* camera = cameraNode->AddComponent<Camera>();
  camera->fieldOfView = 45.0f;
  camera->backgroundColor = {0.62f, 0.64f, 0.70f, 1.0f};
  // Ten units in front of the camera, below the middle of the view: the confetti is thrown up
  // the screen, then falls past the whole picture.
  Node* rain = scene.CreateNode("Confetti", cameraNode);
  rain->GetTransform().SetLocalPosition({0.0f, -1.5f, 10.0f});
  auto* confetti = rain->AddComponent<ParticleBurst>();
  confetti->preset = "confetti";
  confetti->localSpace = true;
  confetti->count = 120;

  // Update: the show's timer (a component, run by the engine each frame).
  auto* show = scene.CreateNode("Show")->AddComponent<BumpShow>();
  show->car = car;
  show->dust = dust;
  show->confetti = confetti;

  // Draw: the renderer draws meshes, then every live particle in one instanced draw.
  const int code = app.Run();

  // Shutdown: the App releases the scene, then the renderer and the window.
  return code;
}
