#pragma once

/// Registers the panel framework's components (UIManager, UIRoot). Harmless twice.
void RegisterUiComponents();
