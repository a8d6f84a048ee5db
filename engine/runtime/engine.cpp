/*
 * Drives one frame through its phases and holds the state they share: the clock, the input, the
 * pressed node and the lists of cameras and pointer layers. Input goes in first, so physics,
 * pointer hooks and updates of a frame all see the same state. Requests that would disturb a
 * running phase, such as scripted input and scene loads, are stored and taken up at a fixed point.
 */
#include "engine/runtime/engine.h"

#include <algorithm>

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/platform.h"
#include "engine/routine/routine_manager.h"
#include "engine/runtime/camera.h"
#include "engine/runtime/draw_lists.h"
#include "engine/runtime/engine_components.h"
#include "engine/runtime/scene_loading.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_manager.h"

namespace engine {

Engine::Engine(Platform& platform, std::string assetRoot)
    : platform_(platform),
      assets_(std::make_unique<AssetDatabase>(std::move(assetRoot))),
      physics_(std::make_unique<PhysicsWorld>(*this)),
      tweens_(std::make_unique<TweenManager>(*this)),
      routines_(std::make_unique<RoutineManager>(*this)),
      drawn_(std::make_unique<DrawLists>()),
      scene_(std::make_unique<Scene>(this, assets_.get())) {
  RegisterEngineComponents();
}

// The scene goes first by hand: cameras_ and pointerLayers_ are declared after scene_, so they
// would otherwise be gone before the components that unregister from them.
Engine::~Engine() { scene_.reset(); }

void Engine::Frame() {
  input_.BeginFrame();
  const float frame = std::clamp(platform_.BeginFrame(input_), 0.0f, kMaxFrameTime);
  std::vector<std::function<void(Input&)>> scripted;
  // Swapped out first, so an event that queues another leaves it for the next frame and does not
  // disturb the loop.
  scripted.swap(scriptedInput_);
  for (auto& event : scripted) event(input_);
  time_.deltaTime = frame;
  time_.time += frame;

  physicsClock_ += frame;
  // The tolerance lets a step run when rounding leaves the clock a hair short. With 0.02 s steps,
  // a clock at 0.05 runs two and carries 0.01 over.
  while (physicsClock_ >= kFixedStep - 1e-6f) {
    physics_->Step();
    physicsClock_ -= kFixedStep;
  }

  bool layerOwnsPress = false;
  // Walks a copy, since a layer may add or remove layers while it handles the pointer.
  for (PointerLayer* layer : std::vector<PointerLayer*>(pointerLayers_))
    if (layer->DispatchPointer(input_)) {
      layerOwnsPress = true;
      break;
    }
  DispatchWorldPointer(layerOwnsPress);

  scene_->RunStartsAndUpdates();
  routines_->Update(frame);
  tweens_->Update(frame);
  scene_->RunLateUpdates();
  scene_->FlushDestroys();
  if (!pendingScene_.empty()) {
    // The request is cleared before loading, so a LoadScene call made during the load is kept for
    // the next frame.
    scenePath_ = std::move(pendingScene_);
    pendingScene_.clear();
    LoadSceneFile(*this, scenePath_);
  }

  if (renderer_) renderer_->Render(*this);
  platform_.EndFrame();
  // Counted last, so every phase of a frame reads the same number.
  ++time_.frameCount;
}

void Engine::RunFrames(int n) {
  for (int i = 0; i < n; ++i) Frame();
}

void Engine::LoadScene(std::string path) { pendingScene_ = std::move(path); }

void Engine::DispatchWorldPointer(bool layerOwnsPress) {
  const PointerState& pointer = input_.Pointer();
  auto call = [](Node* node, void (Component::*hook)()) {
    // Refs to a copy of the list: a hook may destroy or disable components, so each is checked
    // again just before its turn.
    std::vector<Ref<Component>> comps(node->Components().begin(), node->Components().end());
    for (const Ref<Component>& ref : comps)
      if (Component* c = ref.Get(); c && c->IsActiveAndEnabled()) (c->*hook)();
  };
  if (pointer.pressed && !layerOwnsPress) {
    // Forgotten before the raycast, so a press that hits nothing sends no drag or release to the
    // earlier node.
    pressedNode_ = Ref<Node>();
    if (Camera* camera = MainCamera())
      if (auto hit = physics_->Raycast(camera->ScreenPointToRay(pointer.position))) {
        pressedNode_ = &hit->collider->GetNode();
        call(pressedNode_.Get(), &Component::OnMouseDown);
      }
  }
  Node* pressed = pressedNode_.Get();
  if (!pressed) return;
  // The press frame itself gives no drag; a press and release within one frame give OnMouseDown,
  // then OnMouseUp.
  if (pointer.down && !pointer.pressed) call(pressed, &Component::OnMouseDrag);
  if (pointer.released) {
    call(pressed, &Component::OnMouseUp);
    pressedNode_ = Ref<Node>();
  }
}

void Engine::AddPointerLayer(PointerLayer* layer) { pointerLayers_.push_back(layer); }

void Engine::RemovePointerLayer(PointerLayer* layer) { std::erase(pointerLayers_, layer); }

bool Engine::IsPointerOverLayer() const {
  const Vec2 at = input_.Pointer().position;
  return std::any_of(pointerLayers_.begin(), pointerLayers_.end(),
                     [at](const PointerLayer* layer) { return layer->IsPointerOver(at); });
}

void Engine::RegisterCamera(Camera* camera) {
  if (std::find(cameras_.begin(), cameras_.end(), camera) == cameras_.end()) cameras_.push_back(camera);
}

void Engine::UnregisterCamera(Camera* camera) { std::erase(cameras_, camera); }

Camera* Engine::MainCamera() const { return cameras_.empty() ? nullptr : cameras_.front(); }

}  // namespace engine
