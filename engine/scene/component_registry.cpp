/*
 * Stores component types and node blocks in registration order and finds them by linear search, by
 * name, key or dynamic class. Adding under a known name or key overwrites the entry in place, so
 * names and keys stay unique and a lookup has at most one match.
 */
#include "engine/scene/component_registry.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

const ComponentField* ComponentType::FindField(std::string_view fieldName) const {
  for (const ComponentField& field : fields)
    if (field.name == fieldName) return &field;
  return nullptr;
}

ComponentType& ComponentRegistry::Add(std::string name, std::type_index type, std::unique_ptr<Component> (*create)()) {
  for (auto& existing : types_)
    if (existing->name == name) {
      if (existing->type != type) LogWarning("registry", "component type '" + name + "' registered for another class");
      // The entry object is kept, so pointers to it stay valid. Its fields are cleared because the
      // caller's Field chain declares them afresh and would otherwise double them.
      existing->type = type;
      existing->create = create;
      existing->fields.clear();
      return *existing;
    }
  auto entry = std::make_unique<ComponentType>();
  entry->name = std::move(name);
  entry->type = type;
  entry->create = create;
  types_.push_back(std::move(entry));
  return *types_.back();
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  for (const auto& type : types_)
    if (type->name == name) return type.get();
  return nullptr;
}

const ComponentType* ComponentRegistry::FindFor(const Component& component) const {
  // Matches the exact class: an unregistered class derived from a registered one gives null, not
  // its base's entry.
  const std::type_index dynamicType = typeid(component);
  for (const auto& type : types_)
    if (type->type == dynamicType) return type.get();
  return nullptr;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
  const ComponentType* type = Find(name);
  return type ? type->create() : nullptr;
}

std::vector<std::string> ComponentRegistry::TypeNames() const {
  std::vector<std::string> names;
  for (const auto& type : types_) names.push_back(type->name);
  std::sort(names.begin(), names.end());
  return names;
}

void ComponentRegistry::RegisterNodeBlock(NodeBlock block) {
  for (NodeBlock& existing : blocks_)
    if (existing.key == block.key) {
      existing = std::move(block);
      return;
    }
  // Blocks are held by value, so adding a new key can move them and invalidate pointers from
  // FindNodeBlock.
  blocks_.push_back(std::move(block));
}

const NodeBlock* ComponentRegistry::FindNodeBlock(std::string_view key) const {
  for (const NodeBlock& block : blocks_)
    if (block.key == key) return &block;
  return nullptr;
}

ComponentRegistry& Components() {
  // Built on first use, so it is ready even for calls made during static initialization.
  static ComponentRegistry registry;
  return registry;
}

}  // namespace engine
