#include "game/pages/android_event_listener.h"

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/routine/routine_manager.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/scene_loading.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/ui/ui_manager.h"

namespace {

constexpr const char* kTag = "back";

}  // namespace

void AndroidEventListener::Awake() {
  engine::Node* canvas = GetNode().GetScene().Find("Canvas");
  if (!canvas) {
    engine::LogWarning(kTag, "no node named 'Canvas': the press-again hint is not shown");
    return;
  }
  hintLableGameObject = engine::Instantiate(GetEngine(), hintLableTemplate, canvas);
}

void AndroidEventListener::Update() {
  if (!GetEngine().GetInput().GetKeyDown(engine::Key::Escape)) return;
  // The top page's own way back: a close for most, the page's button for those with one.
  if (UIManager::Get().Back()) return;
  ++mEscapeTimes;
  ShowHint();
  engine::LogInfo(kTag, std::to_string(mEscapeTimes));
  engine::StartRoutine(*this, engine::Routine().WaitSeconds(kResetSeconds).Then([this] {
    mEscapeTimes = 0;
    if (engine::Node* hint = hintLableGameObject.Get()) hint->SetActive(false);
  }));
  if (mEscapeTimes > 1) {
    GetEngine().GetPlatform().Quit();
    engine::LogInfo(kTag, "Application.Quit");
  }
}

void AndroidEventListener::ShowHint() {
  engine::Node* hint = hintLableGameObject.Get();
  if (!hint) return;
  // Last among the canvas's children: drawn over every panel pushed since.
  hint->SetAsLastSibling();
  hint->SetActive(true);
}
