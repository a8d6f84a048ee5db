#pragma once
#include <string>
namespace engine {
/// Resolves game paths ("Car/2x2", "Level/7") to files under the asset root and caches loads.
class AssetDatabase {
 public:
  explicit AssetDatabase(std::string root) : root_(std::move(root)) {}
  const std::string& Root() const { return root_; }
 private:
  std::string root_;
};
}  // namespace engine
