#pragma once

/// Registers the panel framework's components (UIManager, UIRoot) and the engine's UI widgets
/// that panel templates are made of. Harmless twice.
void RegisterUiComponents();
