#include "engine/ui/world_to_canvas.h"

#include "engine/runtime/camera.h"

namespace engine::ui {

std::optional<Vec2> WorldToCanvas(const Camera& camera, Vec3 world, Vec2 canvasSize) {
  const Vec2 pixels = camera.ScreenSize();
  const int w = static_cast<int>(pixels.x);
  const int h = static_cast<int>(pixels.y);
  if (w <= 0 || h <= 0) return std::nullopt;
  const Vec3 screen = camera.WorldToScreenPoint(world);
  // The centre is taken in whole pixels, as the game's faces have always been placed.
  return Vec2((screen.x - static_cast<float>(w / 2)) * canvasSize.x / static_cast<float>(w),
              (screen.y - static_cast<float>(h / 2)) * canvasSize.y / static_cast<float>(h));
}

}  // namespace engine::ui
