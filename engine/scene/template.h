#pragma once
// Templates and scene files: JSON node trees under the asset root, built into the scene and
// written back.
//
// A node (every key optional):
//   {"name": "Car", "tag": "Car", "layer": 0, "active": true, "persistent": false,
//    "transform": {"position": [x, y, z], "rotation": [ex, ey, ez], "scale": [x, y, z]},
//    "components": [{"type": "BoxCollider", "enabled": true, "size": [2, 1, 3]}],
//    "children": [ ...nodes... ]}
// rotation is Euler degrees (z, then x, then y). Defaults: name "Node" (a template's root: the
// last part of its path), tag "Untagged", layer 0, active, identity transform, each field as the
// component's constructor leaves it. Modules add top-level blocks through
// ComponentRegistry::RegisterNodeBlock (the UI's "rect"); any other key is a warning.
// A scene file is {"nodes": [ ...nodes... ]}; a root marked "persistent" survives scene loads.
//
// Problems are tagged "[template]" / "[scene]" messages naming the path (and the node and
// component type), reported to the scene's AssetDatabase (the engine's) so the asset checker and
// tests can count them. At run time nothing crashes: an unknown component is skipped, a field of
// the wrong shape keeps its default, a missing template becomes a "Missing: <path>" node carrying
// a MissingAsset marker (drawn as a magenta box).
//
// These work on a Scene; the same calls on an Engine (its scene) are in
// engine/runtime/scene_loading.h.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class Scene;
class Node;

/// Builds a node tree under parent (null: a scene root), keeping its local layout. The whole tree
/// is built with every field set before any hook runs; then, if it is active in the hierarchy,
/// every component gets Awake and OnEnable before this returns (Start follows in the next update
/// phase). An inactive tree wakes at its first activation. Never returns null: a tree that is
/// not a JSON object gives a "Missing: <source>" node.
Node* Instantiate(Scene& scene, const nlohmann::json& tree, Node* parent = nullptr);
/// Builds the template at a game path ("Car/2x2"), loaded once through the scene's
/// AssetDatabase; a missing template (or a scene without one) gives the "Missing: <path>" node.
Node* InstantiateTemplate(Scene& scene, std::string_view templatePath, Node* parent = nullptr);

/// Writes a node tree in the template format: every value that differs from its default
/// (declared component fields only; components of unregistered classes and nodes or components
/// waiting for destruction are left out). Floats are written in their shortest form and
/// rotations to 0.001 degree, in [0, 360), so Serialize(Instantiate(t)) == t for a tree t
/// written that way, and Instantiate(Serialize(n)) rebuilds n.
nlohmann::json Serialize(const Node& node);

/// Replaces the scene's non-persistent roots with the nodes of the scene file at a game path
/// ("Scenes/Main"): they are destroyed (OnDestroy runs now), then the file's nodes are built and
/// woken together, so an Awake can already find every node of the file. A persistent node of the
/// file is skipped when a persistent root of the same name survived (it keeps its state).
/// Returns false (logged, tagged with the path) when the file is missing or malformed; the scene
/// is then left as it was (so it is for a scene without an AssetDatabase).
bool LoadSceneFile(Scene& scene, std::string_view path);

}  // namespace engine
