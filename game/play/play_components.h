#pragma once

/// Registers the car play components ("Car", "CarTrigger", "InitCarColor", "Road", "RoadManager", "Woman",
/// "Prop", "Barrier") with the engine's component registry. Calling it again is harmless.
void RegisterPlayComponents();
