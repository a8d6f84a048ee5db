#pragma once

/// Registers every component the game's templates and scenes use: the engine's own (render, UI,
/// sound, physics) and the game's, folder by folder. Safe to call more than once.
void RegisterGameComponents();
