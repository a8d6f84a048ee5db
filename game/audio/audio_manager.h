#pragma once
// The sound manager: plays the game's sound effects on a small pool of audio sources (the
// AudioSource components on its node and below, in hierarchy order) and runs the one looping
// background sound on source 0. Every effect request also gives the vibration feedback.
//
// Both switches live in the player's record: effects and the loop sound only while
// PlayData::IsSound(); every effect request vibrates while PlayData::IsShock(), whatever the
// sound switch and the sound type.
//
// Template fields: the fourteen clip paths ("Sound/CarOver", ...), defaulting to the clip of
// each SoundType under "Sound/" named after it.

#include <cassert>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "game/audio/sound_type.h"

namespace engine {
class AudioSource;
}

class AudioManager : public engine::Component {
 public:
  /// The one sound manager of the main scene, set in Awake.
  static AudioManager* Instance;
  /// The AudioManager of the main scene, which always holds one: asserts it is there.
  static AudioManager& Get() {
    assert(Instance && "the main scene has no AudioManager");
    return *Instance;
  }

  /// The clip of each sound type, as game paths set on the scene object.
  std::string carOverClip = "Sound/CarOver";
  std::string buildHouseClip = "Sound/BuildHouse";
  std::string onButtonClickClip = "Sound/OnButtonClick";
  std::string carDriftClip = "Sound/CarDrift";
  std::string carEnginelClip = "Sound/CarEnginel";
  std::string carHitClip = "Sound/CarHit";
  std::string confettiClip = "Sound/Confetti";
  std::string carHornClip = "Sound/CarHorn";
  std::string winClip = "Sound/Win";
  std::string seaClip = "Sound/Sea";
  std::string levelUpClip = "Sound/LevelUp";
  std::string womanClip = "Sound/Woman";
  std::string failClip = "Sound/Fail";
  std::string collectCoinClip = "Sound/CollectCoin";

  /// The clip table in SoundType order, built before the first frame. An entry is null when its
  /// clip could not be loaded (reported by the asset database) or no sound backend is set.
  std::vector<std::shared_ptr<const engine::AudioClip>> allClip;
  /// The pool: every active audio source on this node and below, in hierarchy order, taken at
  /// creation, none looping. Source 0 doubles as the loop player; only PlaySourceLoop makes a
  /// source loop.
  std::vector<engine::Ref<engine::AudioSource>> audioSources;

  /// Called with every effect request, before the switches are looked at (the headless driver
  /// and tests list the sounds the game asked for).
  std::function<void(SoundType)> onEffectRequest;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// The effect request used by every part: vibrates when vibration is on, then plays the
  /// type's clip when sound is on.
  void PlaySourceEffect(SoundType soundType);
  /// Gives the clip to the first source that is not playing and starts it; when every source
  /// is playing the clip is dropped and nothing playing is cut.
  void PlaySource(const std::shared_ptr<const engine::AudioClip>& clip);
  /// Only with sound on: source 0 loops the type's clip, replacing what it played.
  void PlaySourceLoop(SoundType soundType);
  /// Stops source 0 and turns its looping off, whatever the sound switch.
  void StopSourceLoop();

  /// The clip paths in SoundType order.
  std::vector<std::string> ClipPaths() const;

 private:
  void BuildClipTable();
  const std::shared_ptr<const engine::AudioClip>& ClipOf(SoundType soundType);
};
