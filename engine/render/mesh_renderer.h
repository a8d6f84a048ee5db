#pragma once
// Draws a mesh at its node: a model by game path or a procedural primitive, with one material
// per sub-mesh. Holds no GPU state, so scenes with renderers also run headless.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/enabled_list.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/primitives.h"
#include "engine/scene/component.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  /// Game path of a .glb model ("Models/Car"); when set it wins over the primitive.
  std::string mesh;
  /// "box", "roundedBox", "cylinder", "sphere" or "plane"; used when mesh is empty. Empty draws
  /// nothing; an unknown name is reported and drawn as a missing asset.
  std::string primitive = "box";
  /// Primitive size in node units (a car body: 2 x 1 x 3).
  Vec3 size{1.0f};
  /// Rounded box corner radius, node units (typical 0.1 - 0.3).
  float bevel = 0.1f;
  /// Primitive facets; 0 for the shape's default.
  int segments = 0;
  /// The first material slot (sub-mesh 0); the others come from GetMaterial(i).
  Material material;
  /// Whether the mesh throws a shadow from the sun; transparent materials never do.
  bool castShadows = true;
  /// Whether shadows darken this mesh.
  bool receiveShadows = true;

  /// Joins and leaves its engine's list of enabled renderers (Engine::Drawn), which is drawn.
  void OnEnable() override;
  void OnDisable() override;

  /// The material of sub-mesh slot (0 = material); later slots are made on first use.
  Material& GetMaterial(int slot = 0);
  const Material& GetMaterial(int slot = 0) const;
  /// Slots in use: at least 1, and one per sub-mesh of the mesh.
  int MaterialCount() const;

  /// The mesh as the fields now name it, resolved and cached; null when the model is missing
  /// (the renderer then draws a magenta box) or nothing is named.
  const Mesh* GetMesh() const;
  /// True when the model's file is missing or unusable, or the primitive name is unknown.
  bool IsMeshMissing() const;
  /// The mesh's box in world space (the unit box when the mesh is missing).
  Bounds WorldBounds() const;

 private:
  void Resolve() const;

  EnabledList<MeshRenderer>::Place listed_;

  std::vector<Material> moreMaterials_;  // slots 1..n
  // What the cached mesh was resolved from; re-resolved when the fields differ.
  mutable std::string resolvedMesh_;
  mutable PrimitiveParams resolvedParams_{PrimitiveShape::None};
  mutable bool resolved_ = false;
  mutable bool missing_ = false;
  mutable std::shared_ptr<const Mesh> mesh_;
};

}  // namespace engine
