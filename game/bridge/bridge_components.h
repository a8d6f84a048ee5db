#pragma once

/// Registers the bridge's component (AndroidHelper) with the engine's registry. Harmless twice.
void RegisterBridgeComponents();
