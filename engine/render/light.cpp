#include "engine/render/light.h"

#include <algorithm>

#include "engine/scene/transform.h"

namespace engine {

namespace {
// Never destroyed: a light may leave it during the static destruction at exit (an engine held
// in a static), after a list destroyed in turn would be gone.
std::vector<Light*>& EnabledList() {
  static auto* list = new std::vector<Light*>();
  return *list;
}
}  // namespace

Light::~Light() { std::erase(EnabledList(), this); }

void Light::OnEnable() {
  // The newest light comes first: a second scene shown over the first (the house game over the
  // lot) brings its own sun, and the first one takes over again when it goes.
  if (std::find(EnabledList().begin(), EnabledList().end(), this) == EnabledList().end())
    EnabledList().insert(EnabledList().begin(), this);
}

void Light::OnDisable() { std::erase(EnabledList(), this); }

Vec3 Light::Direction() const { return glm::normalize(GetTransform().Forward()); }

const std::vector<Light*>& Light::Enabled() { return EnabledList(); }

}  // namespace engine
