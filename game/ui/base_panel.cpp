/*
 * Supplies the default behaviour of a panel on the stack: showing, hiding, gating input, fading
 * and stopping its pending work. Awake caches the canvas group that the input and fade methods
 * share, so it must run before them. A panel without one still works, but its input flag and alpha
 * are left alone.
 */
#include "game/ui/base_panel.h"

#ifndef __EMSCRIPTEN__
#include <cxxabi.h>
#endif

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/log.h"
#include "engine/routine/routine_manager.h"
#include "engine/runtime/engine.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/node.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas_group.h"
#include "game/ui/ui_manager.h"

void BasePanel::Awake() {
  name = ClassName() + ">>";
  canvasGroup = GetNode().GetComponent<engine::ui::CanvasGroup>();
  if (!canvasGroup) engine::LogWarning("ui", "panel '" + GetNode().Name() + "' has no CanvasGroup on its root");
}

std::string BasePanel::ClassName() const {
  // The lookup and typeid both work on the object's run-time class, so a derived panel gets its
  // own name.
  if (const engine::ComponentType* type = engine::Components().FindFor(*this)) return type->name;
  // An unregistered panel class (made in code): its C++ name. The browser's build keeps it
  // mangled: the demangler would be 10 KB of its download, for a name the game never shows.
  const char* mangled = typeid(*this).name();
#ifdef __EMSCRIPTEN__
  return mangled;
#else
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter. For example,
  // "8HomePage" becomes "HomePage"; on failure the mangled name is returned.
  std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && plain ? std::string(plain.get()) : std::string(mangled);
#endif
}

void BasePanel::OnEnter() {
  SetPanelActive(true);
  SetPanelInteractable(true);
}

void BasePanel::OnPause() { SetPanelInteractable(false); }

void BasePanel::OnResume() { SetPanelInteractable(true); }

void BasePanel::OnExit() {
  SetPanelActive(false);
  SetPanelInteractable(false);
}

bool BasePanel::OnBack() { return UIManager::Get().BackToLastPanel(); }

void BasePanel::StopTimers() {
  engine::TweenManager& tweens = GetEngine().Tweens();
  tweens.KillAll(this);
  tweens.KillAll(&GetNode());
  engine::StopRoutines(*this);
}

void BasePanel::SetPanelActive(bool isActive) {
  // ActiveSelf is the node's own flag, so an inactive parent does not affect the comparison.
  if (GetNode().ActiveSelf() != isActive) GetNode().SetActive(isActive);
}

void BasePanel::SetPanelInteractable(bool isInteractable) {
  if (!canvasGroup) return;
  if (canvasGroup->interactable != isInteractable) canvasGroup->interactable = isInteractable;
}

void BasePanel::LogLifecycle(std::string_view step) const { engine::LogInfo("ui", name + std::string(step)); }

void BasePanel::FadeOutThen(float seconds, std::function<void()> done) {
  engine::ui::CanvasGroup* group = canvasGroup;
  // From the alpha as it stands: a page left while it still fades in does not flash up first.
  if (group) group->blocksRaycasts = false;
  // done runs before raycasts are restored, so its changes to the panel are made while presses are
  // still held off.
  FadeTo(0.0f, seconds).OnComplete([group, done = std::move(done)] {
    done();
    if (group) group->blocksRaycasts = true;
  });
}

engine::TweenHandle BasePanel::FadeTo(float alpha, float seconds) {
  engine::ui::CanvasGroup* group = canvasGroup;
  // Owned by this, so StopTimers ends it through KillAll(this). The duration is fixed: from alpha
  // 0.4 to 0 takes the same seconds as from 1 to 0.
  return GetEngine().Tweens().To<float>(
      this, [group] { return group ? group->alpha : 1.0f; },
      [group](float a) {
        if (group) group->alpha = a;
      },
      alpha, seconds);
}
