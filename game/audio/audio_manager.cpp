/*
 * Turns effect requests into playback on a fixed pool of sources. Awake collects the pool, Start
 * loads the clip table, and PlaySourceEffect then reads the player's switches, looks the clip up
 * by SoundType and hands it to the first idle source. The loop sound shares source 0 with the
 * effects, so both paths set the loop flag themselves before playing. GameManager must exist
 * before an effect or loop is requested, since the switches are read from its record.
 */
#include "game/audio/audio_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "game/bridge/ad_control.h"
#include "game/manager/game_manager.h"

AudioManager* AudioManager::Instance = nullptr;

namespace {

const PlayData& Record() { return GameManager::Get().data; }

}  // namespace

void AudioManager::Awake() {
  Instance = this;
  audioSources.clear();
  for (engine::AudioSource* source : GetNode().GetComponentsInChildren<engine::AudioSource>(false)) {
    // A pool source set to loop in the scene would repeat the first effect it plays for ever;
    // only PlaySourceLoop turns looping on.
    if (source->Loop()) {
      engine::LogWarning("audio",
                         "audio source on '" + source->GetNode().Name() + "' was set to loop; it plays effects");
      source->SetLoop(false);
    }
    audioSources.emplace_back(source);
  }
  if (audioSources.empty()) engine::LogWarning("audio", "the sound manager has no audio source: nothing will sound");
}

void AudioManager::Start() { BuildClipTable(); }

void AudioManager::OnDestroy() {
  // A newer manager may already have taken Instance in its Awake; its pointer must survive this
  // one's destruction.
  if (Instance == this) Instance = nullptr;
}

// The order must follow SoundType, because the position is the index: winClip stands at index 8,
// as SoundType::Win is 8.
std::vector<std::string> AudioManager::ClipPaths() const {
  return {carOverClip, buildHouseClip, onButtonClickClip, carDriftClip, carEnginelClip, carHitClip, confettiClip,
          carHornClip, winClip,        seaClip,           levelUpClip,  womanClip,      failClip,   collectCoinClip};
}

// Adds an entry per path even when nothing loads; leaving a null out would shift the later sounds
// to wrong indices.
void AudioManager::BuildClipTable() {
  allClip.clear();
  engine::AudioSystem* audio = GetEngine().Audio();
  for (const std::string& path : ClipPaths())
    allClip.push_back(audio && !path.empty() ? audio->LoadClip(GetEngine().Assets(), path) : nullptr);
}

const std::shared_ptr<const engine::AudioClip>& AudioManager::ClipOf(SoundType soundType) {
  // A request can only come before the first frame from code run at creation; build the table
  // then rather than index an empty one.
  if (allClip.size() != static_cast<size_t>(kSoundTypeCount)) BuildClipTable();
  // The function returns a reference, so the empty result needs an object that outlives the call.
  static const std::shared_ptr<const engine::AudioClip> none;
  const auto i = static_cast<int>(soundType);
  if (i < 0 || i >= kSoundTypeCount) {
    engine::LogWarning("audio", "no sound type " + std::to_string(i));
    return none;
  }
  return allClip[static_cast<size_t>(i)];
}

void AudioManager::PlaySourceEffect(SoundType soundType) {
  if (onEffectRequest) onEffectRequest(soundType);
  const PlayData& record = Record();
  if (record.IsShock()) AdControl::Instance()->Vibrate();
  if (record.IsSound()) PlaySource(ClipOf(soundType));
}

void AudioManager::PlaySource(const std::shared_ptr<const engine::AudioClip>& clip) {
  // While source 0 loops it counts as playing, and effects go to source 1 onwards.
  for (const engine::Ref<engine::AudioSource>& ref : audioSources) {
    engine::AudioSource* source = ref.Get();
    if (!source || source->IsPlaying()) continue;
    // An effect plays once, even on the loop player after its loop has been stopped.
    source->SetLoop(false);
    source->SetClip(clip);
    source->Play();
    return;
  }
}

void AudioManager::PlaySourceLoop(SoundType soundType) {
  // Checked only at the start: turning sound off later does not end a running loop, which takes
  // StopSourceLoop.
  if (!Record().IsSound()) return;
  engine::AudioSource* source = audioSources.empty() ? nullptr : audioSources.front().Get();
  if (!source) {
    engine::LogWarning("audio", "no audio source for the loop sound");
    return;
  }
  source->SetLoop(true);
  source->playOnAwake = false;
  source->SetClip(ClipOf(soundType));
  source->Play();
}

void AudioManager::StopSourceLoop() {
  engine::AudioSource* source = audioSources.empty() ? nullptr : audioSources.front().Get();
  if (!source) return;
  source->Stop();
  source->SetLoop(false);
}
