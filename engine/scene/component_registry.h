#pragma once
// The component registry: component type names ("BoxCollider") mapped to a factory and to the
// fields a template may set. Templates, scene files and Serialize go through it.
//
//   Components().Register<BoxCollider>("BoxCollider")
//       .Field("center", &BoxCollider::center)
//       .Field("size", &BoxCollider::size)
//       .Field("isTrigger", &BoxCollider::isTrigger);
//
// Field types: bool, int, float, std::string, Vec2, Vec3, Vec4, Rgba and std::vector of those
// (JSON forms in engine/assets/json_convert.h). A field behind accessors is declared with
// Property(name, getter, setter). The registry is filled explicitly: the engine's own components
// by RegisterEngineComponents() (the Engine constructor calls it), the game's by the game.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/json_convert.h"
#include "engine/scene/component.h"

namespace engine {

class Node;

/// One declared field of a component type.
struct ComponentField {
  std::string name;
  /// Sets the field from JSON; false with a reason when the value has the wrong shape.
  std::function<bool(Component&, const nlohmann::json&, std::string& error)> read;
  /// The field's current value as JSON.
  std::function<nlohmann::json(const Component&)> write;
};

/// A registered component type.
struct ComponentType {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::vector<ComponentField> fields;
  /// The field declared under name, or null.
  const ComponentField* FindField(std::string_view fieldName) const;
};

/// A top-level block of a node in a template other than the built-in keys (the UI's "rect").
struct NodeBlock {
  std::string key;
  /// Applies the block to a node being built (before its components are added).
  std::function<bool(Node&, const nlohmann::json&, std::string& error)> read;
  /// The block for a node, or nullopt when the node has none to write.
  std::function<std::optional<nlohmann::json>(const Node&)> write;
};

class ComponentRegistry;

/// Returned by Register to declare fields in a chain.
template <class T>
class ComponentRegistration {
 public:
  explicit ComponentRegistration(ComponentType& type) : type_(type) {}

  /// A public data member, of T or of a base of T.
  template <class B, class F>
  ComponentRegistration& Field(std::string name, F B::*member) {
    static_assert(std::is_base_of_v<B, T>, "the member must belong to the registered type or a base");
    static_assert(IsJsonValue<F>::value, "field types: bool, int, float, std::string, Vec2/3/4, Rgba or vectors of those");
    type_.fields.push_back(ComponentField{
        std::move(name),
        [member](Component& c, const nlohmann::json& j, std::string& error) {
          return JsonRead(j, static_cast<T&>(c).*member, error);
        },
        [member](const Component& c) { return JsonWrite(static_cast<const T&>(c).*member); }});
    return *this;
  }

  /// A value behind accessors: getter() const returning F (or const F&), setter(F).
  template <class Getter, class Setter>
  ComponentRegistration& Property(std::string name, Getter getter, Setter setter) {
    using F = std::decay_t<std::invoke_result_t<Getter, const T&>>;
    static_assert(IsJsonValue<F>::value, "field types: bool, int, float, std::string, Vec2/3/4, Rgba or vectors of those");
    type_.fields.push_back(ComponentField{
        std::move(name),
        [setter](Component& c, const nlohmann::json& j, std::string& error) {
          F value{};
          if (!JsonRead(j, value, error)) return false;
          std::invoke(setter, static_cast<T&>(c), std::move(value));
          return true;
        },
        [getter](const Component& c) { return JsonWrite(F(std::invoke(getter, static_cast<const T&>(c)))); }});
    return *this;
  }

 private:
  ComponentType& type_;
};

class ComponentRegistry {
 public:
  /// Registers T under name with no fields yet; registering a name again replaces its entry, so
  /// calling a registration function twice is harmless.
  template <class T>
  ComponentRegistration<T> Register(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    static_assert(std::is_default_constructible_v<T>, "templates create components without arguments");
    return ComponentRegistration<T>(Add(std::move(name), typeid(T), [] { return std::make_unique<T>(); }));
  }

  /// The type registered under name, or null.
  const ComponentType* Find(std::string_view name) const;
  /// The registered type of a component's dynamic class, or null for an unregistered class.
  const ComponentType* FindFor(const Component& component) const;
  /// A new component of the named type, or null when the name is unknown.
  std::unique_ptr<Component> Create(std::string_view name) const;
  /// Every registered name, sorted.
  std::vector<std::string> TypeNames() const;

  /// Adds (or replaces) a top-level node block; the UI registers "rect" here.
  void RegisterNodeBlock(NodeBlock block);
  const std::vector<NodeBlock>& NodeBlocks() const { return blocks_; }
  const NodeBlock* FindNodeBlock(std::string_view key) const;

 private:
  ComponentType& Add(std::string name, std::type_index type, std::function<std::unique_ptr<Component>()> create);

  // unique_ptr keeps references handed out by Register valid while more types are added.
  std::vector<std::unique_ptr<ComponentType>> types_;
  std::vector<NodeBlock> blocks_;
};

/// The process-wide registry.
ComponentRegistry& Components();

/// Registers the engine's own components (Camera, BoxCollider, Rigidbody, MissingAsset,
/// AudioSource), once per process. Called by the Engine constructor; later calls do nothing.
void RegisterEngineComponents();

}  // namespace engine
