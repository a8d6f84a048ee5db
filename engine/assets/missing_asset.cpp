#include "engine/assets/missing_asset.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<MissingAsset*>& EnabledList() {
  static std::vector<MissingAsset*> list;
  return list;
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
