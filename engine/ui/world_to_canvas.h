#pragma once
// Placing a UI element over something in the 3D world: a world point through a camera to a
// position on the canvas.

#include <optional>

#include "engine/core/math.h"

namespace engine {
class Camera;
}

namespace engine::ui {

/// Where world lies on a canvas whose root rectangle is canvasSize (canvas units, 1080 x 1920
/// on a 9:16 screen): camera's screen point of it, measured from the screen's centre pixel
/// (w / 2, h / 2 in whole pixels) and scaled per axis by canvas size over screen size. It is the
/// anchored position of an element anchored at the canvas's centre. nullopt while the screen
/// has no size (a minimised window).
std::optional<Vec2> WorldToCanvas(const Camera& camera, Vec3 world, Vec2 canvasSize);

}  // namespace engine::ui
