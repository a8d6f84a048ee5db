#pragma once

/// Registers the game core's components ("GameManager" with its field carColors) with the
/// engine's component registry. Calling it again is harmless.
void RegisterCoreComponents();
