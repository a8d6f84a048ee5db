/*
 * Turns JSON into node trees and node trees back into JSON. Instantiate, InstantiateTemplate and
 * LoadSceneFile build through TreeBuilder while a HeldBuild holds the scene's lifecycle, so
 * components wake only when their whole tree and its fields are in place. Bad values are reported
 * and left at their defaults instead of stopping the build, and a tree that can't be built at all
 * becomes a marker node. Serialize goes the other way through TreeWriter, leaving out values that
 * match the defaults.
 */
#include "engine/scene/template.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <map>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/json_convert.h"
#include "engine/core/file_read.h"
#include "engine/core/log.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/missing_asset.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

using nlohmann::json;

// A key that BuildNode reads must be listed here or be a registered node block, or files using it
// draw an unknown-key warning.
constexpr const char* kNodeKeys[] = {"name",       "tag",       "layer",      "active",
                                     "persistent", "transform", "components", "children"};

bool IsNodeKey(std::string_view key) {
  for (const char* k : kNodeKeys)
    if (key == k) return true;
  return Components().FindNodeBlock(key) != nullptr;
}

// Builds node trees while the scene's lifecycle is held, reporting problems against a source
// (a game path, or "<json>" for a tree given in code).
class TreeBuilder {
 public:
  TreeBuilder(Scene& scene, std::string source) : scene_(scene), source_(std::move(source)), assets_(scene.Assets()) {}

  Node* Build(const json& tree, Node* parent, std::string_view rootName) {
    if (!tree.is_object()) {
      Error("", std::string("a node must be a JSON object, not ") + tree.type_name());
      return MakeMissing(scene_, parent, source_);
    }
    return BuildNode(tree, parent, rootName, "");
  }

  // Static, as InstantiateTemplate needs it when there is no tree to build from. The path is set
  // before Attach, so it is there for hooks that run on attaching.
  static Node* MakeMissing(Scene& scene, Node* parent, const std::string& path) {
    Node* node = scene.CreateNode("Missing: " + path, parent);
    auto marker = std::make_unique<MissingAsset>();
    marker->path = path;
    node->Attach(std::move(marker));
    return node;
  }

 private:
  // The name is settled first because messages about the rest of the node quote its path: below
  // "Car", a child "Wheel" is reported as "Car/Wheel". The node joins its parent at once, and an
  // error further down costs only the value concerned.
  Node* BuildNode(const json& j, Node* parent, std::string_view defaultName, const std::string& parentPath) {
    std::string name(defaultName);
    if (auto it = j.find("name"); it != j.end() && !Read(*it, name, parentPath, "name")) name = defaultName;
    Node* node = scene_.CreateNode(name, parent);
    const std::string at = parentPath.empty() ? name : parentPath + "/" + name;

    if (auto it = j.find("tag"); it != j.end()) {
      std::string tag;
      if (Read(*it, tag, at, "tag")) node->SetTag(std::move(tag));
    }
    if (auto it = j.find("layer"); it != j.end()) {
      int layer = 0;
      if (Read(*it, layer, at, "layer")) {
        if (layer >= 0 && layer <= 31)
          node->SetLayer(layer);
        else
          Error(at, "layer " + std::to_string(layer) + " outside 0..31");
      }
    }
    if (auto it = j.find("active"); it != j.end()) {
      bool active = true;
      if (Read(*it, active, at, "active")) node->SetActive(active);
    }
    if (auto it = j.find("persistent"); it != j.end()) {
      bool persistent = false;
      if (Read(*it, persistent, at, "persistent")) node->SetPersistent(persistent);
    }
    if (auto it = j.find("transform"); it != j.end()) ReadTransform(*it, *node, at);
    for (const NodeBlock& block : Components().NodeBlocks())
      if (auto it = j.find(block.key); it != j.end()) {
        std::string error;
        if (!block.read(*node, *it, error)) Error(at, "'" + block.key + "': " + error);
      }
    if (auto it = j.find("components"); it != j.end()) {
      if (it->is_array())
        for (size_t i = 0; i < it->size(); ++i) AddComponent((*it)[i], *node, at, i);
      else
        Error(at, "'components' must be an array");
    }
    if (auto it = j.find("children"); it != j.end()) {
      if (it->is_array()) {
        // A skipped entry leaves no gap: if the second of three children is not an object, the
        // third ends up at child index 1, which matters to code that looks children up by index.
        for (const json& child : *it) {
          if (child.is_object())
            BuildNode(child, node, "Node", at);
          else
            Error(at, std::string("a child must be a JSON object, not ") + child.type_name() + "; skipped");
        }
      } else {
        Error(at, "'children' must be an array");
      }
    }
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!IsNodeKey(it.key())) Warning(at, "unknown key '" + Excerpt(it.key(), 40) + "' ignored");
    return node;
  }

  void ReadTransform(const json& j, Node& node, const std::string& at) {
    if (!j.is_object()) {
      Error(at, "'transform' must be an object");
      return;
    }
    Transform& t = node.GetTransform();
    for (auto it = j.begin(); it != j.end(); ++it) {
      Vec3 v(0.0f);
      const std::string& key = it.key();
      if (key != "position" && key != "rotation" && key != "scale") {
        Warning(at, "unknown transform key '" + Excerpt(key, 40) + "' ignored");
        continue;
      }
      // A failed read skips the setter, so that part keeps the new node's own value while the
      // other keys still apply.
      if (!Read(it.value(), v, at, "transform." + key)) continue;
      if (key == "position") t.SetLocalPosition(v);
      if (key == "rotation") t.SetLocalEulerAngles(v);
      if (key == "scale") t.SetLocalScale(v);
    }
  }

  // An early return drops only this component, and the node is still built. Fields are read after
  // Attach, so the component already has its node when they are set, while its Awake still waits
  // for the hold to end.
  void AddComponent(const json& j, Node& node, const std::string& at, size_t index) {
    const std::string where = "components[" + std::to_string(index) + "]";
    if (!j.is_object()) {
      Error(at, where + " must be an object; skipped");
      return;
    }
    const auto typeIt = j.find("type");
    if (typeIt == j.end() || !typeIt->is_string()) {
      Error(at, where + " has no \"type\" string; skipped");
      return;
    }
    const std::string typeName = typeIt->get<std::string>();
    const ComponentType* type = Components().Find(typeName);
    if (!type) {
      Error(at, "unknown component type '" + Excerpt(typeName, 40) + "'; skipped");
      return;
    }
    std::unique_ptr<Component> component = type->create();
    // Before Attach: SetEnabled on an attached component runs hooks even while the lifecycle is held.
    if (auto it = j.find("enabled"); it != j.end()) {
      bool enabled = true;
      if (Read(*it, enabled, at, typeName + ".enabled")) component->SetEnabled(enabled);
    }
    Component& c = *node.Attach(std::move(component));
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      if (key == "type" || key == "enabled") continue;
      const ComponentField* field = type->FindField(key);
      if (!field) {
        Warning(at, typeName + " has no field '" + Excerpt(key, 40) + "'; ignored");
        continue;
      }
      std::string error;
      if (!field->read(c, it.value(), error)) Error(at, typeName + "." + key + ": " + error + "; default kept");
    }
  }

  template <class T>
  bool Read(const json& j, T& out, const std::string& at, const std::string& what) {
    std::string error;
    if (JsonRead(j, out, error)) return true;
    Error(at, "'" + what + "': " + error);
    return false;
  }

  // For source "Car/9x2" and node path "Car/Wheel" the prefix is "Car/9x2: node 'Car/Wheel': "; a
  // problem met before the root has a name gets the source alone.
  std::string Where(const std::string& at) const {
    // Node names come from the file: a long one is cut, so one message stays one short line.
    return at.empty() ? source_ + ": " : source_ + ": node '" + Excerpt(at, 120) + "': ";
  }
  void Error(const std::string& at, const std::string& message) {
    if (assets_)
      assets_->ReportError("template", Where(at) + message);
    else
      LogError("template", Where(at) + message);
  }
  void Warning(const std::string& at, const std::string& message) {
    if (assets_)
      assets_->ReportWarning("template", Where(at) + message);
    else
      LogWarning("template", Where(at) + message);
  }

  Scene& scene_;
  std::string source_;
  AssetDatabase* assets_ = nullptr;
};

// Builds one or more trees with the lifecycle held, then wakes them in order.
class HeldBuild {
 public:
  explicit HeldBuild(Scene& scene) : scene_(scene) { scene_.HoldLifecycle(); }
  // Releases the hold on an early exit or exception too; after an explicit Wake it does nothing.
  ~HeldBuild() { Wake(); }
  HeldBuild(const HeldBuild&) = delete;
  HeldBuild& operator=(const HeldBuild&) = delete;

  // Kept as a Ref, not a raw pointer, because hooks of a tree woken earlier may do away with a
  // later one.
  void Add(Node* node) { built_.emplace_back(node); }
  void Wake() {
    if (released_) return;
    released_ = true;
    // Its own hold goes first, so the test below sees only enclosing ones. Alone, the count goes
    // from 1 to 0 and the trees wake here; inside another build it goes from 2 to 1 and nothing
    // wakes yet.
    scene_.ReleaseLifecycle();
    // An enclosing hold wakes its own tree, and ours with it when ours is inside.
    if (scene_.LifecycleHeld()) return;
    for (const Ref<Node>& ref : built_)
      if (Node* node = ref.Get(); node && !node->IsDestroyPending()) scene_.WakeTree(*node);
  }

 private:
  Scene& scene_;
  std::vector<Ref<Node>> built_;
  bool released_ = false;
};

// parent must belong to scene, which only the assert checks. Without an enclosing hold, a tree
// that is active in the hierarchy has been through its waking before this returns.
Node* InstantiateFrom(Scene& scene, const json& tree, Node* parent, std::string source, std::string_view rootName) {
  assert((!parent || &parent->GetScene() == &scene) && "the parent belongs to another scene");
  HeldBuild build(scene);
  Node* node = TreeBuilder(scene, std::move(source)).Build(tree, parent, rootName);
  build.Add(node);
  build.Wake();
  return node;
}

json EulerJson(Vec3 degrees) {
  json out = json::array();
  for (int i = 0; i < 3; ++i) {
    // Rounds to thousandths: 359.9996 becomes 360 and then 0, and -0.0001 becomes -0 and then 0. A
    // rotation that is nothing but float noise thus equals [0, 0, 0], and Write leaves it out.
    double d = std::round(static_cast<double>(degrees[i]) * 1000.0) / 1000.0;
    if (d >= 360.0) d -= 360.0;
    d += 0.0;  // -0 reads as 0 in the file
    out.push_back(JsonNumber(static_cast<float>(d)));
  }
  return out;
}

class TreeWriter {
 public:
  // The tests repeat the defaults a new node starts with, such as "Untagged", layer 0 and active.
  // If a default in Node changes, it must change here too, or omitted values would read back
  // differently.
  json Write(const Node& node) {
    json out = json::object();
    out["name"] = node.Name();
    if (node.Tag() != "Untagged") out["tag"] = node.Tag();
    if (node.Layer() != 0) out["layer"] = node.Layer();
    if (!node.ActiveSelf()) out["active"] = false;
    if (node.Persistent()) out["persistent"] = true;

    const Transform& t = node.GetTransform();
    json transform = json::object();
    if (t.LocalPosition() != Vec3(0.0f)) transform["position"] = JsonWrite(t.LocalPosition());
    if (json rotation = EulerJson(t.LocalEulerAngles()); rotation != json::array({0, 0, 0}))
      transform["rotation"] = std::move(rotation);
    if (t.LocalScale() != Vec3(1.0f)) transform["scale"] = JsonWrite(t.LocalScale());
    if (!transform.empty()) out["transform"] = std::move(transform);

    for (const NodeBlock& block : Components().NodeBlocks())
      if (block.write)
        if (auto value = block.write(node)) out[block.key] = std::move(*value);

    json components = json::array();
    for (const auto& c : node.Components()) {
      if (c->IsDestroyPending()) continue;
      const ComponentType* type = Components().FindFor(*c);
      // A component whose type isn't registered has no name to write, so it is left out silently.
      if (!type) continue;
      json entry = json::object();
      entry["type"] = type->name;
      if (!c->Enabled()) entry["enabled"] = false;
      const json& defaults = DefaultsOf(*type);
      for (const ComponentField& field : type->fields) {
        json value = field.write(*c);
        const auto d = defaults.find(field.name);
        // Compared as JSON, so a field is left out when it would be written just as a fresh
        // component's is.
        if (d == defaults.end() || *d != value) entry[field.name] = std::move(value);
      }
      components.push_back(std::move(entry));
    }
    if (!components.empty()) out["components"] = std::move(components);

    json children = json::array();
    for (const auto& child : node.Children())
      if (!child->IsDestroyPending()) children.push_back(Write(*child));
    if (!children.empty()) out["children"] = std::move(children);
    return out;
  }

 private:
  // The fields of a freshly made component: what reading a template without them leaves.
  const json& DefaultsOf(const ComponentType& type) {
    // Filled once per type and writer. std::map keeps its elements in place, so the returned
    // reference stays valid as more types are added.
    auto [it, inserted] = defaults_.try_emplace(&type, json::object());
    if (inserted) {
      // Never attached, so field writers must work on a component without a node.
      const std::unique_ptr<Component> fresh = type.create();
      for (const ComponentField& field : type.fields) it->second[field.name] = field.write(*fresh);
    }
    return it->second;
  }

  std::map<const ComponentType*, json> defaults_;
};

}  // namespace

Node* Instantiate(Scene& scene, const json& tree, Node* parent) {
  return InstantiateFrom(scene, tree, parent, "<json>", "Node");
}

Node* InstantiateTemplate(Scene& scene, std::string_view templatePath, Node* parent) {
  if (!scene.Assets())
    LogError("template", "'" + std::string(templatePath) + "': this scene has no assets to load from");
  // The shared pointer keeps the JSON alive through the build, including any hooks that run during
  // it.
  const std::shared_ptr<const json> tree = scene.Assets() ? scene.Assets()->LoadTemplate(templatePath) : nullptr;
  if (!tree) {
    HeldBuild build(scene);
    Node* node = TreeBuilder::MakeMissing(scene, parent, std::string(templatePath));
    build.Add(node);
    build.Wake();
    return node;
  }
  return InstantiateFrom(scene, *tree, parent, std::string(templatePath), GamePathLeaf(templatePath));
}

json Serialize(const Node& node) { return TreeWriter().Write(node); }

// Whatever makes this return false is checked before the tree is touched, so false means the
// current scene is intact. FlushDestroys frees nodes at once, so call this between frame phases:
// RunStartsAndUpdates goes on using a component after its Update returns.
bool LoadSceneFile(Scene& scene, std::string_view path) {
  if (!scene.Assets()) {
    LogError("scene", "scene '" + std::string(path) + "' not loaded: this scene has no assets to load from");
    return false;
  }
  AssetDatabase& assets = *scene.Assets();
  const std::shared_ptr<const json> file = assets.LoadJson(path, AssetKind::Json);
  if (!file) {
    LogError("scene", "scene '" + std::string(path) + "' not loaded; the current scene stays");
    return false;
  }
  // end() only gives nodes a value when the file is not an object; is_object is tested first
  // below, so that value is never looked at.
  const auto nodes = file->is_object() ? file->find("nodes") : file->end();
  if (!file->is_object() || nodes == file->end() || !nodes->is_array()) {
    assets.ReportError("scene", std::string(path) + ": a scene file is {\"nodes\": [...]}; the current scene stays");
    return false;
  }
  for (auto it = file->begin(); it != file->end(); ++it)
    if (it.key() != "nodes")
      assets.ReportWarning("scene", std::string(path) + ": unknown key '" + Excerpt(it.key(), 40) + "' ignored");

  scene.DestroyNonPersistentRoots();
  // Frees the old roots now rather than at the end of the frame, so the new nodes' look-ups don't
  // meet them.
  scene.FlushDestroys();
  // Taken before building, so a persistent root built from this file doesn't block a later one of
  // the same name in it.
  std::vector<std::string> survivors;
  for (Node* root : scene.Roots())
    if (root->Persistent()) survivors.push_back(root->Name());

  HeldBuild build(scene);
  TreeBuilder builder(scene, std::string(path));
  for (const json& tree : *nodes) {
    if (tree.is_object()) {
      const auto persistent = tree.find("persistent");
      const auto name = tree.find("name");
      // A persistent root from an earlier load is still in the scene, so building it again would
      // add another copy each time the file loads.
      if (persistent != tree.end() && *persistent == true && name != tree.end() && name->is_string() &&
          std::find(survivors.begin(), survivors.end(), name->get<std::string>()) != survivors.end()) {
        LogInfo("scene",
                std::string(path) + ": persistent '" + Excerpt(name->get<std::string>()) + "' already present, kept");
        continue;
      }
    }
    build.Add(builder.Build(tree, nullptr, "Node"));
  }
  // One hold spans all the roots, so an Awake in the first can already find nodes of the last.
  build.Wake();
  return true;
}

}  // namespace engine
