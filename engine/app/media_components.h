#pragma once
// The components of the media library: the renderer's (meshes, lights, particles, animation
// clips) and the UI's (canvas, rect transforms, widgets). The engine's own (cameras, colliders,
// audio sources) come with every Engine.

namespace engine {

/// Registers the media library's components, once per process; later calls do nothing. The app
/// front calls it; a program that uses the media components without an App calls it itself.
void RegisterMediaComponents();

}  // namespace engine
