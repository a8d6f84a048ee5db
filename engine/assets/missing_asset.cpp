#include "engine/assets/missing_asset.h"

#include <algorithm>

namespace engine {

namespace {
// Never destroyed: a marker may leave it during the static destruction at exit (an engine held
// in a static), after a list destroyed in turn would be gone.
std::vector<MissingAsset*>& EnabledList() {
  static auto* list = new std::vector<MissingAsset*>();
  return *list;
}
}  // namespace

MissingAsset::~MissingAsset() { std::erase(EnabledList(), this); }

void MissingAsset::OnEnable() {
  auto& list = EnabledList();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void MissingAsset::OnDisable() { std::erase(EnabledList(), this); }

const std::vector<MissingAsset*>& MissingAsset::Enabled() { return EnabledList(); }

}  // namespace engine
