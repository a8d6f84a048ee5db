#pragma once

/// Registers the game's own components, folder by folder, once per process (later calls do
/// nothing). The engine's come with the Engine, the media library's with the App front
/// (engine::RegisterMediaComponents).
void RegisterGameComponents();
