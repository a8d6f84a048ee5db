/*
 * Grows one vertex list and widens the mesh's box with each vertex, so the bounds stay current
 * while a mesh is being built. Triangles and quads all end in AddVertex. PaintOpenVertices and
 * EndSubMesh both act on the open run from openStart_ to the end of the list, so a run must be
 * painted before it is closed.
 */
#include "engine/render/mesh.h"

#include <algorithm>

namespace engine {

namespace {
uint64_t nextMeshId = 1;

// Clamping first keeps the cast in range; the added half rounds to nearest, so 0.5 becomes 128.
uint8_t ToByte(float channel) { return static_cast<uint8_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

Bounds Bounds::Transformed(const Mat4& m) const {
  Bounds out;
  // An empty box holds huge inverted limits; transforming its corners would turn it into a huge
  // box that no longer counts as empty.
  if (Empty()) return out;
  for (int i = 0; i < 8; ++i) {
    // The three bits of i pick max or min per axis: i = 5 takes max.x, min.y, max.z.
    const Vec3 corner{(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z};
    out.Add(Vec3(m * Vec4(corner, 1.0f)));
  }
  return out;
}

Mesh::Mesh() : id_(nextMeshId++) {}

Vec3 Mesh::FaceNormal(Vec3 a, Vec3 b, Vec3 c) {
  // The operands are swapped to point outwards: a = (0,0,0), b = (1,0,0), c = (0,1,0) gives
  // (0,0,-1).
  const Vec3 n = glm::cross(c - a, b - a);
  const float length = glm::length(n);
  // A triangle without area has no direction, so it gets straight up instead of a division by
  // zero.
  return length > 0.0f ? n / length : Vec3(0.0f, 1.0f, 0.0f);
}

void Mesh::AddVertex(const MeshVertex& v) {
  vertices_.push_back(v);
  bounds_.Add(v.position);
}

void Mesh::AddTriangle(Vec3 a, Vec3 b, Vec3 c, Vec2 uvA, Vec2 uvB, Vec2 uvC) {
  const Vec3 n = FaceNormal(a, b, c);
  MeshVertex v;
  v.normal = n;
  v.position = a;
  v.uv = uvA;
  AddVertex(v);
  v.position = b;
  v.uv = uvB;
  AddVertex(v);
  v.position = c;
  v.uv = uvC;
  AddVertex(v);
}

void Mesh::AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 uvA, Vec2 uvB, Vec2 uvC, Vec2 uvD) {
  AddTriangle(a, b, c, uvA, uvB, uvC);
  AddTriangle(a, c, d, uvA, uvC, uvD);
}

void Mesh::EndSubMesh(std::string material) {
  const int count = VertexCount() - openStart_;
  // Closing twice in a row adds no empty sub-mesh.
  if (count <= 0) return;
  subMeshes_.push_back({openStart_, count, std::move(material)});
  openStart_ = VertexCount();
}

void Mesh::PaintOpenVertices(Rgba color) {
  const uint8_t c[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
  for (size_t i = static_cast<size_t>(openStart_); i < vertices_.size(); ++i) std::copy(c, c + 4, vertices_[i].color);
}

}  // namespace engine
