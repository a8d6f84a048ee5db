/*
 * Hands out shared meshes from one static cache. Model fetches the bytes from the asset database
 * on every call and compares them with those its entry was built from, so a reload leads to a
 * rebuild while a known failure returns null without being parsed again. Callers share ownership
 * of what they get, so Clear only drops the cache's own hold.
 */
#include "engine/render/mesh_library.h"

#include <map>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/render/gltf_mesh.h"

namespace engine {

namespace {

struct ModelEntry {
  // Held weakly so that the cache does not keep file bytes in memory; once they are gone, the next
  // request builds the mesh again.
  std::weak_ptr<const AssetBytes> source;  // the bytes the mesh was built from
  std::shared_ptr<const Mesh> mesh;         // null: the bytes are not a usable model
};

struct Cache {
  std::map<std::string, ModelEntry, std::less<>> models;
  std::vector<std::pair<PrimitiveParams, std::shared_ptr<const Mesh>>> primitives;
};

Cache& GetCache() {
  static Cache cache;
  return cache;
}

}  // namespace

std::shared_ptr<const Mesh> MeshLibrary::Model(AssetDatabase& assets, std::string_view path) {
  std::shared_ptr<const AssetBytes> bytes = assets.LoadBytes(path, AssetKind::Model);
  if (!bytes) return nullptr;  // the database has reported it
  // The root is part of the key, so the same game path under two asset roots gets two entries.
  std::string key = assets.Root();
  key += '\n';
  key += path;
  ModelEntry& entry = GetCache().models[key];
  // This compares pointers, not contents. bytes is not null here, so a new entry, whose source
  // locks to null, cannot match.
  if (entry.source.lock() == bytes) return entry.mesh;

  // Recorded before parsing, so a failure is remembered as well and reported once per load.
  entry.source = bytes;
  entry.mesh.reset();
  Mesh mesh;
  std::string error;
  if (LoadGlbMesh(bytes->bytes, mesh, error)) {
    entry.mesh = std::make_shared<const Mesh>(std::move(mesh));
  } else {
    assets.ReportError("render", "model '" + std::string(path) + "' (" + bytes->file + "): " + error);
  }
  return entry.mesh;
}

std::shared_ptr<const Mesh> MeshLibrary::Primitive(const PrimitiveParams& params) {
  auto& primitives = GetCache().primitives;
  for (const auto& [p, mesh] : primitives)
    if (p == params) return mesh;
  auto mesh = std::make_shared<const Mesh>(MakePrimitive(params));
  primitives.emplace_back(params, mesh);
  return mesh;
}

std::shared_ptr<const Mesh> MeshLibrary::MissingBox() {
  // Kept outside the cache, so Clear does not touch it.
  static const std::shared_ptr<const Mesh> box = std::make_shared<const Mesh>(MakeBox(Vec3(1.0f)));
  return box;
}

void MeshLibrary::Clear() {
  GetCache().models.clear();
  GetCache().primitives.clear();
}

}  // namespace engine
