#pragma once

/// Registers the house scene's components ("HouseScene", "HouseCamra", "HouseShow",
/// "OnHouseClick") with the engine's component registry. Calling it again is harmless.
void RegisterHouseComponents();
