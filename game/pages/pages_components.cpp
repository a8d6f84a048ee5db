/*
 * Ties each page component class to the string name the engine's registry knows it by. The names
 * are literals, so renaming a class leaves its registered name unchanged.
 */
#include "game/pages/pages_components.h"

#include "engine/scene/component_registry.h"
#include "game/pages/android_event_listener.h"
#include "game/house/house_page.h"
#include "game/pages/code_panel.h"
#include "game/pages/home_page.h"
#include "game/pages/lose_page.h"
#include "game/pages/quit_page.h"
#include "game/pages/scroll_view_tool.h"
#include "game/pages/shop_page.h"
#include "game/pages/sign_page.h"
#include "game/pages/sign_panle.h"
#include "game/pages/skin_page.h"
#include "game/pages/treasure_page.h"
#include "game/pages/win_page.h"

void RegisterPagesComponents() {
  engine::Components().Register<HomePage>("HomePage");
  engine::Components().Register<WinPage>("WinPage");
  engine::Components().Register<LosePage>("LosePage");
  engine::Components().Register<CodePanel>("CodePanel");
  engine::Components().Register<ShopPage>("ShopPage");
  engine::Components().Register<ScrollViewTool>("ScrollViewTool");
  engine::Components().Register<SkinPage>("SkinPage");
  engine::Components().Register<TreasurePage>("TreasurePage");
  engine::Components().Register<SignPage>("SignPage");
  engine::Components().Register<SignPanle>("SignPanle");
  engine::Components().Register<HousePage>("HousePage");
  engine::Components().Register<QuitPage>("QuitPage");
  // The one entry that also exposes a field: the registered name "hintLableGameObject" differs
  // from the member it sets, hintLableTemplate, so renaming one does not rename the other and the
  // pair must be kept together here.
  engine::Components()
      .Register<AndroidEventListener>("AndroidEventListener")
      .Field("hintLableGameObject", &AndroidEventListener::hintLableTemplate);
}
