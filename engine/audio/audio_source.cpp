/*
 * Turns a node's sound requests into voices of the engine's audio system and keeps the handles it
 * gets back. The main clip has a single handle, replaced on each Play, while one-shots collect in
 * a list that is pruned when the next one starts. Loop and volume are stored first and forwarded
 * only when a main voice is held, so they can be set before anything plays. Disabling the
 * component stops both kinds.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/runtime/engine.h"

namespace engine {

void AudioSource::SetClipPath(std::string path) {
  if (path == clipPath_ && clipLoaded_) return;
  clipPath_ = std::move(path);
  clip_.reset();
  clipLoaded_ = false;
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  clipPath_.clear();
  clip_ = std::move(clip);
  clipLoaded_ = true;
}

const std::shared_ptr<const AudioClip>& AudioSource::Clip() {
  if (!clipLoaded_) {
    // Set before the attempt, so a failed load stays a null clip instead of being tried again on
    // every call.
    clipLoaded_ = true;
    if (AudioSystem* audio = System(); audio && !clipPath_.empty())
      clip_ = audio->LoadClip(GetEngine().Assets(), clipPath_);
  }
  return clip_;
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (!voice_.Valid()) return;
  if (AudioSystem* audio = System()) audio->SetLoop(voice_, loop, Now());
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (!voice_.Valid()) return;
  if (AudioSystem* audio = System()) audio->SetVolume(voice_, volume_);
}

void AudioSource::Play() {
  AudioSystem* audio = System();
  if (!audio) return;
  audio->Stop(voice_);
  // Cleared before the clip is fetched, so a source without one ends up holding no voice rather
  // than the stopped one.
  voice_ = {};
  if (const auto& clip = Clip()) voice_ = audio->Play(clip, PlayOptions{volume_, loop_}, Now());
}

void AudioSource::Stop() {
  if (!voice_.Valid() && oneShots_.empty()) return;
  AudioSystem* audio = System();
  if (!audio) return;
  audio->Stop(voice_);
  voice_ = {};
  for (Voice v : oneShots_) audio->Stop(v);
  oneShots_.clear();
}

bool AudioSource::IsPlaying() const {
  const AudioSystem* audio = System();
  return audio && audio->IsPlaying(voice_, Now());
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale) {
  AudioSystem* audio = System();
  if (!audio || !clip) return;
  const double now = Now();
  // Handles of finished one-shots are dropped here, which keeps the list from growing with every
  // sound played.
  std::erase_if(oneShots_, [audio, now](Voice v) { return !audio->IsPlaying(v, now); });
  // The volume is fixed at the start: 0.5 scaled by 3 clamps to 1, and a later SetVolume does not
  // reach one-shots.
  const Voice v = audio->Play(clip, PlayOptions{std::clamp(volume_ * volumeScale, 0.0f, 1.0f), false}, now);
  if (v.Valid()) oneShots_.push_back(v);
}

void AudioSource::PlayOneShot(std::string_view path, float volumeScale) {
  AudioSystem* audio = System();
  if (!audio) return;
  PlayOneShot(audio->LoadClip(GetEngine().Assets(), path), volumeScale);
}

int AudioSource::OneShotsPlaying() const {
  const AudioSystem* audio = System();
  if (!audio) return 0;
  const double now = Now();
  return static_cast<int>(
      std::count_if(oneShots_.begin(), oneShots_.end(), [audio, now](Voice v) { return audio->IsPlaying(v, now); }));
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

AudioSystem* AudioSource::System() const {
  AudioSystem* audio = GetEngine().Audio();
  if (!audio) {
    // Shared by every source, so the warning is logged once although each call passes through
    // here.
    static bool told = false;
    if (!told) LogWarning("audio", "no sound backend set on the engine: sounds are skipped");
    told = true;
  }
  return audio;
}

double AudioSource::Now() const { return GetEngine().GetTime().time; }

}  // namespace engine
