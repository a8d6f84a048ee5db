#include "game/effects/ui_zoom.h"

#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/tween/tween_handle.h"
#include "engine/tween/tween_manager.h"

void UIZoom::Start() {
  // Relative: the pulse rides on whatever scale the layout gave the object.
  GetEngine().Tweens().Scale(&GetNode(), engine::Vec3(value), time).SetRelative().SetLoops(-1, engine::LoopType::Yoyo);
}
