#pragma once

/// Registers the sound manager (AudioManager). Harmless twice.
void RegisterAudioComponents();
