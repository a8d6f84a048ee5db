#pragma once
// The process-wide cache of meshes: models by game path (built once from the bytes the asset
// database holds, rebuilt when the database reloads them) and primitives by their parameters.
// CPU only; the renderer uploads what it draws.

#include <memory>
#include <string_view>

#include "engine/render/mesh.h"
#include "engine/render/primitives.h"

namespace engine {

class AssetDatabase;

class MeshLibrary {
 public:
  /// The model at a game path ("Models/Car"), or null when it is missing or unusable. A model
  /// that fails is reported once through the database ("[render] model 'X': reason") and the
  /// failure is remembered until the database reloads the file.
  static std::shared_ptr<const Mesh> Model(AssetDatabase& assets, std::string_view path);
  /// A primitive with these parameters, built on first use.
  static std::shared_ptr<const Mesh> Primitive(const PrimitiveParams& params);
  /// The unit box drawn where an asset is missing.
  static std::shared_ptr<const Mesh> MissingBox();
  /// Drops every cached mesh (tests; meshes still held elsewhere stay alive).
  static void Clear();
};

}  // namespace engine
