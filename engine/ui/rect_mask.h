#pragma once
// Clips everything drawn below its node to the node's rect (in screen space, the box around the
// rect's corners), and keeps the pointer from reaching the clipped parts. The node's own
// graphics are not clipped by it. Nested masks clip to the overlap of their rects.

#include "engine/scene/component.h"

namespace engine::ui {

class RectMask : public Component {};

}  // namespace engine::ui
