/*
 * Exposes the sound manager's clip paths to scene data under the same names as its members.
 */
#include "game/audio/audio_components.h"

#include "engine/scene/component_registry.h"
#include "game/audio/audio_manager.h"

void RegisterAudioComponents() {
  // The keys must match the scene data letter for letter, "carEnginelClip" included. The manager
  // turns these paths into loaded clips in Start, so a path changed later has no effect until the
  // table is rebuilt.
  engine::Components()
      .Register<AudioManager>("AudioManager")
      .Field("carOverClip", &AudioManager::carOverClip)
      .Field("buildHouseClip", &AudioManager::buildHouseClip)
      .Field("onButtonClickClip", &AudioManager::onButtonClickClip)
      .Field("carDriftClip", &AudioManager::carDriftClip)
      .Field("carEnginelClip", &AudioManager::carEnginelClip)
      .Field("carHitClip", &AudioManager::carHitClip)
      .Field("confettiClip", &AudioManager::confettiClip)
      .Field("carHornClip", &AudioManager::carHornClip)
      .Field("winClip", &AudioManager::winClip)
      .Field("seaClip", &AudioManager::seaClip)
      .Field("levelUpClip", &AudioManager::levelUpClip)
      .Field("womanClip", &AudioManager::womanClip)
      .Field("failClip", &AudioManager::failClip)
      .Field("collectCoinClip", &AudioManager::collectCoinClip);
}
