/*
 * Builds triangle meshes for boxes, rounded boxes, cylinders, spheres and planes, and translates
 * their names to the enum and back. MakePrimitive picks the builder and fills in a default segment
 * count. The solid builders compute points on a grid and pass their faces to the outward helpers,
 * which settle the winding and drop collapsed triangles, so corner order matters only around the
 * edge of a quad. The plane runs through the origin, where that test has no answer, and picks its
 * own winding. Each builder ends with EndSubMesh, so a mesh has one submesh.
 */
#include "engine/render/primitives.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace engine {

namespace {

constexpr float kTau = 6.28318530718f;

// Every primitive is convex around its centre, so "outward" is "away from the origin": the
// triangle is turned round when its winding says otherwise. Faces through the origin (none of
// ours) would be ambiguous.
void AddOutwardTriangle(Mesh& mesh, Vec3 a, Vec3 b, Vec3 c, Vec2 ua, Vec2 ub, Vec2 uc) {
  // The cross product's length is twice the triangle's area, so this limit is absolute and not
  // relative to the mesh: two legs of 0.00003 at a right angle give 9e-10 and are dropped as well.
  if (glm::length(glm::cross(b - a, c - a)) < 1e-9f) return;  // collapsed by rounding
  // a + b + c is three times the centroid; only the sign of the dot product counts, so the
  // division is left out.
  if (glm::dot(Mesh::FaceNormal(a, b, c), a + b + c) < 0.0f) {
    mesh.AddTriangle(a, c, b, ua, uc, ub);
  } else {
    mesh.AddTriangle(a, b, c, ua, ub, uc);
  }
}

// The corners must run around the edge, as the quad is split along a-c. Each half is oriented and
// checked by itself, so one can collapse while the other stays.
void AddOutwardQuad(Mesh& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 ua, Vec2 ub, Vec2 uc, Vec2 ud) {
  AddOutwardTriangle(mesh, a, b, c, ua, ub, uc);
  AddOutwardTriangle(mesh, a, c, d, ua, uc, ud);
}

// Axis frames of the six box faces: normal axis, then the two in-plane axes.
constexpr int kFaceAxes[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};

}  // namespace

// Matching is done on a lower-case copy, which is why "roundedBox" is compared as "roundedbox".
// "cube" is accepted too, but PrimitiveName turns the result back into "box".
PrimitiveShape PrimitiveFromName(std::string_view name) {
  std::string lower(name);
  // The parameter is unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower == "box" || lower == "cube") return PrimitiveShape::Box;
  if (lower == "roundedbox") return PrimitiveShape::RoundedBox;
  if (lower == "cylinder") return PrimitiveShape::Cylinder;
  if (lower == "sphere") return PrimitiveShape::Sphere;
  if (lower == "plane") return PrimitiveShape::Plane;
  return PrimitiveShape::None;
}

const char* PrimitiveName(PrimitiveShape shape) {
  switch (shape) {
    case PrimitiveShape::Box: return "box";
    case PrimitiveShape::RoundedBox: return "roundedBox";
    case PrimitiveShape::Cylinder: return "cylinder";
    case PrimitiveShape::Sphere: return "sphere";
    case PrimitiveShape::Plane: return "plane";
    case PrimitiveShape::None: break;
  }
  return "";
}

Mesh MakePrimitive(const PrimitiveParams& p) {
  // Zero or negative segments select the shape's default. Positive counts go through and are
  // clamped by the builder, so a cylinder asked for 1 gets 3 sides.
  switch (p.shape) {
    case PrimitiveShape::Box: return MakeBox(p.size);
    case PrimitiveShape::RoundedBox: return MakeRoundedBox(p.size, p.bevel, p.segments > 0 ? p.segments : 1);
    case PrimitiveShape::Cylinder: return MakeCylinder(p.size, p.segments > 0 ? p.segments : 16);
    case PrimitiveShape::Sphere: return MakeSphere(p.size, p.segments > 0 ? p.segments : 12);
    case PrimitiveShape::Plane: return MakePlane(p.size);
    case PrimitiveShape::None: break;
  }
  return Mesh();
}

// A zero radius leaves two grid coordinates per axis, so each face is a single quad.
Mesh MakeBox(Vec3 size) { return MakeRoundedBox(size, 0.0f, 1); }

Mesh MakeRoundedBox(Vec3 size, float radius, int segments) {
  Mesh mesh;
  const Vec3 half = glm::abs(size) * 0.5f;
  // Limiting the radius to the smallest half side keeps inner from going negative, which would
  // swap the bounds of the clamp in round. Size (4, 1, 2) with radius 0.8 gives r = 0.5 and inner
  // = (1.5, 0, 0.5).
  const float r = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
  const Vec3 inner = half - Vec3(r);
  const int s = r > 0.0f ? std::clamp(segments, 1, 16) : 0;

  // Grid coordinates along each axis: the bevel steps on both sides around one flat span.
  std::vector<float> coords[3];
  for (int axis = 0; axis < 3; ++axis) {
    if (s == 0) {
      coords[axis] = {-half[axis], half[axis]};
      continue;
    }
    // With half = 2, r = 0.5 and s = 2 the two loops give -2, -1.75, -1.5, 1.5, 1.75, 2. When r
    // equals half, the two middle values coincide and the quads between them are dropped as
    // collapsed.
    for (int k = 0; k <= s; ++k) coords[axis].push_back(-half[axis] + r * static_cast<float>(k) / static_cast<float>(s));
    for (int k = s; k >= 0; --k) coords[axis].push_back(half[axis] - r * static_cast<float>(k) / static_cast<float>(s));
  }
  // A point on the sharp box is pulled onto the rounded one: nearest point of the inner box plus
  // the radius along the way out.
  auto round = [&](Vec3 p) {
    const Vec3 core = glm::clamp(p, -inner, inner);
    const Vec3 out = p - core;
    const float length = glm::length(out);
    // With half = 1 and r = 0.5 the corner (1, 1, 1) has core (0.5, 0.5, 0.5) and moves to about
    // 0.789 on each axis. The length check covers r = 0, where p equals its core and the division
    // would be 0 / 0.
    return length > 1e-7f ? core + out * (r / length) : p;
  };

  for (const auto& axes : kFaceAxes) {
    const int n = axes[0], u = axes[1], v = axes[2];
    for (float side : {-1.0f, 1.0f}) {
      const std::vector<float>& cu = coords[u];
      const std::vector<float>& cv = coords[v];
      auto point = [&](size_t i, size_t j) {
        Vec3 p;
        p[n] = side * half[n];
        p[u] = cu[i];
        p[v] = cv[j];
        return round(p);
      };
      auto uv = [&](size_t i, size_t j) {
        // Taken from the grid before rounding, so a face still spans 0 to 1. The small addend
        // avoids 0 / 0 when the box has no extent along the axis.
        return Vec2((cu[i] + half[u]) / (2.0f * half[u] + 1e-9f), (cv[j] + half[v]) / (2.0f * half[v] + 1e-9f));
      };
      for (size_t i = 0; i + 1 < cu.size(); ++i)
        for (size_t j = 0; j + 1 < cv.size(); ++j)
          AddOutwardQuad(mesh, point(i, j), point(i + 1, j), point(i + 1, j + 1), point(i, j + 1), uv(i, j),
                         uv(i + 1, j), uv(i + 1, j + 1), uv(i, j + 1));
    }
  }
  mesh.EndSubMesh();
  return mesh;
}

Mesh MakeCylinder(Vec3 size, int segments) {
  Mesh mesh;
  const int n = std::clamp(segments, 3, 128);
  const Vec3 half = glm::abs(size) * 0.5f;
  auto rim = [&](int i, float y) {
    // Angle 0 points along +z and a quarter turn along +x. The last side asks for rim(n), the same
    // angle as rim(0), so its u can end at 1 instead of jumping back to 0.
    const float a = kTau * static_cast<float>(i) / static_cast<float>(n);
    return Vec3(std::sin(a) * half.x, y, std::cos(a) * half.z);
  };
  const Vec3 top(0.0f, half.y, 0.0f), bottom(0.0f, -half.y, 0.0f);
  for (int i = 0; i < n; ++i) {
    const float u0 = static_cast<float>(i) / static_cast<float>(n), u1 = static_cast<float>(i + 1) / static_cast<float>(n);
    const Vec3 a = rim(i, -half.y), b = rim(i + 1, -half.y), c = rim(i + 1, half.y), d = rim(i, half.y);
    AddOutwardQuad(mesh, a, b, c, d, {u0, 0.0f}, {u1, 0.0f}, {u1, 1.0f}, {u0, 1.0f});
    auto capUv = [&](Vec3 p) { return Vec2(p.x / (2.0f * half.x + 1e-9f) + 0.5f, p.z / (2.0f * half.z + 1e-9f) + 0.5f); };
    AddOutwardTriangle(mesh, top, d, c, {0.5f, 0.5f}, capUv(d), capUv(c));
    AddOutwardTriangle(mesh, bottom, a, b, {0.5f, 0.5f}, capUv(a), capUv(b));
  }
  mesh.EndSubMesh();
  return mesh;
}

Mesh MakeSphere(Vec3 size, int segments) {
  Mesh mesh;
  const int around = std::clamp(segments, 4, 128);
  // Half as many rings keep the angular steps alike: 12 around gives 6 rings, 30 degrees each way.
  const int rings = std::max(2, around / 2);
  const Vec3 half = glm::abs(size) * 0.5f;
  auto point = [&](int i, int j) {
    const float a = kTau * static_cast<float>(i) / static_cast<float>(around);
    const float b = 0.5f * kTau * static_cast<float>(j) / static_cast<float>(rings);  // 0 at the top
    return Vec3(std::sin(b) * std::sin(a) * half.x, std::cos(b) * half.y, std::sin(b) * std::cos(a) * half.z);
  };
  auto uv = [&](int i, int j) {
    return Vec2(static_cast<float>(i) / static_cast<float>(around), 1.0f - static_cast<float>(j) / static_cast<float>(rings));
  };
  // In the top ring both upper corners of a quad are the pole, so its first triangle collapses and
  // only the second is added.
  for (int j = 0; j < rings; ++j)
    for (int i = 0; i < around; ++i)
      AddOutwardQuad(mesh, point(i, j), point(i + 1, j), point(i + 1, j + 1), point(i, j + 1), uv(i, j), uv(i + 1, j),
                     uv(i + 1, j + 1), uv(i, j + 1));
  mesh.EndSubMesh();
  return mesh;
}

Mesh MakePlane(Vec3 size) {
  Mesh mesh;
  const float hx = std::abs(size.x) * 0.5f, hz = std::abs(size.z) * 0.5f;
  const Vec3 a(-hx, 0.0f, -hz), b(hx, 0.0f, -hz), c(hx, 0.0f, hz), d(-hx, 0.0f, hz);
  // Not convex around the origin: orient by hand so the front faces +y.
  if (Mesh::FaceNormal(a, b, c).y > 0.0f) {
    mesh.AddQuad(a, b, c, d, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f});
  } else {
    // The same corners walked the other way round, each keeping its own texture coordinate.
    mesh.AddQuad(a, d, c, b, {0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f});
  }
  mesh.EndSubMesh();
  return mesh;
}

}  // namespace engine
