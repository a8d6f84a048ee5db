/*
 * Forwards a press with houseNum unless the pointer is over a layer.
 */
#include "game/house/on_house_click.h"

#include "engine/runtime/engine.h"
#include "game/ui/ui_manager.h"

void OnHouseClick::OnMouseDown() {
  if (GetEngine().IsPointerOverLayer()) return;
  UIManager::Get().ShowDown(houseNum);
}
