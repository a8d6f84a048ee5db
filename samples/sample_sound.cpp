// Sound on tap: every press of the pointer plays a click and flashes the screen orange; Space
// plays a chime, M mutes, Escape quits.
//
//   sample_sound                                   a window
//   sample_sound --headless --tap-frame 5 --frames 5 --screenshot tap.png
//                                                  a tap at frame 5, drawn offscreen: tap.png is orange
#include <algorithm>
#include <charconv>
#include <string>

#include "engine/app/app.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/platform/platform.h"
#include "engine/runtime/camera.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

using namespace engine;

namespace {

constexpr Rgba kCalm{0.10f, 0.12f, 0.20f, 1.0f};
constexpr Rgba kFlash{1.0f, 0.60f, 0.10f, 1.0f};

/// Listens to the pointer and keys; fades the camera's clear colour back after each tap.
class TapSounds : public Component {
 public:
  Camera* camera = nullptr;
  AudioSource* speaker = nullptr;
  long tapFrame = -1;  ///< a scripted tap at this frame (headless screenshots), -1 for none

  void Update() override {
    Engine& engine = GetEngine();
    const Input& input = engine.GetInput();
    if (input.Pointer().pressed || engine.GetTime().frameCount + 1 == tapFrame) {
      speaker->PlayOneShot("Samples/Click");
      flash_ = 1.0f;
    }
    if (input.GetKeyDown(Key::Space)) speaker->Play();
    if (input.GetKeyDown(Key::M)) engine.Audio()->SetMuted(!engine.Audio()->Muted());
    if (input.GetKeyDown(Key::Escape)) engine.GetPlatform().Quit();

    const float f = flash_;
    camera->backgroundColor = Rgba{kCalm.r + (kFlash.r - kCalm.r) * f, kCalm.g + (kFlash.g - kCalm.g) * f,
                                   kCalm.b + (kFlash.b - kCalm.b) * f, 1.0f};
    flash_ = std::max(0.0f, flash_ - engine.GetTime().deltaTime * 3.0f);
  }

 private:
  float flash_ = 0.0f;
};

long TapFrame(const AppOptions& options) {
  const auto& rest = options.rest;
  for (size_t i = 0; i + 1 < rest.size(); ++i)
    if (rest[i] == "--tap-frame") {
      long frame = -1;
      std::from_chars(rest[i + 1].data(), rest[i + 1].data() + rest[i + 1].size(), frame);
      return frame;
    }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  App app(argc, argv, "Unpark - sound");
  Scene& scene = app.GetEngine().GetScene();

  auto* camera = scene.CreateNode("Camera")->AddComponent<Camera>();
  camera->backgroundColor = kCalm;
  auto* speaker = scene.CreateNode("Speaker")->AddComponent<AudioSource>();
  speaker->SetClipPath("Samples/Chime");

  auto* taps = scene.CreateNode("Taps")->AddComponent<TapSounds>();
  taps->camera = camera;
  taps->speaker = speaker;
  taps->tapFrame = TapFrame(app.Options());
  return app.Run();
}
