#pragma once
// The frame's draw lists, batched: pieces that share a mesh range, a texture and the shading
// flags become one instanced draw, whatever their placement and colour (those travel per
// instance). Every instance of the frame goes up to the GPU in one buffer upload. Needs a
// current GL context.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct GpuMesh;

/// Vertex attribute locations of the per-instance values (after the mesh's 0 - 3): the model
/// matrix's four columns, the normal matrix's three, the colour, the texture transform.
inline constexpr int kInstanceAttributeFirst = 4;
inline constexpr int kInstanceAttributeCount = 9;

/// One piece of a mesh to draw this frame.
struct DrawItem {
  const GpuMesh* gpu = nullptr;
  int first = 0;  ///< first vertex of the sub-mesh
  int count = 0;  ///< vertices
  unsigned texture = 0;  ///< 0: none
  bool receiveShadows = true;
  bool unlit = false;
  float depth = 0.0f;  ///< view-space distance, for back-to-front order
  Mat4 model{1.0f};
  Vec4 color{1.0f};
  Vec4 uvTransform{1.0f, 1.0f, 0.0f, 0.0f};  ///< scale xy, offset zw
};

/// A run of items drawn by one instanced call.
struct DrawBatch {
  const GpuMesh* gpu = nullptr;
  int first = 0;
  int count = 0;
  unsigned texture = 0;
  bool receiveShadows = true;
  bool unlit = false;
  int firstInstance = 0;
  int instances = 0;
};

class DrawBatches {
 public:
  DrawBatches() = default;
  ~DrawBatches();
  DrawBatches(const DrawBatches&) = delete;
  DrawBatches& operator=(const DrawBatches&) = delete;

  void Create();
  /// Empties the lists (their memory is kept for the next frame).
  void Clear();
  /// What the frame draws into the shadow map, opaque, and blended.
  std::vector<DrawItem>& Casters() { return casters_; }
  std::vector<DrawItem>& Opaque() { return opaque_; }
  std::vector<DrawItem>& Transparent() { return transparent_; }

  /// Orders the lists (opaque and casters by state, transparent back to front), groups them into
  /// batches and uploads every instance.
  void Prepare();
  const std::vector<DrawBatch>& CasterBatches() const { return casterBatches_; }
  const std::vector<DrawBatch>& OpaqueBatches() const { return opaqueBatches_; }
  const std::vector<DrawBatch>& TransparentBatches() const { return transparentBatches_; }

  /// A digest of everything the shadow map is drawn from (meshes, ranges, placements): equal
  /// digests on two frames mean the same shadow map.
  uint64_t CasterDigest() const { return casterDigest_; }

  /// Points the instance attributes of the bound vertex array at a batch's instances.
  void BindInstances(const DrawBatch& batch) const;

 private:
  struct Instance {
    float model[16];
    float normal[9];
    float color[4];
    float uv[4];
  };
  void Group(std::vector<DrawItem>& items, std::vector<DrawBatch>& batches, bool byState);

  uint64_t casterDigest_ = 0;
  unsigned buffer_ = 0;
  size_t capacity_ = 0;  // instances the GPU buffer holds
  std::vector<Instance> staging_;
  std::vector<DrawItem> casters_, opaque_, transparent_;
  std::vector<DrawBatch> casterBatches_, opaqueBatches_, transparentBatches_;
};

}  // namespace engine
