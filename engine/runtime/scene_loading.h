#pragma once
// Templates and scene files built into an engine's scene: the calls of engine/scene/template.h
// on an Engine, loaded through its AssetDatabase and reported there.
//
//   Node* car = Instantiate(engine, "Car/2x2", lot);   // a "Missing: Car/2x2" node if absent
//   LoadSceneFile(engine, "Scenes/Main");              // now; Engine::LoadScene waits for the frame end

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/scene/template.h"

namespace engine {

class Engine;
class Node;

/// Instantiate(Scene&, tree, parent) on the engine's scene.
Node* Instantiate(Engine& engine, const nlohmann::json& tree, Node* parent = nullptr);
/// Builds the template at a game path ("Car/2x2"), loaded once through engine.Assets().
Node* Instantiate(Engine& engine, std::string_view templatePath, Node* parent = nullptr);
inline Node* Instantiate(Engine& engine, const char* templatePath, Node* parent = nullptr) {
  return Instantiate(engine, std::string_view(templatePath), parent);
}
inline Node* Instantiate(Engine& engine, const std::string& templatePath, Node* parent = nullptr) {
  return Instantiate(engine, std::string_view(templatePath), parent);
}

/// LoadSceneFile(Scene&, path) on the engine's scene, at once (Engine::LoadScene does it at the
/// end of the frame).
bool LoadSceneFile(Engine& engine, std::string_view path);

}  // namespace engine
