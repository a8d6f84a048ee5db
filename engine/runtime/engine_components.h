#pragma once
// The engine's own components, those every Engine runs: Camera, BoxCollider, Rigidbody,
// MissingAsset and AudioSource. The media library's come with RegisterMediaComponents
// (engine/app/media_components.h), the game's with the game.

namespace engine {

/// Registers the engine's own components with the component registry, once per process. Called
/// by the Engine constructor; later calls do nothing.
void RegisterEngineComponents();

}  // namespace engine
