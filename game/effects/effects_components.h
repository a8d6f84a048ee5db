#pragma once

/// Registers the small scene effects (UIZoom, plane) with the engine's registry. Harmless twice.
void RegisterEffectsComponents();
