#pragma once
// Procedural meshes. Every primitive fills the box `size` centred on the origin (a plane lies in
// y = 0 and uses size.x and size.z), so a template sizes it without a scale, and rounded corners
// stay round on long shapes.

#include <string_view>

#include "engine/render/mesh.h"

namespace engine {

enum class PrimitiveShape { None, Box, RoundedBox, Cylinder, Sphere, Plane };

/// "box", "roundedBox", "cylinder", "sphere", "plane" (case-insensitive); None for anything else.
PrimitiveShape PrimitiveFromName(std::string_view name);
/// The name PrimitiveFromName reads; "" for None.
const char* PrimitiveName(PrimitiveShape shape);

/// What a primitive is made from; equal parameters give equal meshes, so they key a cache.
struct PrimitiveParams {
  PrimitiveShape shape = PrimitiveShape::Box;
  Vec3 size{1.0f};     ///< world units along x, y, z
  float bevel = 0.1f;  ///< rounded box: corner radius, world units (clamped to half the smallest side)
  int segments = 0;    ///< 0: the shape's default (rounded box 1 per half edge, cylinder 16, sphere 12)
  bool operator==(const PrimitiveParams&) const = default;
};

/// Builds the mesh of a primitive. Shape None gives an empty mesh.
Mesh MakePrimitive(const PrimitiveParams& params);

/// Six faces, texture coordinates 0..1 on each.
Mesh MakeBox(Vec3 size);
/// A box whose edges and corners are rounded with `segments` flat steps.
Mesh MakeRoundedBox(Vec3 size, float radius, int segments);
/// Upright along y with `segments` sides and flat caps.
Mesh MakeCylinder(Vec3 size, int segments);
/// `segments` around, half as many from pole to pole.
Mesh MakeSphere(Vec3 size, int segments);
/// A quad in y = 0 facing +y, texture coordinates 0..1.
Mesh MakePlane(Vec3 size);

}  // namespace engine
