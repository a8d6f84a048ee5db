#include "engine/render/gpu_resources.h"

#include <GLES3/gl3.h>

#include <cstddef>

#include "engine/assets/asset_database.h"
#include "engine/assets/image.h"
#include "engine/render/draw_batches.h"

namespace engine {

static_assert(sizeof(MeshVertex) == 36, "the vertex layout below assumes a packed 36-byte vertex");

GpuResources::~GpuResources() {
  for (auto& [id, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
  }
  for (auto& [path, t] : textures_)
    if (t.id) glDeleteTextures(1, &t.id);
  if (white_) glDeleteTextures(1, &white_);
}

const GpuMesh& GpuResources::MeshOf(const Mesh& mesh) {
  auto it = meshes_.find(mesh.Id());
  if (it != meshes_.end()) return it->second;
  GpuMesh gpu;
  gpu.vertexCount = mesh.VertexCount();
  glGenVertexArrays(1, &gpu.vao);
  glGenBuffers(1, &gpu.vbo);
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Vertices().size() * sizeof(MeshVertex)),
               mesh.Vertices().data(), GL_STATIC_DRAW);
  const GLsizei stride = sizeof(MeshVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, color)));
  // Per-instance values: pointed at each batch's slice of the frame's instance buffer at draw time.
  for (int i = 0; i < kInstanceAttributeCount; ++i) {
    glEnableVertexAttribArray(static_cast<GLuint>(kInstanceAttributeFirst + i));
    glVertexAttribDivisor(static_cast<GLuint>(kInstanceAttributeFirst + i), 1);
  }
  glBindVertexArray(0);
  return meshes_.emplace(mesh.Id(), gpu).first->second;
}

unsigned GpuResources::TextureOf(AssetDatabase& assets, const std::string& path) {
  auto it = textures_.find(path);
  if (it != textures_.end() && !it->second.source.expired()) return it->second.id;
  std::shared_ptr<const Image> image = assets.LoadImage(path);
  GpuTexture& t = textures_[path];
  if (!image || !image->IsValid()) {
    // Remembered as missing until the database holds the picture again.
    t.source.reset();
    if (t.id) glDeleteTextures(1, &t.id);
    t.id = 0;
    return 0;
  }
  if (!t.id) glGenTextures(1, &t.id);
  t.source = image;
  glBindTexture(GL_TEXTURE_2D, t.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  // Image rows run bottom to top, as GL expects texture rows.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->Width(), image->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image->Pixels().data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return t.id;
}

unsigned GpuResources::WhiteTexture() {
  if (white_) return white_;
  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return white_;
}

}  // namespace engine
