#pragma once

/// Registers the game's pages (HomePage) with the engine's registry. Harmless twice.
void RegisterPagesComponents();
