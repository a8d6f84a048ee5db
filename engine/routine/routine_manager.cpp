#include "engine/routine/routine_manager.h"
namespace engine {
void RoutineManager::Update(float) {}
}  // namespace engine
