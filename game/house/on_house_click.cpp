/*
 * Passes houseNum to the house page unless a layer covers the pointer.
 */
#include "game/house/on_house_click.h"

#include "engine/runtime/engine.h"
#include "game/house/house_page.h"

void OnHouseClick::OnMouseDown() {
  if (GetEngine().IsPointerOverLayer()) return;
  HousePage::ShowDown(houseNum);
}
