#include "engine/render/gpu_resources.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/image.h"
#include "engine/render/draw_batches.h"

namespace engine {

static_assert(sizeof(MeshVertex) == 36, "the vertex layout below assumes a packed 36-byte vertex");

namespace {

// The source texels each texel of a smaller row covers, with the share of each: a box filter
// with exact weights, so odd sizes lose nothing (3 texels to 1 weigh a third each).
struct Tap {
  int texel;
  float weight;
};
std::vector<std::vector<Tap>> BoxTaps(int from, int to) {
  std::vector<std::vector<Tap>> taps(static_cast<size_t>(to));
  const float scale = static_cast<float>(from) / static_cast<float>(to);
  for (int i = 0; i < to; ++i) {
    const float lo = static_cast<float>(i) * scale, hi = static_cast<float>(i + 1) * scale;
    for (int j = static_cast<int>(lo); j < from && static_cast<float>(j) < hi; ++j) {
      const float covered = std::min(hi, static_cast<float>(j + 1)) - std::max(lo, static_cast<float>(j));
      if (covered > 0.0f) taps[static_cast<size_t>(i)].push_back({j, covered / scale});
    }
  }
  return taps;
}

// The next mip level of RGBA8 pixels (w x h to nw x nh), filtered on the CPU: a GPU's own
// mipmap generation can cost a software GL a shader compile at the first texture of a scene.
std::vector<std::uint8_t> NextLevel(const std::vector<std::uint8_t>& pixels, int w, int h, int nw, int nh) {
  const auto across = BoxTaps(w, nw), down = BoxTaps(h, nh);
  auto at = [](int x, int y, int width) {
    return (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4u;
  };
  // Rows first (w to nw), then columns (h to nh).
  std::vector<float> rows(static_cast<size_t>(nw) * static_cast<size_t>(h) * 4u, 0.0f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < nw; ++x)
      for (const Tap& t : across[static_cast<size_t>(x)])
        for (size_t c = 0; c < 4; ++c) rows[at(x, y, nw) + c] += t.weight * pixels[at(t.texel, y, w) + c];
  std::vector<std::uint8_t> out(static_cast<size_t>(nw) * static_cast<size_t>(nh) * 4u);
  for (int y = 0; y < nh; ++y)
    for (int x = 0; x < nw; ++x)
      for (size_t c = 0; c < 4; ++c) {
        float v = 0.0f;
        for (const Tap& t : down[static_cast<size_t>(y)]) v += t.weight * rows[at(x, t.texel, nw) + c];
        out[at(x, y, nw) + c] = static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
      }
  return out;
}

}  // namespace

void UploadWithMipmaps(int width, int height, const std::vector<std::uint8_t>& pixels) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  std::vector<std::uint8_t> level = pixels;
  for (int i = 1; width > 1 || height > 1; ++i) {
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    level = NextLevel(level, width, height, w, h);
    glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
    width = w;
    height = h;
  }
}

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
  // Image rows run bottom to top, as GL expects texture rows.
  UploadWithMipmaps(image->Width(), image->Height(), image->Pixels());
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
