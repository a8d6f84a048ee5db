#pragma once

/// Registers the splash scene's components (Splash) with the engine's registry. Harmless twice.
void RegisterSplashComponents();
