/*
 * Forwards each call to its scene-level counterpart on the engine's own scene and returns the
 * result unchanged.
 */
#include "engine/runtime/scene_loading.h"

#include "engine/runtime/engine.h"

namespace engine {

Node* Instantiate(Engine& engine, const nlohmann::json& tree, Node* parent) {
  return Instantiate(engine.GetScene(), tree, parent);
}

Node* Instantiate(Engine& engine, std::string_view templatePath, Node* parent) {
  return InstantiateTemplate(engine.GetScene(), templatePath, parent);
}

// The Scene argument selects the other overload, so this does not recurse.
bool LoadSceneFile(Engine& engine, std::string_view path) { return LoadSceneFile(engine.GetScene(), path); }

}  // namespace engine
