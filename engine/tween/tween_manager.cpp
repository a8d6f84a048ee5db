#include "engine/tween/tween_manager.h"
namespace engine {
void TweenManager::Update(float) {}
}  // namespace engine
