/*
 * Turns clip JSON into keyframe tracks and evaluates them at a point in time. FromJson checks the
 * whole document before a clip is returned, and the order and presence of keys it enforces are
 * what Sample and Duration build on: both take the last key as the latest one. A track filled in
 * code has to keep its keys sorted in the same way. Nothing here keeps playback state, so one clip
 * can be sampled at any time in any order.
 */
#include "engine/render/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/json_convert.h"

namespace engine {

// The two end checks leave only times strictly between the first and last key, so in sorted keys
// the search finds a later key that has one before it. With keys at 0, 1 and 3 seconds, t = 2
// picks the pair 1 and 3 and mixes them half and half.
Vec3 AnimationTrack::Sample(float t) const {
  if (keys.empty()) return Vec3(0.0f);
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // Of several keys at one time the search passes them all, so from that time on the last of them
  // counts and the value jumps there.
  auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float time, const Keyframe& k) { return time < k.time; });
  auto prev = next - 1;
  const float span = next->time - prev->time;
  const float f = span > 0.0f ? (t - prev->time) / span : 1.0f;
  return glm::mix(prev->value, next->value, f);
}

float AnimationClip::Duration() const {
  float d = 0.0f;
  for (const AnimationTrack& t : tracks)
    if (!t.keys.empty()) d = std::max(d, t.keys.back().time);
  return d;
}

std::optional<AnimationClip> AnimationClip::FromJson(const nlohmann::json& j, const std::string& fallbackName,
                                                     std::string& error) {
  if (!j.is_object()) {
    error = "a clip is a JSON object";
    return std::nullopt;
  }
  AnimationClip clip;
  clip.name = fallbackName;
  if (auto it = j.find("name"); it != j.end() && !JsonRead(*it, clip.name, error)) {
    error = "name: " + error;
    return std::nullopt;
  }
  if (auto it = j.find("loop"); it != j.end() && !JsonRead(*it, clip.loop, error)) {
    error = "loop: " + error;
    return std::nullopt;
  }
  // Unlike name and loop, tracks must be present, though the array may be empty.
  auto tracks = j.find("tracks");
  if (tracks == j.end() || !tracks->is_array()) {
    error = "tracks: expected an array";
    return std::nullopt;
  }
  for (size_t i = 0; i < tracks->size(); ++i) {
    const nlohmann::json& tj = (*tracks)[i];
    const std::string at = "tracks[" + std::to_string(i) + "]";
    if (!tj.is_object()) {
      error = at + ": expected an object";
      return std::nullopt;
    }
    AnimationTrack track;
    if (auto it = tj.find("path"); it != tj.end() && !JsonRead(*it, track.path, error)) {
      error = at + ".path: " + error;
      return std::nullopt;
    }
    std::string property;
    if (auto it = tj.find("property"); it == tj.end() || !JsonRead(*it, property, error)) {
      error = at + ".property: expected \"position\", \"rotation\" or \"scale\"";
      return std::nullopt;
    }
    if (property == "position") {
      track.property = AnimatedProperty::Position;
    } else if (property == "rotation") {
      track.property = AnimatedProperty::Rotation;
    } else if (property == "scale") {
      track.property = AnimatedProperty::Scale;
    } else {
      error = at + ".property: unknown '" + property + "'";
      return std::nullopt;
    }
    auto keys = tj.find("keys");
    if (keys == tj.end() || !keys->is_array() || keys->empty()) {
      error = at + ".keys: expected a non-empty array";
      return std::nullopt;
    }
    for (size_t k = 0; k < keys->size(); ++k) {
      const nlohmann::json& kj = (*keys)[k];
      const std::string kat = at + ".keys[" + std::to_string(k) + "]";
      Keyframe key;
      if (!kj.is_object() || !kj.contains("time") || !kj.contains("value")) {
        error = kat + ": expected {\"time\": seconds, \"value\": [x, y, z]}";
        return std::nullopt;
      }
      if (!JsonRead(kj["time"], key.time, error) || !std::isfinite(key.time) || key.time < 0.0f) {
        error = kat + ".time: expected a number of seconds >= 0";
        return std::nullopt;
      }
      if (!JsonRead(kj["value"], key.value, error)) {
        error = kat + ".value: " + error;
        return std::nullopt;
      }
      // Equal times are allowed and make a jump: 0, 0.5, 0.5 passes, 0.5, 0.4 does not.
      if (!track.keys.empty() && key.time < track.keys.back().time) {
        error = kat + ".time: keys must be in time order";
        return std::nullopt;
      }
      track.keys.push_back(key);
    }
    clip.tracks.push_back(std::move(track));
  }
  return clip;
}

}  // namespace engine
