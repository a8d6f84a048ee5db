/*
 * Puts AndroidHelper into the engine's component registry under that same name.
 */
#include "game/bridge/bridge_components.h"

#include "engine/scene/component_registry.h"
#include "game/bridge/android_helper.h"

void RegisterBridgeComponents() { engine::Components().Register<AndroidHelper>("AndroidHelper"); }
