/*
 * Fills the component registry in one pass, with the engine's groups first and the game's after
 * them, so that scenes and templates can be loaded afterwards.
 */
#include "game/core/game_components.h"

#include "engine/audio/audio_source.h"
#include "engine/render/render_components.h"
#include "engine/scene/component_registry.h"
#include "engine/ui/ui_components.h"
#include "game/audio/audio_components.h"
#include "game/bridge/bridge_components.h"
#include "game/core/core_components.h"
#include "game/level/level_components.h"
#include "game/pages/pages_components.h"
#include "game/play/play_components.h"
#include "game/ui/ui_components.h"

void RegisterGameComponents() {
  engine::RegisterEngineComponents();
  engine::RegisterRenderComponents();
  engine::RegisterAudioComponents();
  // This is the engine's function; the unqualified RegisterUiComponents() below is the game's own.
  // The two audio registrations differ in the same way, so neither call of a pair is a duplicate.
  engine::ui::RegisterUiComponents();
  RegisterBridgeComponents();
  RegisterCoreComponents();
  RegisterLevelComponents();
  RegisterPlayComponents();
  RegisterAudioComponents();
  RegisterUiComponents();
  RegisterPagesComponents();
}
