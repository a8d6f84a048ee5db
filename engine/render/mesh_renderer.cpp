/*
 * Turns a node's mesh fields into a shared mesh, its material slots and a world box. Queries about
 * the mesh pass through Resolve(), which compares the fields with those of the last lookup and
 * goes to the mesh library only when they differ. Enabling the component just puts it in the
 * engine's draw list; the mesh is looked up on first demand.
 */
#include "engine/render/mesh_renderer.h"

#include <algorithm>

#include "engine/assets/asset_database.h"
#include "engine/render/mesh_library.h"
#include "engine/runtime/draw_lists.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine {

void MeshRenderer::OnEnable() {
  // A scene built without an engine (tools, tree-only tests) has nothing to draw it.
  if (GetNode().GetScene().HasEngine()) GetEngine().Drawn().meshes.Add(this, listed_);
}

void MeshRenderer::OnDisable() { listed_.Leave(); }

Material& MeshRenderer::GetMaterial(int slot) {
  if (slot <= 0) return material;
  // Growing the list can move it, so a reference to slot 1 may dangle once slot 3 is first asked
  // for. Slots skipped on the way get default materials.
  if (static_cast<int>(moreMaterials_.size()) < slot) moreMaterials_.resize(static_cast<size_t>(slot));
  return moreMaterials_[static_cast<size_t>(slot - 1)];
}

const Material& MeshRenderer::GetMaterial(int slot) const {
  static const Material plain;
  if (slot <= 0) return material;
  // A const caller can't add slots, so one past the end reads as a shared default material.
  if (static_cast<int>(moreMaterials_.size()) < slot) return plain;
  return moreMaterials_[static_cast<size_t>(slot - 1)];
}

int MeshRenderer::MaterialCount() const {
  const Mesh* m = GetMesh();
  const int subMeshes = m ? static_cast<int>(m->SubMeshes().size()) : 1;
  return std::max({1, subMeshes, 1 + static_cast<int>(moreMaterials_.size())});
}

void MeshRenderer::Resolve() const {
  PrimitiveParams params;
  params.shape = mesh.empty() ? PrimitiveFromName(primitive) : PrimitiveShape::None;
  if (params.shape != PrimitiveShape::None) {
    params.size = size;
    // Bevel counts only for a rounded box, so editing it on another shape does not force a new
    // lookup.
    params.bevel = params.shape == PrimitiveShape::RoundedBox ? bevel : 0.0f;
    params.segments = segments;
  }
  // resolved_ covers the first call, when the initial keys could already match fields that name no
  // known shape.
  if (resolved_ && resolvedMesh_ == mesh && resolvedParams_ == params) return;
  resolved_ = true;
  resolvedMesh_ = mesh;
  resolvedParams_ = params;
  missing_ = false;
  mesh_.reset();
  if (!mesh.empty()) {
    mesh_ = MeshLibrary::Model(GetEngine().Assets(), mesh);
    missing_ = mesh_ == nullptr;
  } else if (params.shape != PrimitiveShape::None) {
    mesh_ = MeshLibrary::Primitive(params);
  } else if (!primitive.empty()) {
    missing_ = true;
    GetEngine().Assets().ReportError("render", "unknown primitive '" + primitive + "' on '" + GetNode().Name() +
                                                   "' (box, roundedBox, cylinder, sphere, plane)");
  }
}

const Mesh* MeshRenderer::GetMesh() const {
  Resolve();
  return mesh_.get();
}

bool MeshRenderer::IsMeshMissing() const {
  Resolve();
  return missing_;
}

Bounds MeshRenderer::WorldBounds() const {
  const Mesh* m = GetMesh();
  Bounds local;
  if (m) {
    local = m->LocalBounds();
  } else if (missing_) {
    local = MeshLibrary::MissingBox()->LocalBounds();
  }
  return local.Transformed(GetTransform().LocalToWorld());
}

}  // namespace engine
