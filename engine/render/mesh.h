#pragma once
// Triangle meshes on the CPU side: flat-shaded vertices (each face has its own vertices, so its
// normal is the face's), sub-meshes that keep a model's own colours, and bounds. The renderer
// uploads a mesh to the GPU the first time it draws it, keyed by Id().
//
// Winding: the engine's world is left-handed and is shown without a mirror, so a face seen from
// its front runs counter-clockwise on screen. Written with the usual cross product, a front
// face's cross(b - a, c - a) points into the object; FaceNormal() accounts for that.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

/// One vertex: position and normal in mesh space, texture coordinates, a colour that multiplies
/// the material colour (white unless a model paints its parts).
struct MeshVertex {
  Vec3 position{0.0f};
  Vec3 normal{0.0f, 1.0f, 0.0f};
  Vec2 uv{0.0f};
  uint8_t color[4] = {255, 255, 255, 255};
};

/// An axis-aligned box; empty until a point is added.
struct Bounds {
  Vec3 min{1e30f};
  Vec3 max{-1e30f};
  bool Empty() const { return min.x > max.x; }
  void Add(Vec3 p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  Vec3 Center() const { return (min + max) * 0.5f; }
  Vec3 Size() const { return Empty() ? Vec3(0.0f) : max - min; }
  /// The bounds of this box after a transform (the box of its eight transformed corners).
  Bounds Transformed(const Mat4& m) const;
};

/// A run of triangles that came from one material of a model.
struct SubMesh {
  int firstVertex = 0;  ///< index into the vertex list
  int vertexCount = 0;  ///< a multiple of 3
  std::string material; ///< the model's material name, for messages and tools
};

class Mesh {
 public:
  Mesh();
  Mesh(Mesh&&) = default;
  Mesh& operator=(Mesh&&) = default;
  /// Not copyable: the id names one mesh's contents.
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  /// A process-wide number that no other mesh ever gets; the GPU copy is found by it.
  uint64_t Id() const { return id_; }
  /// Non-indexed triangle list: every three vertices make one face.
  const std::vector<MeshVertex>& Vertices() const { return vertices_; }
  const std::vector<SubMesh>& SubMeshes() const { return subMeshes_; }
  const Bounds& LocalBounds() const { return bounds_; }
  int VertexCount() const { return static_cast<int>(vertices_.size()); }
  int TriangleCount() const { return VertexCount() / 3; }

  /// Adds one flat face; the normal comes from the winding (see above).
  void AddTriangle(Vec3 a, Vec3 b, Vec3 c, Vec2 uvA = Vec2(0.0f), Vec2 uvB = Vec2(0.0f), Vec2 uvC = Vec2(0.0f));
  /// Adds a flat quad a-b-c-d (counter-clockwise seen from its front) as two triangles.
  void AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 uvA, Vec2 uvB, Vec2 uvC, Vec2 uvD);
  /// Adds a vertex as it is (loaders that bring their own normals and colours).
  void AddVertex(const MeshVertex& v);
  /// Closes the current sub-mesh: the vertices added since the last one become a sub-mesh.
  void EndSubMesh(std::string material = {});
  /// Paints the vertices added since the last sub-mesh ended.
  void PaintOpenVertices(Rgba color);

  /// The front-facing normal of a triangle wound as this engine expects.
  static Vec3 FaceNormal(Vec3 a, Vec3 b, Vec3 c);

 private:
  uint64_t id_ = 0;
  std::vector<MeshVertex> vertices_;
  std::vector<SubMesh> subMeshes_;
  Bounds bounds_;
  int openStart_ = 0;
};

}  // namespace engine
