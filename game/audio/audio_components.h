#pragma once

/// Registers the sound manager (AudioManager) and the engine's AudioSource it plays through.
/// Harmless twice.
void RegisterAudioComponents();
