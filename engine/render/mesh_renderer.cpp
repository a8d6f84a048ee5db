/*
 * Turns the public fields of a renderer into a cached mesh when someone asks for it. GetMesh,
 * IsMeshMissing and WorldBounds all go through Resolve, which compares the fields with those of
 * the last resolve, so callers can change fields freely without a separate notice. Enabled
 * renderers are kept in one process-wide list, which a renderer leaves when it is disabled or
 * destroyed.
 */
#include "engine/render/mesh_renderer.h"

#include <algorithm>

#include "engine/assets/asset_database.h"
#include "engine/core/enabled_list.h"
#include "engine/render/mesh_library.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"

namespace engine {

namespace {
EnabledList<MeshRenderer>& Listed() {
  static EnabledList<MeshRenderer> list;
  return list;
}
}  // namespace

MeshRenderer::~MeshRenderer() { Listed().Remove(enabledSlot_); }

void MeshRenderer::OnEnable() { Listed().Add(this, enabledSlot_); }

void MeshRenderer::OnDisable() { Listed().Remove(enabledSlot_); }

const std::vector<MeshRenderer*>& MeshRenderer::Enabled() { return Listed().Items(); }

Material& MeshRenderer::GetMaterial(int slot) {
  if (slot <= 0) return material;
  // Asking for slot 3 makes slots 1 to 3, the new ones with default materials. Growing may move
  // the vector's storage, so references to slots above 0 taken earlier may no longer be valid.
  if (static_cast<int>(moreMaterials_.size()) < slot) moreMaterials_.resize(static_cast<size_t>(slot));
  return moreMaterials_[static_cast<size_t>(slot - 1)];
}

const Material& MeshRenderer::GetMaterial(int slot) const {
  // The const version cannot add slots, so slots not made yet all share this default material.
  static const Material plain;
  if (slot <= 0) return material;
  if (static_cast<int>(moreMaterials_.size()) < slot) return plain;
  return moreMaterials_[static_cast<size_t>(slot - 1)];
}

int MeshRenderer::MaterialCount() const {
  const Mesh* m = GetMesh();
  const int subMeshes = m ? static_cast<int>(m->SubMeshes().size()) : 1;
  // Slots made through GetMaterial count too: 2 sub-meshes with 3 extra materials give 4.
  return std::max({1, subMeshes, 1 + static_cast<int>(moreMaterials_.size())});
}

void MeshRenderer::Resolve() const {
  PrimitiveParams params;
  // With a model path set, the shape stays None, so edits to the primitive's fields do not cause a
  // new resolve.
  params.shape = mesh.empty() ? PrimitiveFromName(primitive) : PrimitiveShape::None;
  if (params.shape != PrimitiveShape::None) {
    params.size = size;
    // The bevel is zeroed for other shapes, so they compare equal and share one cached mesh
    // whatever their bevel field says.
    params.bevel = params.shape == PrimitiveShape::RoundedBox ? bevel : 0.0f;
    params.segments = segments;
  }
  // Failures are cached too, which keeps a missing model from being looked up and reported on
  // every call.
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
  // Stays empty when nothing is named, and Transformed keeps it empty.
  Bounds local;
  if (m) {
    local = m->LocalBounds();
  } else if (missing_) {
    local = MeshLibrary::MissingBox()->LocalBounds();
  }
  return local.Transformed(GetTransform().LocalToWorld());
}

}  // namespace engine
