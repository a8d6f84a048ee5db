/*
 * Turns the scroll view's drag events into a choice between two pages and eases the view towards
 * the chosen one. The drag start stores the position, the drag end compares against it, and
 * ShowPage turns the result into targetPos, which Update chases until the next drag.
 */
#include "game/pages/scroll_view_tool.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/toggle.h"

namespace {

void SetDot(engine::Node* dots, int index, bool on) {
  engine::Node* dot = dots ? dots->GetChild(index) : nullptr;
  if (!dot) return;
  if (auto* toggle = dot->GetComponent<engine::ui::Toggle>()) toggle->SetIsOn(on);
}

}  // namespace

void ScrollViewTool::Awake() {
  scrollRect = GetNode().GetComponent<engine::ui::ScrollRect>();
  if (!scrollRect) {
    engine::LogWarning("ui", "ScrollViewTool on '" + GetNode().Name() + "' has no ScrollRect beside it");
    return;
  }
  // The listeners check a Ref, so a drag event that comes after this component has gone does
  // nothing.
  const engine::Ref<ScrollViewTool> self(this);
  scrollRect->onBeginDrag.AddListener([self] {
    if (ScrollViewTool* tool = self.Get()) tool->OnBeginDrag();
  });
  scrollRect->onEndDrag.AddListener([self] {
    if (ScrollViewTool* tool = self.Get()) tool->OnEndDrag();
  });
}

void ScrollViewTool::Update() {
  if (isDrag || !scrollRect) return;
  const float now = scrollRect->HorizontalNormalizedPosition();
  // A frame of 0.02 s covers 0.2 of the remaining way; the cap at 1 makes a frame of 0.1 s or
  // longer land on the target instead of overshooting.
  const float t = std::min(1.0f, GetEngine().GetTime().deltaTime * smooting);
  scrollRect->SetHorizontalNormalizedPosition(now + (targetPos - now) * t);
}

void ScrollViewTool::OnBeginDrag() {
  isDrag = true;
  if (scrollRect) lastPos = scrollRect->HorizontalNormalizedPosition();
}

void ScrollViewTool::OnEndDrag() {
  isDrag = false;
  const float now = scrollRect ? scrollRect->HorizontalNormalizedPosition() : lastPos;
  // The direction alone decides: a drag back towards the cars, however short, goes there.
  ShowPage(now < lastPos ? 0 : 1);
}

void ScrollViewTool::ReSetScroll() {
  if (scrollRect) {
    // Leftover movement would carry the view off the car page again.
    scrollRect->StopMovement();
    scrollRect->SetHorizontalNormalizedPosition(0.0f);
  }
  ShowPage(0);
}

void ScrollViewTool::ShowPage(int page) {
  targetPos = static_cast<float>(page);
  SetDot(dotToggles, 0, page == 0);
  SetDot(dotToggles, 1, page == 1);
  if (onPageShown) onPageShown(page);
}
