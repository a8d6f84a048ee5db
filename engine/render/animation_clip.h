#pragma once
// Keyframed animation clips: tracks of local position, rotation (Euler degrees) or scale on a
// node or on a descendant by path, sampled with linear interpolation. Clip files are JSON:
//
//   {"name": "YSelf", "loop": false,
//    "tracks": [{"path": "", "property": "rotation",
//                "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.1, "value": [0, 0, 8]}]}]}
//
// "path" is a child path below the animated node ("Body/Wheel"; "" the node itself). Euler angles
// are interpolated component by component, so a key of [0, 720, 0] spins twice.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace engine {

enum class AnimatedProperty { Position, Rotation, Scale };

struct Keyframe {
  float time = 0.0f;  ///< seconds from the clip's start
  Vec3 value{0.0f};
};

struct AnimationTrack {
  std::string path;  ///< child path below the animated node; empty for the node itself
  AnimatedProperty property = AnimatedProperty::Position;
  std::vector<Keyframe> keys;  ///< sorted by time, at least one

  /// The value at time t: held before the first key and after the last, linear between.
  Vec3 Sample(float t) const;
};

struct AnimationClip {
  std::string name;
  bool loop = false;
  std::vector<AnimationTrack> tracks;

  /// The time of the last key of any track, seconds.
  float Duration() const;

  /// Reads a clip file; on failure nullopt with a reason ("tracks[1].keys[0]: expected ...").
  /// A clip without a name takes fallbackName (the file's leaf name).
  static std::optional<AnimationClip> FromJson(const nlohmann::json& j, const std::string& fallbackName, std::string& error);
};

}  // namespace engine
