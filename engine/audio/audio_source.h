#pragma once
// A component that plays sounds from its node: one main clip (Play, Stop, IsPlaying, loop,
// volume) and any number of fire-and-forget one-shots. It plays through Engine::Audio(); without
// a backend it stays quiet and says so once.
//
// Template fields: "clip" (a game path, "Audio/Click"), "loop", "volume", "playOnAwake".

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/scene/component.h"

namespace engine {

class AudioSource : public Component {
 public:
  /// Starts the main clip whenever the component is enabled (music, ambience).
  bool playOnAwake = false;

  /// The main clip's game path; the clip is loaded on first Play.
  const std::string& ClipPath() const { return clipPath_; }
  void SetClipPath(std::string path);
  /// Sets the main clip directly (a clip made in code); clears the path.
  void SetClip(std::shared_ptr<const AudioClip> clip);
  /// The main clip, loading it from the path when needed; null when there is none.
  const std::shared_ptr<const AudioClip>& Clip();

  bool Loop() const { return loop_; }
  /// Applies to the main clip at once, even while it plays.
  void SetLoop(bool loop);
  /// 0..1; applies at once to the main clip.
  float Volume() const { return volume_; }
  void SetVolume(float volume);

  /// Starts the main clip from its beginning (restarting it when it already plays).
  void Play();
  /// Stops the main clip and every one-shot of this source.
  void Stop();
  /// Whether the main clip sounds (one-shots do not count).
  bool IsPlaying() const;
  /// Plays a clip once over whatever this source plays, at Volume() * volumeScale.
  void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale = 1.0f);
  /// The same, by game path.
  void PlayOneShot(std::string_view path, float volumeScale = 1.0f);
  /// One-shots of this source still sounding.
  int OneShotsPlaying() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  AudioSystem* System() const;
  double Now() const;

  std::string clipPath_;
  std::shared_ptr<const AudioClip> clip_;
  bool clipLoaded_ = false;
  bool loop_ = false;
  float volume_ = 1.0f;
  Voice voice_;
  std::vector<Voice> oneShots_;
};

}  // namespace engine
