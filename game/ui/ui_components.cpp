/*
 * Registers the manager, the root and the alert dialog by name with the component registry, and
 * the manager's two sign-in reward lists as fields.
 */
#include "game/ui/ui_components.h"

#include "engine/scene/component_registry.h"
#include "game/ui/alert_panel.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_root.h"

void RegisterUiComponents() {
  engine::Components()
      .Register<UIManager>("UIManager")
      .Field("signCoin", &UIManager::signCoin)
      .Field("signSprites", &UIManager::signSprites);
  engine::Components().Register<UIRoot>("UIRoot");
  engine::Components().Register<AlertPanel>("AlertPanel");
}
