#pragma once
// The engine: owns the scene and the services, and runs one frame in a fixed order:
//   1. platform events into the input state
//   2. physics in fixed steps of 0.02 s (trigger events dispatched per step)
//   3. pointer dispatch: pointer layers (the UI) first, then world colliders through the camera
//   4. pending Starts, then Update
//   5. timed routines
//   6. tweens
//   7. LateUpdate
//   8. deferred destroys, then a requested scene load
//   9. render

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/string_table.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/platform/input.h"

namespace engine {

class Engine;
class Platform;
class Scene;
class Node;
class AssetDatabase;
class PhysicsWorld;
class TweenManager;
class RoutineManager;
class Camera;
class AudioSystem;
struct DrawLists;

/// Something above the world that may take the pointer first (the UI canvas).
class PointerLayer {
 public:
  virtual ~PointerLayer() = default;
  /// Called once per frame in the pointer phase. Returns true when this layer owns the current
  /// press, so the world below never sees it.
  virtual bool DispatchPointer(const Input& input) = 0;
  /// Whether the pointer is over something of this layer that takes pointer input.
  virtual bool IsPointerOver(Vec2 screenPoint) const = 0;
};

/// Draws the scene at the end of a frame; the headless platform may run without one.
class FrameRenderer {
 public:
  virtual ~FrameRenderer() = default;
  virtual void Render(Engine& engine) = 0;
};

class Engine {
 public:
  /// assetRoot: the folder that holds the game's asset paths ("assets").
  Engine(Platform& platform, std::string assetRoot);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Platform& GetPlatform() const { return platform_; }
  Scene& GetScene() const { return *scene_; }
  AssetDatabase& Assets() const { return *assets_; }
  PhysicsWorld& Physics() const { return *physics_; }
  TweenManager& Tweens() const { return *tweens_; }
  RoutineManager& Routines() const { return *routines_; }
  /// The enabled meshes, particle bursts and lights of this engine's scene, which its renderer draws.
  DrawLists& Drawn() const { return *drawn_; }
  const Time& GetTime() const { return time_; }
  const Input& GetInput() const { return input_; }
  /// The texts of the current language; texts with a key (ui::Text::key) resolve through it.
  StringTable& Strings() { return strings_; }
  const StringTable& Strings() const { return strings_; }

  /// Queues an input event (a scripted press, key or text) applied in the next frame's input
  /// phase, after the platform's own events. Works on every platform; drivers and tests use it.
  void QueueInput(std::function<void(Input&)> event) { scriptedInput_.push_back(std::move(event)); }

  /// Runs one frame (see the order above).
  void Frame();
  /// Runs n frames.
  void RunFrames(int n);

  /// Loads the scene file at a game path ("Scenes/Main") at the end of this frame: every root
  /// that is not persistent is destroyed, then the file's nodes are instantiated.
  void LoadScene(std::string path);
  const std::string& CurrentScenePath() const { return scenePath_; }

  /// Pointer layers are asked in the order added; the UI adds its canvas here.
  void AddPointerLayer(PointerLayer* layer);
  void RemovePointerLayer(PointerLayer* layer);
  /// Whether the pointer is over a pointer layer (the UI).
  bool IsPointerOverLayer() const;

  /// The sound backend; null until the app (or a test) sets one.
  void SetAudio(AudioSystem* audio) { audio_ = audio; }
  AudioSystem* Audio() const { return audio_; }

  void SetRenderer(FrameRenderer* renderer) { renderer_ = renderer; }
  FrameRenderer* Renderer() const { return renderer_; }

  /// Cameras register themselves while enabled; the first enabled one is the main camera.
  void RegisterCamera(Camera* camera);
  void UnregisterCamera(Camera* camera);
  Camera* MainCamera() const;

 private:
  void DispatchWorldPointer(bool layerOwnsPress);

  Platform& platform_;
  Time time_;
  Input input_;
  float physicsClock_ = 0.0f;
  std::unique_ptr<AssetDatabase> assets_;
  StringTable strings_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<RoutineManager> routines_;
  std::unique_ptr<DrawLists> drawn_;
  std::unique_ptr<Scene> scene_;  // last: its components use the services above while they die
  std::vector<PointerLayer*> pointerLayers_;
  std::vector<Camera*> cameras_;
  FrameRenderer* renderer_ = nullptr;
  AudioSystem* audio_ = nullptr;
  Ref<Node> pressedNode_;
  std::string pendingScene_;
  std::vector<std::function<void(Input&)>> scriptedInput_;
  std::string scenePath_;
};

}  // namespace engine
