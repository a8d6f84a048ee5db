/*
 * Shifts its object along world -z each frame; at speed 0.1 a 0.5 s frame moves it 0.05 units.
 */
#include "game/effects/plane.h"

#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"

void plane::Update() {
  engine::Transform& transform = GetNode().GetTransform();
  const float step = m_ForwardSpeeed * GetEngine().GetTime().deltaTime;
  transform.SetPosition(transform.Position() + engine::Vec3(0.0f, 0.0f, -1.0f) * step);
}
