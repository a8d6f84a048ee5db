#include "game/pages/pages_components.h"

#include "engine/scene/component_registry.h"
#include "game/pages/home_page.h"
#include "game/pages/lose_page.h"
#include "game/pages/win_page.h"

void RegisterPagesComponents() {
  engine::Components().Register<HomePage>("HomePage");
  engine::Components().Register<WinPage>("WinPage");
  engine::Components().Register<LosePage>("LosePage");
}
