/*
 * Plays clips on a pool of OpenAL sources, handing out voices that pair a slot index with a
 * generation. Opening the device and making the context are separate steps: Play runs Warm first,
 * and if that yields no context or no sources, a silent backend is installed and the playback
 * calls are forwarded to it. Clip samples are uploaded once into buffers, which are shared between
 * slots and dropped at a later Play once their clip has died.
 */
#include "engine/audio/openal/openal_audio_system.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>

#include "engine/audio/silent_audio_system.h"
#include "engine/core/log.h"

namespace engine {

std::unique_ptr<AudioSystem> CreateAudioSystem(bool headless) {
  if (headless) return std::make_unique<SilentAudioSystem>();
  if (auto device = OpenAlAudioSystem::Create()) return device;
  // One line for the player; what the sound library said while it looked is in the log file.
  LogWarning("audio", "no sound device: playing silently");
  return std::make_unique<SilentAudioSystem>();
}

std::unique_ptr<OpenAlAudioSystem> OpenAlAudioSystem::Create(int voices) {
  // Without a sound card the library tries every backend it knows, and the system's sound layer
  // prints a dozen lines of its own for each one that fails.
  ALCdevice* device = nullptr;
  // The device is returned through the captured variable, which stays null if the open fails.
  WithLibraryOutputInLog([&device] { device = alcOpenDevice(nullptr); });
  if (!device) {
    LogInfo("audio", "cannot open the default sound device");
    return nullptr;
  }
  return std::unique_ptr<OpenAlAudioSystem>(new OpenAlAudioSystem(device, voices));
}

OpenAlAudioSystem::OpenAlAudioSystem(void* device, int voices) : device_(device), voicesWanted_(voices) {}

void OpenAlAudioSystem::Warm() {
  if (warmed_) return;
  // Set before the work, so a failed attempt is not repeated at every Play.
  warmed_ = true;
  auto* device = static_cast<ALCdevice*>(device_);
  ALCcontext* context = nullptr;
  WithLibraryOutputInLog([&context, device] { context = alcCreateContext(device, nullptr); });
  if (!context || !alcMakeContextCurrent(context)) {
    LogWarning("audio", "cannot make a sound context on the device: playing silently");
    // A context can exist and still fail to become current. It is destroyed here because context_
    // is not yet set, so the destructor would not see it.
    if (context) alcDestroyContext(context);
    silent_ = std::make_unique<SilentAudioSystem>();
    return;
  }
  context_ = context;
  // Clears any earlier error, so the check in the loop reports only on the source just requested.
  alGetError();
  // Devices cap their sources; take what the device gives, up to the pool size asked for.
  for (int i = 0; i < voicesWanted_; ++i) {
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) break;
    // Positions relative to the listener, fixed at the origin, keep sounds from being panned or
    // weakened by distance.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    Slot slot;
    slot.source = source;
    slots_.push_back(std::move(slot));
  }
  if (slots_.empty()) {
    LogWarning("audio", "the sound device gives no sources: playing silently");
    // context_ stays set in this case, and the destructor still releases it.
    silent_ = std::make_unique<SilentAudioSystem>();
    return;
  }
  const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
  LogInfo("audio",
          "sound device '" + std::string(name ? name : "?") + "', " + std::to_string(slots_.size()) + " voices");
  // Mute or volume changes made before the context existed never reached the device, so the
  // current gain is pushed now.
  ApplyOutputGain(OutputGain());
}

// Teardown runs from the inside out: OpenAL will not delete a buffer still attached to a source,
// the deletions need the context current, and the device closes last.
OpenAlAudioSystem::~OpenAlAudioSystem() {
  if (context_) {
    for (Slot& slot : slots_) {
      alSourceStop(slot.source);
      alSourcei(slot.source, AL_BUFFER, 0);
      alDeleteSources(1, &slot.source);
    }
    for (Buffer& buffer : buffers_) alDeleteBuffers(1, &buffer.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
  }
  alcCloseDevice(static_cast<ALCdevice*>(device_));
}

// A handle matches only while its slot has not been reused. If slot 2 has moved from generation 5
// to 6, a voice holding 5 finds nothing and the caller leaves the newer sound alone.
const OpenAlAudioSystem::Slot* OpenAlAudioSystem::Find(Voice voice) const {
  if (!voice.Valid() || voice.slot >= slots_.size()) return nullptr;
  const Slot& slot = slots_[voice.slot];
  return slot.generation == voice.generation ? &slot : nullptr;
}

bool OpenAlAudioSystem::SlotSounding(const Slot& slot) const {
  ALint state = AL_STOPPED;
  alGetSourcei(slot.source, AL_SOURCE_STATE, &state);
  // A paused source counts as sounding, so Play does not take its slot for an idle one.
  return state == AL_PLAYING || state == AL_PAUSED;
}

Voice OpenAlAudioSystem::Play(const std::shared_ptr<const AudioClip>& clip, const PlayOptions& options, double now) {
  Warm();
  if (silent_) return silent_->Play(clip, options, now);
  if (!clip || clip->Frames() == 0) {
    LogWarning("audio", "nothing to play: " + std::string(clip ? "empty clip '" + clip->Name() + "'" : "no clip"));
    return {};
  }
  // Runs before the upload below, so buffers of dead clips are freed before a new one is
  // requested.
  ReleaseUnusedBuffers();
  Slot* chosen = nullptr;
  for (Slot& slot : slots_)
    if (!SlotSounding(slot)) {
      chosen = &slot;
      break;
    }
  if (!chosen)
    for (Slot& slot : slots_) {
      ALint looping = AL_FALSE;
      alGetSourcei(slot.source, AL_LOOPING, &looping);
      // Looping sounds are never cut off. With orders 5, 3 and 8, where 3 loops, the slot with
      // order 5 is chosen.
      if (!looping && (!chosen || slot.order < chosen->order)) chosen = &slot;
    }
  if (!chosen) {
    LogWarning("audio", "every voice holds a looping sound: '" + clip->Name() + "' skipped");
    return {};
  }
  // Obtained before the chosen source is stopped, so a failed upload does not cut off the sound it
  // was playing.
  const ALuint buffer = BufferFor(clip);
  if (!buffer) return {};
  const ALuint source = chosen->source;
  // OpenAL rejects a buffer change on a source that is playing or paused, so the stop must come
  // first.
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcei(source, AL_LOOPING, options.loop ? AL_TRUE : AL_FALSE);
  alSourcef(source, AL_GAIN, std::clamp(options.volume, 0.0f, 1.0f));
  alSourcePlay(source);
  // Replaces the previous clip only after the source has let go of its buffer. The slot keeps this
  // reference after the sound ends, until it is reused.
  chosen->clip = clip;
  chosen->order = ++playOrder_;
  // The new generation makes every older handle to this slot stale.
  if (++chosen->generation == 0) ++chosen->generation;  // 0 means "no voice"
  return Voice{static_cast<uint32_t>(chosen - slots_.data()), chosen->generation};
}

// Before the context there are no sources (Find finds nothing); without one, silent_ answers.
void OpenAlAudioSystem::Stop(Voice voice) {
  if (silent_) return silent_->Stop(voice);
  if (const Slot* slot = Find(voice)) alSourceStop(slot->source);
}

void OpenAlAudioSystem::StopAll() {
  if (silent_) return silent_->StopAll();
  for (const Slot& slot : slots_) alSourceStop(slot.source);
}

bool OpenAlAudioSystem::IsPlaying(Voice voice, double now) const {
  if (silent_) return silent_->IsPlaying(voice, now);
  const Slot* slot = Find(voice);
  return slot && SlotSounding(*slot);
}

void OpenAlAudioSystem::SetVolume(Voice voice, float volume) {
  if (silent_) return silent_->SetVolume(voice, volume);
  if (const Slot* slot = Find(voice)) alSourcef(slot->source, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
}

void OpenAlAudioSystem::SetLoop(Voice voice, bool loop, double now) {
  if (silent_) return silent_->SetLoop(voice, loop, now);
  // OpenAL already finishes the pass under way when looping is turned off.
  if (const Slot* slot = Find(voice)) alSourcei(slot->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

// Before Warm the pool is empty, so this gives 0 without touching OpenAL.
int OpenAlAudioSystem::PlayingCount(double now) const {
  if (silent_) return silent_->PlayingCount(now);
  return static_cast<int>(
      std::count_if(slots_.begin(), slots_.end(), [this](const Slot& slot) { return SlotSounding(slot); }));
}

void OpenAlAudioSystem::ApplyOutputGain(float gain) {
  // Without a context there is no listener yet; Warm() applies the gain it finds.
  if (context_) alListenerf(AL_GAIN, gain);
}

unsigned OpenAlAudioSystem::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
  // The address alone is not enough, since a new clip may be created where a dead one was; the
  // expiry test rejects that stale entry.
  for (const Buffer& buffer : buffers_)
    if (buffer.key == clip.get() && !buffer.clip.expired()) return buffer.id;
  // Drops errors left by earlier calls, which would otherwise be blamed on this buffer.
  alGetError();
  ALuint id = 0;
  alGenBuffers(1, &id);
  if (alGetError() != AL_NO_ERROR) {
    LogWarning("audio", "no buffer for '" + clip->Name() + "'");
    return 0;
  }
  const ALenum format = clip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  // Samples() already counts each channel, so 100 stereo frames are 200 values and 400 bytes.
  const auto bytes = static_cast<ALsizei>(clip->Samples().size() * sizeof(int16_t));
  alBufferData(id, format, clip->Samples().data(), bytes, clip->SampleRate());
  if (alGetError() != AL_NO_ERROR) {
    LogWarning("audio", "the device refused the samples of '" + clip->Name() + "'");
    // The buffer is not yet in buffers_, so nothing else would delete it.
    alDeleteBuffers(1, &id);
    return 0;
  }
  // Holds the clip weakly, so the upload itself does not keep the clip alive.
  buffers_.push_back(Buffer{clip, clip.get(), id});
  return id;
}

void OpenAlAudioSystem::ReleaseUnusedBuffers() {
  // A clip nobody holds is attached to no source (slots hold their clip), so its buffer can go.
  std::erase_if(buffers_, [](Buffer& buffer) {
    // A stopped slot still holds its clip, so that buffer stays until the slot is reused.
    if (!buffer.clip.expired()) return false;
    alDeleteBuffers(1, &buffer.id);
    return true;
  });
}

}  // namespace engine
