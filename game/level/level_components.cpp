/*
 * Binds three component classes to the names scene files use for them. LotCamera alone also
 * exposes members by name, so its framing values can be set from that data.
 */
#include "game/level/level_components.h"

#include "engine/scene/component_registry.h"
#include "game/level/level_flow.h"
#include "game/level/load_scene.h"
#include "game/level/lot_camera.h"

void RegisterLevelComponents() {
  engine::Components().Register<LevelFlow>("LevelFlow");
  engine::Components().Register<LoadScene>("LoadScene");
  engine::Components()
      .Register<LotCamera>("LotCamera")
      .Field("margin", &LotCamera::margin)
      .Field("topInset", &LotCamera::topInset)
      .Field("bottomInset", &LotCamera::bottomInset)
      .Field("contentHeight", &LotCamera::contentHeight);
}
