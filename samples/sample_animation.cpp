// Keyframed animation clips: three toy cars, each with an AnimationClipPlayer holding the clip
// files assets/Samples/Animations/{Shake,Hop,Spin}.json. Every 1.5 seconds each car plays its
// own clip on its "Body" child (a shake, a hop with squash and stretch, a full turn); Space
// plays every clip on every car in turn.
//
//   sample_animation                                              a window; Escape quits
//   sample_animation --headless --frames 20 --screenshot anim.png   mid-hop, mid-turn
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/render/animation_clip_player.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/runtime/camera.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

using namespace engine;

namespace {

constexpr float kInterval = 1.5f;  // seconds between plays
const char* const kClips[] = {"Shake", "Hop", "Spin"};
constexpr Rgba kColors[] = {{0.96f, 0.33f, 0.33f, 1.0f}, {1.00f, 0.78f, 0.22f, 1.0f}, {0.35f, 0.80f, 0.45f, 1.0f}};

/// A car node whose "Body" child carries the model, with a player of all three clip files.
AnimationClipPlayer* AnimatedCar(Scene& scene, Vec3 at, Rgba color, const char* clip) {
  Node* car = scene.CreateNode("Car");
  car->GetTransform().SetPosition(at);
  Node* body = scene.CreateNode("Body", car);
  auto* model = body->AddComponent<MeshRenderer>();
  model->mesh = "Samples/Models/ToyCar";
  model->material.color = color;
  auto* player = car->AddComponent<AnimationClipPlayer>();
  player->clips = {"Samples/Animations/Shake", "Samples/Animations/Hop", "Samples/Animations/Spin"};
  player->defaultClip = clip;
  return player;
}

/// Plays each car's own clip on a timer; Space walks every car through all the clips.
class ClipShow : public Component {
 public:
  std::vector<AnimationClipPlayer*> players;

  void Update() override {
    Engine& engine = GetEngine();
    const Input& input = engine.GetInput();
    if (input.GetKeyDown(Key::Escape)) engine.GetPlatform().Quit();
    if (input.GetKeyDown(Key::Space)) {
      next_ = (next_ + 1) % 3;
      for (AnimationClipPlayer* p : players) p->Play(kClips[next_]);
      LogInfo("sample", std::string("every car plays ") + kClips[next_]);
    }
    wait_ -= engine.GetTime().deltaTime;
    if (wait_ > 0.0f) return;
    wait_ = kInterval;
    for (AnimationClipPlayer* p : players)
      if (!p->IsPlaying()) p->Play();
  }

 private:
  float wait_ = 0.0f;
  int next_ = -1;
};

}  // namespace

int main(int argc, char** argv) {
  // Init: a floor, a sun, a camera looking down at three cars in a column.
  App app(argc, argv, "Unpark - animation");
  Scene& scene = app.GetEngine().GetScene();
  Node* floor = scene.CreateNode("Floor");
  auto* ground = floor->AddComponent<MeshRenderer>();
  ground->primitive = "plane";
  ground->size = {30.0f, 0.0f, 40.0f};
  ground->material.color = {0.80f, 0.86f, 0.92f, 1.0f};
  ground->castShadows = false;

  Node* sun = scene.CreateNode("Sun");
  sun->GetTransform().SetEulerAngles({55.0f, -30.0f, 0.0f});
  sun->AddComponent<Light>();

  Node* eye = scene.CreateNode("Camera");
  eye->GetTransform().SetPosition({0.0f, 19.0f, -10.0f});
  eye->GetTransform().SetEulerAngles({62.0f, 0.0f, 0.0f});
  auto* camera = eye->AddComponent<Camera>();
  camera->fieldOfView = 40.0f;
  camera->backgroundColor = ground->material.color;

  auto* show = scene.CreateNode("Show")->AddComponent<ClipShow>();
  for (int i = 0; i < 3; ++i)
    show->players.push_back(
        AnimatedCar(scene, {0.0f, 0.0f, 4.5f - 4.5f * static_cast<float>(i)}, kColors[i], kClips[i]));

  // Update: the show's timer above; the players move the bodies each frame.
  // Draw: the renderer draws the scene as the clips leave it.
  const int code = app.Run();

  // Shutdown: the App releases the scene, then the renderer and the window.
  return code;
}
