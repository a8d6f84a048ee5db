/*
 * Imitates playback by arithmetic on the caller's clock, producing no sound. Play records a start
 * time and length in a slot, and later queries compare them with the time passed in, so nothing
 * has to be updated between calls. Slots are reused once their sound is over and added when all
 * are busy, so a new sound never cuts off another.
 */
#include "engine/audio/silent_audio_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

bool SilentAudioSystem::Sounding(const Slot& slot, double now) {
  // The length test also protects SetLoop, which divides by the length after checking that the
  // slot sounds.
  return slot.active && slot.length > 0.0 && (slot.loop || now < slot.start + slot.length);
}

const SilentAudioSystem::Slot* SilentAudioSystem::Find(Voice voice) const {
  if (!voice.Valid() || voice.slot >= slots_.size()) return nullptr;
  const Slot& slot = slots_[voice.slot];
  return slot.generation == voice.generation ? &slot : nullptr;
}

Voice SilentAudioSystem::Play(const std::shared_ptr<const AudioClip>& clip, const PlayOptions& options, double now) {
  if (!clip || clip->Frames() == 0) {
    LogWarning("audio", "nothing to play: " + std::string(clip ? "empty clip '" + clip->Name() + "'" : "no clip"));
    return {};
  }
  size_t index = 0;
  while (index < slots_.size() && Sounding(slots_[index], now)) ++index;
  if (index == slots_.size()) slots_.emplace_back();
  Slot& slot = slots_[index];
  // Handles to the slot's previous sound go stale here, because Find compares generations.
  ++slot.generation;
  if (slot.generation == 0) ++slot.generation;  // 0 means "no voice"
  slot.active = true;
  slot.loop = options.loop;
  slot.start = now;
  slot.length = clip->Length();
  slot.volume = std::clamp(options.volume, 0.0f, 1.0f);
  return Voice{static_cast<uint32_t>(index), slot.generation};
}

void SilentAudioSystem::Stop(Voice voice) {
  if (Slot* slot = Find(voice)) slot->active = false;
}

void SilentAudioSystem::StopAll() {
  for (Slot& slot : slots_) slot.active = false;
}

bool SilentAudioSystem::IsPlaying(Voice voice, double now) const {
  const Slot* slot = Find(voice);
  return slot && Sounding(*slot, now);
}

void SilentAudioSystem::SetVolume(Voice voice, float volume) {
  if (Slot* slot = Find(voice)) slot->volume = std::clamp(volume, 0.0f, 1.0f);
}

void SilentAudioSystem::SetLoop(Voice voice, bool loop, double now) {
  Slot* slot = Find(voice);
  // A finished sound is left alone, so turning looping on cannot revive it. When looping ends, the
  // start moves to the current pass: a 2 s loop begun at 10 and ended at 15 gets start 14 and
  // stops at 16.
  if (!slot || !Sounding(*slot, now) || slot->loop == loop) return;
  // Ending a loop lets the pass under way finish, as a device does.
  if (slot->loop) slot->start += std::floor((now - slot->start) / slot->length) * slot->length;
  slot->loop = loop;
}

int SilentAudioSystem::PlayingCount(double now) const {
  return static_cast<int>(
      std::count_if(slots_.begin(), slots_.end(), [now](const Slot& s) { return Sounding(s, now); }));
}

float SilentAudioSystem::VoiceVolume(Voice voice) const {
  const Slot* slot = Find(voice);
  return slot ? slot->volume : 0.0f;
}

}  // namespace engine
