#pragma once

/// Registers the car play components ("Car", "InitCarColor", "Road", "RoadManager", "Woman")
/// with the engine's component registry. Calling it again is harmless.
void RegisterPlayComponents();
