#pragma once
// Plays keyframed clips on its node and the node's descendants. Clips come from JSON files under
// the assets (see animation_clip.h) named in `clips`, or are added in code. One clip plays at a
// time; at its end the last keys stay applied and IsPlaying turns false (a looping clip wraps).

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/animation_clip.h"
#include "engine/scene/component.h"

namespace engine {

class Node;

class AnimationClipPlayer : public Component {
 public:
  /// Game paths of clip files ("Animations/YSelf"), loaded when first needed.
  std::vector<std::string> clips;
  /// The clip Play() starts; empty for the first clip.
  std::string defaultClip;
  /// Starts the default clip when the component is enabled.
  bool playOnEnable = false;
  /// Playback rate; 1 is the clip's own timing.
  float speed = 1.0f;

  void OnEnable() override;
  void Update() override;

  /// Plays the default clip from its start. False (logged) when there is none.
  bool Play();
  /// Plays the named clip from its start. False (logged) when no clip has that name.
  bool Play(const std::string& name);
  /// Stops where it is; the values reached stay applied.
  void Stop();
  /// True while a clip plays.
  bool IsPlaying() const { return playing_ >= 0; }
  /// True while the named clip plays.
  bool IsPlaying(const std::string& name) const;
  /// Seconds into the playing clip.
  float PlayTime() const { return time_; }

  /// Adds a clip made in code (replaces one of the same name).
  void AddClip(AnimationClip clip);
  /// The clip with that name, or null (loads the clip files first).
  const AnimationClip* FindClip(const std::string& name);

 private:
  void LoadClipFiles();
  void Apply(float t);

  std::vector<AnimationClip> loaded_;
  std::vector<std::string> loadedPaths_;  // `clips` as last loaded
  std::vector<Ref<Node>> targets_;        // per track of the playing clip
  int playing_ = -1;
  float time_ = 0.0f;
};

}  // namespace engine
