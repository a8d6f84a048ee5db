/*
 * Advances one clip per frame and writes its sampled values into the transforms of the nodes its
 * tracks name. Play loads outstanding files, looks the clip up, resolves one target per track and
 * applies time zero; Update then moves the time on and applies again until the end, where Stop
 * clears the state. The playing clip is held as an index into loaded_, and targets_ runs parallel
 * to its tracks, so both change together.
 */
#include "engine/render/animation_clip_player.h"

#include <cmath>

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"

namespace engine {

void AnimationClipPlayer::OnEnable() {
  if (playOnEnable) Play();
}

void AnimationClipPlayer::LoadClipFiles() {
  if (loadedPaths_ == clips) return;
  AssetDatabase& assets = GetEngine().Assets();
  for (const std::string& path : clips) {
    // A path tried before is skipped even if it failed, so a broken file is not read again at each
    // lookup.
    if (std::find(loadedPaths_.begin(), loadedPaths_.end(), path) != loadedPaths_.end()) continue;
    auto json = assets.LoadJson(path);
    if (!json) continue;  // reported by the database
    std::string error;
    auto clip = AnimationClip::FromJson(*json, std::string(GamePathLeaf(path)), error);
    if (!clip) {
      assets.ReportError("render", "animation clip '" + path + "': " + error);
      continue;
    }
    AddClip(std::move(*clip));
  }
  loadedPaths_ = clips;
}

void AnimationClipPlayer::AddClip(AnimationClip clip) {
  for (AnimationClip& c : loaded_)
    if (c.name == clip.name) {
      // Replacing in place keeps the positions of the other clips, and so the index in playing_,
      // as they are.
      c = std::move(clip);
      return;
    }
  loaded_.push_back(std::move(clip));
}

const AnimationClip* AnimationClipPlayer::FindClip(const std::string& name) {
  LoadClipFiles();
  for (const AnimationClip& c : loaded_)
    if (c.name == name) return &c;
  return nullptr;
}

bool AnimationClipPlayer::Play() {
  LoadClipFiles();
  if (!defaultClip.empty()) return Play(defaultClip);
  if (loaded_.empty()) {
    LogWarning("render", "no animation clip to play on '" + GetNode().Name() + "'");
    return false;
  }
  // The files are already loaded here, so the lookup in the named Play does not change loaded_
  // while the name refers into it.
  return Play(loaded_.front().name);
}

bool AnimationClipPlayer::Play(const std::string& name) {
  const AnimationClip* clip = FindClip(name);
  if (!clip) {
    LogWarning("render", "no animation clip '" + name + "' on '" + GetNode().Name() + "'");
    return false;
  }
  playing_ = static_cast<int>(clip - loaded_.data());
  time_ = 0.0f;
  targets_.clear();
  for (const AnimationTrack& track : clip->tracks) {
    Node* target = track.path.empty() ? &GetNode() : GetNode().Find(track.path);
    if (!target)
      LogWarning("render",
                 "clip '" + name + "' animates missing '" + track.path + "' below '" + GetNode().Name() + "'");
    // A missing node gets an entry too, so that targets_[i] stays the target of tracks[i].
    targets_.emplace_back(target);
  }
  Apply(0.0f);
  return true;
}

void AnimationClipPlayer::Stop() {
  playing_ = -1;
  targets_.clear();
}

bool AnimationClipPlayer::IsPlaying(const std::string& name) const {
  return playing_ >= 0 && loaded_[static_cast<size_t>(playing_)].name == name;
}

void AnimationClipPlayer::Update() {
  if (playing_ < 0) return;
  const AnimationClip& clip = loaded_[static_cast<size_t>(playing_)];
  const float duration = clip.Duration();
  time_ += GetEngine().GetTime().deltaTime * speed;
  // Time 5 in a looping clip of 2 seconds shows second 1. A clip of zero length has nothing to
  // wrap and takes the path below.
  if (clip.loop && duration > 0.0f) {
    Apply(std::fmod(time_, duration));
    return;
  }
  if (time_ >= duration) {
    // Apply reads playing_, so it has to run before Stop resets it.
    Apply(duration);
    Stop();
    return;
  }
  Apply(time_);
}

void AnimationClipPlayer::Apply(float t) {
  const AnimationClip& clip = loaded_[static_cast<size_t>(playing_)];
  for (size_t i = 0; i < clip.tracks.size() && i < targets_.size(); ++i) {
    Node* target = targets_[i].Get();
    if (!target) continue;
    const AnimationTrack& track = clip.tracks[i];
    const Vec3 v = track.Sample(t);
    Transform& transform = target->GetTransform();
    switch (track.property) {
      case AnimatedProperty::Position:
        transform.SetLocalPosition(v);
        break;
      case AnimatedProperty::Rotation:
        transform.SetLocalEulerAngles(v);
        break;
      case AnimatedProperty::Scale:
        transform.SetLocalScale(v);
        break;
    }
  }
}

}  // namespace engine
