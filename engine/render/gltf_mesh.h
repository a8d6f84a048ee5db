#pragma once
// Meshes from glTF binary files (.glb). glTF is right-handed (+y up, +z the model's front, -x its
// right); the loader mirrors x, so a model's front still faces +z here and its right side is +x.
// Node transforms are baked in, so a mesh that several nodes place is copied into each place.
// Normals are recomputed per face for the flat-shaded look. Positions may be quantised
// (KHR_mesh_quantization: signed or unsigned 8- and 16-bit integers, normalised or not, that the
// node's transform scales back) and buffer views compressed (EXT_meshopt_compression's attribute
// and index modes, without filters); a file requiring any other extension is refused.
//
// Each glTF material becomes one sub-mesh, in the order of the material indices (material 0 is
// the renderer's first material slot); its base colour and any COLOR_0 are painted into the
// vertex colours, which multiply the renderer's material colour. A part meant to take the
// game's colour (a car's body) is therefore painted white in the model.

#include <cstdint>
#include <span>
#include <string>

#include "engine/render/mesh.h"

namespace engine {

/// Limits for one model file; shipped models are a few thousand triangles.
struct GltfLimits {
  size_t maxBytes = 16u * 1024u * 1024u;  ///< file size
  int maxVertices = 1 << 20;              ///< triangle-list vertices after expansion
};

/// Builds a mesh from .glb bytes. Embedded pictures are skipped (textures come from the
/// material). False with a reason in error when the bytes are not a usable model.
bool LoadGlbMesh(std::span<const uint8_t> bytes, Mesh& out, std::string& error, const GltfLimits& limits = {});

}  // namespace engine
