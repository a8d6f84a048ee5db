/*
 * Gathers the folders' component registrations behind a function-local flag: the first call runs
 * them in a fixed order, bridge first and house last, and later calls return before the list.
 */
#include "game/app/game_components.h"

#include "game/app/core_components.h"
#include "game/audio/audio_components.h"
#include "game/bridge/bridge_components.h"
#include "game/effects/effects_components.h"
#include "game/hint/hint_components.h"
#include "game/house/house_components.h"
#include "game/level/level_components.h"
#include "game/pages/pages_components.h"
#include "game/play/play_components.h"
#include "game/splash/splash_components.h"
#include "game/ui/ui_components.h"

void RegisterGameComponents() {
  static bool registered = false;
  if (registered) return;
  // Set before the list runs, so a call made from within it returns too.
  registered = true;
  RegisterBridgeComponents();
  RegisterCoreComponents();
  RegisterLevelComponents();
  RegisterPlayComponents();
  RegisterHintComponents();
  RegisterAudioComponents();
  RegisterUiComponents();
  RegisterPagesComponents();
  RegisterSplashComponents();
  RegisterEffectsComponents();
  RegisterHouseComponents();
}
