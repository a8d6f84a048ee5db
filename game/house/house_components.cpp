/*
 * Ties the house components' type names, and the fields that can be set by name, to their C++
 * classes and members.
 */
#include "game/house/house_components.h"

#include "engine/scene/component_registry.h"
#include "game/house/house_camra.h"
#include "game/house/house_scene.h"
#include "game/house/house_show.h"
#include "game/house/on_house_click.h"

// The strings are separate from the C++ identifiers: renaming a member leaves its registered name
// as it was, and a new public field stays unknown to the registry until it gets a Field call here.
void RegisterHouseComponents() {
  engine::Components().Register<HouseScene>("HouseScene").Field("content", &HouseScene::content);
  engine::Components()
      .Register<HouseCamra>("HouseCamra")
      .Field("wideFov", &HouseCamra::wideFov)
      .Field("narrowFov", &HouseCamra::narrowFov)
      .Field("panMin", &HouseCamra::panMin)
      .Field("panMax", &HouseCamra::panMax)
      .Field("panSpeed", &HouseCamra::panSpeed)
      .Field("zoomMin", &HouseCamra::zoomMin)
      .Field("zoomMax", &HouseCamra::zoomMax)
      .Field("wheelStep", &HouseCamra::wheelStep);
  engine::Components().Register<HouseShow>("HouseShow");
  engine::Components().Register<OnHouseClick>("OnHouseClick").Field("houseNum", &OnHouseClick::houseNum);
}
