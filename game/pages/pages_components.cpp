#include "game/pages/pages_components.h"

#include "engine/scene/component_registry.h"
#include "game/pages/home_page.h"

void RegisterPagesComponents() { engine::Components().Register<HomePage>("HomePage"); }
