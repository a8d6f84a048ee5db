/*
 * Binds three hint classes to string names in the engine's component registry, with glideLength,
 * glideSlant and level registered as named fields; TipManager registers no fields.
 */
#include "game/hint/hint_components.h"

#include "engine/scene/component_registry.h"
#include "game/hint/flick_lesson.h"
#include "game/hint/tip_manager.h"
#include "game/hint/ui_tip.h"

void RegisterHintComponents() {
  engine::Components().Register<TipManager>("TipManager");
  engine::Components()
      .Register<UITip>("UITip")
      .Field("glideLength", &UITip::glideLength)
      .Field("glideSlant", &UITip::glideSlant);
  engine::Components().Register<FlickLesson>("FlickLesson").Field("level", &FlickLesson::level);
}
