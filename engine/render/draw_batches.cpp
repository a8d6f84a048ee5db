/*
 * Sorts the frame's draw items, merges neighbours of equal state into instanced batches and
 * streams the per-instance values to one GPU buffer. A frame runs Clear, the filling of the three
 * lists, Prepare, and then BindInstances before a batch is drawn; Create must have made the buffer
 * before. Group appends all three lists to the shared staging_, casters first, and each batch
 * remembers where its instances start in it.
 */
#include "engine/render/draw_batches.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/gpu_resources.h"

namespace engine {

namespace {

bool SameState(const DrawItem& a, const DrawItem& b) {
  return a.gpu == b.gpu && a.first == b.first && a.count == b.count && a.texture == b.texture &&
         a.receiveShadows == b.receiveShadows && a.unlit == b.unlit;
}

// Compares the same fields as SameState, so equal items end up side by side and fall into one
// batch. A field added to one belongs in the other too. Meshes are ordered by their vertex array,
// which has to differ between meshes.
bool StateLess(const DrawItem& a, const DrawItem& b) {
  if (a.texture != b.texture) return a.texture < b.texture;
  if (a.gpu != b.gpu) return a.gpu->vao < b.gpu->vao;
  if (a.first != b.first) return a.first < b.first;
  if (a.count != b.count) return a.count < b.count;
  if (a.receiveShadows != b.receiveShadows) return a.receiveShadows < b.receiveShadows;
  return a.unlit < b.unlit;
}

}  // namespace

DrawBatches::~DrawBatches() {
  if (buffer_) glDeleteBuffers(1, &buffer_);
}

void DrawBatches::Create() {
  if (!buffer_) glGenBuffers(1, &buffer_);
}

void DrawBatches::Clear() {
  casters_.clear();
  opaque_.clear();
  transparent_.clear();
}

void DrawBatches::Group(std::vector<DrawItem>& items, std::vector<DrawBatch>& batches, bool byState) {
  batches.clear();
  if (byState) {
    std::sort(items.begin(), items.end(), StateLess);  // std::sort: no temporary buffer per frame
  } else {
    // Blending needs the farthest item first, so here only items that happen to be neighbours
    // merge.
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
  }
  for (size_t i = 0; i < items.size(); ++i) {
    const DrawItem& d = items[i];
    // batches is empty only for the first item, which keeps items[i - 1] in range.
    if (batches.empty() || !SameState(items[i - 1], d)) {
      batches.push_back({d.gpu, d.first, d.count, d.texture, d.receiveShadows, d.unlit,
                         static_cast<int>(staging_.size()), 0});
    }
    ++batches.back().instances;
    Instance in;
    std::memcpy(in.model, glm::value_ptr(d.model), sizeof in.model);
    // The inverse transpose keeps normals perpendicular to their surface under uneven scale.
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(d.model)));
    std::memcpy(in.normal, glm::value_ptr(normal), sizeof in.normal);
    std::memcpy(in.color, glm::value_ptr(d.color), sizeof in.color);
    std::memcpy(in.uv, glm::value_ptr(d.uvTransform), sizeof in.uv);
    staging_.push_back(in);
  }
}

namespace {
// FNV-1a over raw bytes: cheap, and any change of a placement changes it.
uint64_t Digest(uint64_t h, const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}
}  // namespace

void DrawBatches::Prepare() {
  staging_.clear();
  Group(casters_, casterBatches_, true);
  casterDigest_ = 14695981039346656037ull;
  for (const DrawBatch& b : casterBatches_) {
    const unsigned key[4] = {b.gpu->vao, static_cast<unsigned>(b.first), static_cast<unsigned>(b.count),
                             static_cast<unsigned>(b.instances)};
    casterDigest_ = Digest(casterDigest_, key, sizeof key);
  }
  // staging_ holds only the casters at this point, so the digest has to be finished before the
  // next Group call.
  for (size_t i = 0; i < staging_.size(); ++i) casterDigest_ = Digest(casterDigest_, staging_[i].model, sizeof staging_[i].model);
  Group(opaque_, opaqueBatches_, true);
  Group(transparent_, transparentBatches_, false);
  if (staging_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  if (staging_.size() > capacity_) {
    // Growing at least twofold keeps reallocations rare: from 100 instances, 120 give room for 200
    // and 500 for exactly 500.
    capacity_ = std::max(staging_.size(), capacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(Instance)), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(staging_.size() * sizeof(Instance)), staging_.data());
}

void DrawBatches::BindInstances(const DrawBatch& batch) const {
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const GLsizei stride = sizeof(Instance);
  // OpenGL ES 3.0 draws have no base instance, so the offset goes into the pointers: with 132
  // bytes per instance, a batch starting at 10 begins at byte 1320.
  const size_t base = static_cast<size_t>(batch.firstInstance) * sizeof(Instance);
  auto at = [base](size_t offset) { return reinterpret_cast<const void*>(base + offset); };
  for (int c = 0; c < 4; ++c)
    glVertexAttribPointer(static_cast<GLuint>(kInstanceAttributeFirst + c), 4, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(Instance, model) + sizeof(float) * 4 * static_cast<size_t>(c)));
  for (int c = 0; c < 3; ++c)
    glVertexAttribPointer(static_cast<GLuint>(kInstanceAttributeFirst + 4 + c), 3, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(Instance, normal) + sizeof(float) * 3 * static_cast<size_t>(c)));
  glVertexAttribPointer(static_cast<GLuint>(kInstanceAttributeFirst + 7), 4, GL_FLOAT, GL_FALSE, stride,
                        at(offsetof(Instance, color)));
  glVertexAttribPointer(static_cast<GLuint>(kInstanceAttributeFirst + 8), 4, GL_FLOAT, GL_FALSE, stride,
                        at(offsetof(Instance, uv)));
}

}  // namespace engine
