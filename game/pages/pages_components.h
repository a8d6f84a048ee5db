#pragma once

/// Registers the game's pages (HomePage, WinPage, LosePage) with the engine's registry. Harmless twice.
void RegisterPagesComponents();
