/*
 * Ties the names "UIZoom" and "plane" to their component classes and exposes their tuning members
 * as named fields.
 */
#include "game/effects/effects_components.h"

#include "engine/scene/component_registry.h"
#include "game/effects/plane.h"
#include "game/effects/ui_zoom.h"

void RegisterEffectsComponents() {
  engine::Components().Register<UIZoom>("UIZoom").Field("value", &UIZoom::value).Field("time", &UIZoom::time);
  engine::Components().Register<plane>("plane").Field("m_ForwardSpeeed", &plane::m_ForwardSpeeed);
}
