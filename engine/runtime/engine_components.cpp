/*
 * Fills the process-wide registry with the engine's component classes, under the type and field
 * names that JSON data uses for them. Most fields are bound straight to public members, so reading
 * JSON writes them without running any component code.
 */
#include "engine/runtime/engine_components.h"

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/camera.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/missing_asset.h"

namespace engine {

void RegisterEngineComponents() {
  // Shared by all engines in the process: a second registration would clear and refill entries
  // already in use.
  static bool registered = false;
  if (registered) return;
  registered = true;
  ComponentRegistry& r = Components();
  r.Register<Camera>("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClip", &Camera::nearClip)
      .Field("farClip", &Camera::farClip)
      .Field("backgroundColor", &Camera::backgroundColor);
  r.Register<BoxCollider>("BoxCollider")
      .Field("center", &BoxCollider::center)
      .Field("size", &BoxCollider::size)
      .Field("isTrigger", &BoxCollider::isTrigger);
  r.Register<Rigidbody>("Rigidbody").Field("isKinematic", &Rigidbody::isKinematic);
  r.Register<MissingAsset>("MissingAsset").Field("path", &MissingAsset::path);
  // Clip, loop and volume go through accessors, so a value read from JSON runs the setter.
  r.Register<AudioSource>("AudioSource")
      .Property("clip", &AudioSource::ClipPath, &AudioSource::SetClipPath)
      .Property("loop", &AudioSource::Loop, &AudioSource::SetLoop)
      .Property("volume", &AudioSource::Volume, &AudioSource::SetVolume)
      .Field("playOnAwake", &AudioSource::playOnAwake);
}

}  // namespace engine
