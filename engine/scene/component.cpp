/*
 * Reaches a component's transform and engine through its node, and tells the scene when the
 * enabled flag changes.
 */
#include "engine/scene/component.h"

#include <cassert>

#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine {

Transform& Component::GetTransform() const { return node_->GetTransform(); }

Engine& Component::GetEngine() const { return node_->GetScene().GetEngine(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before it has a node, a component just stores the flag.
  if (node_) node_->GetScene().RefreshHooks(*this);
}

}  // namespace engine
