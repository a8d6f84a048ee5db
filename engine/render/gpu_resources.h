#pragma once
// The GPU copies of meshes and pictures, made the first time they are drawn and kept for the
// renderer's life (content is small and cached the same way on the CPU side). Needs a current GL
// context; the destructor frees everything it made.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/mesh.h"

namespace engine {

class AssetDatabase;
class Image;

/// Uploads RGBA8 pixels (rows bottom to top) into the bound 2D texture with its whole mipmap
/// chain, each level box-filtered from the one above on the CPU.
void UploadWithMipmaps(int width, int height, const std::vector<std::uint8_t>& pixels);

/// A mesh in a vertex array object.
struct GpuMesh {
  unsigned vao = 0;
  unsigned vbo = 0;
  int vertexCount = 0;
};

class GpuResources {
 public:
  GpuResources() = default;
  ~GpuResources();
  GpuResources(const GpuResources&) = delete;
  GpuResources& operator=(const GpuResources&) = delete;

  /// The uploaded copy of a mesh (uploaded now if new).
  const GpuMesh& MeshOf(const Mesh& mesh);
  /// The texture for a game path, or 0 when the picture is missing (reported by the database).
  /// Re-uploaded when the database reloads the picture.
  unsigned TextureOf(AssetDatabase& assets, const std::string& path);
  /// A 1x1 white texture, bound where a material has none.
  unsigned WhiteTexture();

  int MeshCount() const { return static_cast<int>(meshes_.size()); }
  int TextureCount() const { return static_cast<int>(textures_.size()); }

 private:
  struct GpuTexture {
    std::weak_ptr<const Image> source;
    unsigned id = 0;
  };
  std::unordered_map<uint64_t, GpuMesh> meshes_;
  std::unordered_map<std::string, GpuTexture> textures_;
  unsigned white_ = 0;
};

}  // namespace engine
