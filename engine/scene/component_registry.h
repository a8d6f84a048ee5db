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
// by RegisterEngineComponents() (engine/runtime/engine_components.h; the Engine constructor calls
// it), the media library's by RegisterMediaComponents(), the game's by the game.

#include <cstddef>
#include <cstring>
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

/// A field's reader or writer: one plain function per component class and field type, and the
/// member (or accessor) it reaches, kept by value. Unlike a std::function per field this costs no
/// code, vtable or type name per declaration (the web build's download counts every one).
template <class Signature>
class FieldAccess;
template <class R, class... Args>
class FieldAccess<R(Args...)> {
 public:
  /// Room for what a field reaches: a data member pointer, a member function pointer or a
  /// lambda without captures.
  static constexpr size_t kSlot = 2 * sizeof(void*) + sizeof(ptrdiff_t);
  using Function = R (*)(const unsigned char* slot, Args...);

  FieldAccess() = default;
  template <class Slot>
  FieldAccess(Function function, const Slot& slot) : function_(function) {
    static_assert(std::is_trivially_copyable_v<Slot> && sizeof(Slot) <= kSlot, "a member, accessor or plain lambda");
    std::memcpy(slot_, &slot, sizeof(Slot));
  }
  R operator()(Args... args) const { return function_(slot_, std::forward<Args>(args)...); }
  explicit operator bool() const { return function_ != nullptr; }

  /// What the constructor kept, back as its type (for the functions behind a FieldAccess).
  template <class Slot>
  static Slot Get(const unsigned char* slot) {
    Slot out;
    std::memcpy(&out, slot, sizeof(Slot));
    return out;
  }

 private:
  Function function_ = nullptr;
  alignas(std::max_align_t) unsigned char slot_[kSlot] = {};
};

/// One declared field of a component type.
struct ComponentField {
  using Reader = FieldAccess<bool(Component&, const nlohmann::json&, std::string&)>;
  using Writer = FieldAccess<nlohmann::json(const Component&)>;
  std::string name;
  /// Sets the field from JSON; false with a reason (the last argument) when the value has the
  /// wrong shape.
  Reader read;
  /// The field's current value as JSON.
  Writer write;
};

/// A registered component type.
struct ComponentType {
  std::string name;
  std::type_index type = typeid(void);
  std::unique_ptr<Component> (*create)() = nullptr;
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
    type_.fields.push_back(ComponentField{std::move(name), ComponentField::Reader(&ReadMember<F B::*>, member),
                                          ComponentField::Writer(&WriteMember<F B::*>, member)});
    return *this;
  }

  /// A value behind accessors: getter() const returning F (or const F&), setter(F). Either is a
  /// member function pointer or a lambda without captures.
  template <class Getter, class Setter>
  ComponentRegistration& Property(std::string name, Getter getter, Setter setter) {
    using F = std::decay_t<std::invoke_result_t<Getter, const T&>>;
    static_assert(IsJsonValue<F>::value, "field types: bool, int, float, std::string, Vec2/3/4, Rgba or vectors of those");
    type_.fields.push_back(ComponentField{std::move(name), ComponentField::Reader(&ReadProperty<F, Setter>, setter),
                                          ComponentField::Writer(&WriteProperty<F, Getter>, getter)});
    return *this;
  }

 private:
  template <class Member>
  static bool ReadMember(const unsigned char* slot, Component& c, const nlohmann::json& j, std::string& error) {
    return JsonRead(j, static_cast<T&>(c).*ComponentField::Reader::Get<Member>(slot), error);
  }
  template <class Member>
  static nlohmann::json WriteMember(const unsigned char* slot, const Component& c) {
    return JsonWrite(static_cast<const T&>(c).*ComponentField::Writer::Get<Member>(slot));
  }
  template <class F, class Setter>
  static bool ReadProperty(const unsigned char* slot, Component& c, const nlohmann::json& j, std::string& error) {
    F value{};
    if (!JsonRead(j, value, error)) return false;
    std::invoke(ComponentField::Reader::Get<Setter>(slot), static_cast<T&>(c), std::move(value));
    return true;
  }
  template <class F, class Getter>
  static nlohmann::json WriteProperty(const unsigned char* slot, const Component& c) {
    return JsonWrite(F(std::invoke(ComponentField::Writer::Get<Getter>(slot), static_cast<const T&>(c))));
  }

  ComponentType& type_;
};

class ComponentRegistry {
  template <class T>
  static std::unique_ptr<Component> MakeComponent() {
    return std::make_unique<T>();
  }

 public:
  /// Registers T under name with no fields yet; registering a name again replaces its entry, so
  /// calling a registration function twice is harmless.
  template <class T>
  ComponentRegistration<T> Register(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    static_assert(std::is_default_constructible_v<T>, "templates create components without arguments");
    return ComponentRegistration<T>(Add(std::move(name), typeid(T), &MakeComponent<T>));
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
  ComponentType& Add(std::string name, std::type_index type, std::unique_ptr<Component> (*create)());

  // unique_ptr keeps references handed out by Register valid while more types are added.
  std::vector<std::unique_ptr<ComponentType>> types_;
  std::vector<NodeBlock> blocks_;
};

/// The process-wide registry.
ComponentRegistry& Components();

}  // namespace engine
