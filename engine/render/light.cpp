#include "engine/render/light.h"

#include <algorithm>

#include "engine/scene/transform.h"

namespace engine {

namespace {
std::vector<Light*>& EnabledList() {
  static std::vector<Light*> list;
  return list;
}
}  // namespace

Light::~Light() { std::erase(EnabledList(), this); }

void Light::OnEnable() {
  if (std::find(EnabledList().begin(), EnabledList().end(), this) == EnabledList().end()) EnabledList().push_back(this);
}

void Light::OnDisable() { std::erase(EnabledList(), this); }

Vec3 Light::Direction() const { return glm::normalize(GetTransform().Forward()); }

const std::vector<Light*>& Light::Enabled() { return EnabledList(); }

}  // namespace engine
