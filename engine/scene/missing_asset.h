#pragma once
// The marker on the node that stands in for an asset that could not be loaded: Instantiate of a
// missing template returns a node named "Missing: <path>" carrying one, and the renderer draws it
// as a magenta box so the hole is visible instead of a crash.

#include <string>

#include "engine/core/enabled_list.h"
#include "engine/scene/component.h"

namespace engine {

class MissingAsset : public Component {
 public:
  /// The game path that could not be loaded ("Car/9x2").
  std::string path;

  /// Joins and leaves its scene's list of enabled markers (Scene::MissingAssets).
  void OnEnable() override;
  void OnDisable() override;

 private:
  EnabledList<MissingAsset>::Place listed_;
};

}  // namespace engine
