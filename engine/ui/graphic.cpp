/*
 * Looks the rect up on the node at every call, caching nothing.
 */
#include "engine/ui/graphic.h"

#include "engine/scene/node.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

RectTransform* Graphic::Rect() const { return GetNode().GetComponent<RectTransform>(); }

}  // namespace engine::ui
