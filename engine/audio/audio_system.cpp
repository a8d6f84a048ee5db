/*
 * Holds the mute, suspend and master volume settings, whose setters push the combined gain to the
 * backend through GainChanged, and caches decoded clips by path for all sources.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/assets/asset_database.h"

namespace engine {

void AudioSystem::SetMuted(bool muted) {
  muted_ = muted;
  GainChanged();
}

void AudioSystem::SetMasterVolume(float volume) {
  masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
  GainChanged();
}

void AudioSystem::SetSuspended(bool suspended) {
  if (suspended_ == suspended) return;
  suspended_ = suspended;
  GainChanged();
}

std::shared_ptr<const AudioClip> AudioSystem::LoadClip(AssetDatabase& assets, std::string_view path) {
  if (auto it = clips_.find(path); it != clips_.end()) return it->second;
  std::shared_ptr<const AudioClip> clip;
  if (const auto file = assets.LoadBytes(path, AssetKind::Sound)) {
    std::string error;
    clip = AudioClip::Decode(file->bytes, std::string(path), error);
    if (!clip) assets.ReportError("audio", "bad Sound '" + std::string(path) + "' (" + file->file + "): " + error);
  }
  // Failures are stored as null too, so a missing or damaged file is not read and reported again
  // on the next request.
  clips_.emplace(std::string(path), clip);
  return clip;
}

}  // namespace engine
