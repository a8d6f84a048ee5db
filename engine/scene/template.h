#pragma once
#include <string_view>
namespace engine {
class Engine;
/// Replaces the scene's non-persistent roots with the nodes of the scene file at a game path.
/// Returns false (logged, tagged with the path) when the file is missing or malformed.
bool LoadSceneFile(Engine& engine, std::string_view path);
}  // namespace engine
