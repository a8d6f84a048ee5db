/*
 * Publishes the canvas root, opens the home page on request and reports the canvas size.
 */
#include "game/ui/ui_root.h"

#include "engine/scene/node.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/ui_manager.h"

UIRoot* UIRoot::Instance = nullptr;

void UIRoot::Awake() { Instance = this; }

void UIRoot::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

// UIManager::Awake must have run, because Get() asserts its Instance.
void UIRoot::OnInit() { UIManager::Get().PushPanel(UIPanelType::HOME_PAGE); }

engine::Vec2 UIRoot::Size() const { return engine::ui::RectTransform::RectOf(GetNode()).size; }
