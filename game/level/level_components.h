#pragma once

/// Registers the level builder's components ("LevelFlow", "LoadScene", "LotCamera") with the engine's
/// component registry, so scene files and templates can use them. Calling it again is harmless.
void RegisterLevelComponents();
