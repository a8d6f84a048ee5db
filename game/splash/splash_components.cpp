/*
 * Makes the splash's widget names and fade length reachable by name; the delay and hold are
 * compile-time constants and are not registered.
 */
#include "game/splash/splash_components.h"

#include "engine/scene/component_registry.h"
#include "game/splash/splash.h"

void RegisterSplashComponents() {
  engine::Components()
      .Register<Splash>("Splash")
      .Field("image", &Splash::image)
      .Field("text", &Splash::text)
      .Field("time", &Splash::time);
}
