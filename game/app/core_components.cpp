/*
 * Puts GameManager into the engine's component registry by name, together with its field
 * carColors.
 */
#include "game/app/core_components.h"

#include "engine/scene/component_registry.h"
#include "game/manager/game_manager.h"

void RegisterCoreComponents() {
  engine::Components().Register<GameManager>("GameManager").Field("carColors", &GameManager::carColors);
}
