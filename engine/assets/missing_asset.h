#pragma once
// The marker on the node that stands in for an asset that could not be loaded: Instantiate of a
// missing template returns a node named "Missing: <path>" carrying one, and the renderer draws it
// as a magenta box so the hole is visible instead of a crash.

#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace engine {

class MissingAsset : public Component {
 public:
  /// The game path that could not be loaded ("Car/9x2").
  std::string path;

  /// Leaves the list of enabled markers if the hooks never got the chance.
  ~MissingAsset() override;
  void OnEnable() override;
  void OnDisable() override;
  /// Every enabled marker of every engine, in the order they were enabled (the renderer draws
  /// those of its engine without looking through the tree).
  static const std::vector<MissingAsset*>& Enabled();
};

}  // namespace engine
