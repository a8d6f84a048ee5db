#include "engine/render/gltf_mesh.h"

#include <algorithm>
#include <cstring>
#include <fstream>  // tinygltf's writer names std::ofstream even without file access
#include <map>
#include <optional>
#include <vector>

// The one compiled copy of tinygltf. Pictures inside models are not decoded (materials take
// their textures from the asset database), and nothing is read from or written to files: a
// model is only ever bytes handed over by the asset database.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#define TINYGLTF_NOEXCEPTION
#include <tiny_gltf.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace engine {

namespace {

bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
  return true;
}

/// Reads the elements of one accessor as floats, checking every byte it touches.
class AccessorReader {
 public:
  AccessorReader(const tinygltf::Model& model, int index, std::string& error) {
    if (index < 0 || index >= static_cast<int>(model.accessors.size())) {
      error = "accessor " + std::to_string(index) + " does not exist";
      return;
    }
    const tinygltf::Accessor& a = model.accessors[static_cast<size_t>(index)];
    if (a.sparse.isSparse) {
      error = "sparse accessors are not supported";
      return;
    }
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(model.bufferViews.size())) {
      error = "accessor " + std::to_string(index) + " has no buffer view";
      return;
    }
    const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(a.bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size())) {
      error = "buffer view " + std::to_string(a.bufferView) + " has no buffer";
      return;
    }
    const std::vector<unsigned char>& buffer = model.buffers[static_cast<size_t>(view.buffer)].data;
    components_ = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    componentSize_ = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    if (components_ <= 0 || componentSize_ <= 0) {
      error = "accessor " + std::to_string(index) + " has an unknown type";
      return;
    }
    const size_t element = static_cast<size_t>(components_ * componentSize_);
    stride_ = view.byteStride ? view.byteStride : element;
    count_ = a.count;
    componentType_ = a.componentType;
    normalized_ = a.normalized;
    const size_t start = view.byteOffset + a.byteOffset;
    const size_t span = count_ == 0 ? 0 : stride_ * (count_ - 1) + element;
    if (stride_ < element || start + span > view.byteOffset + view.byteLength || view.byteOffset + view.byteLength > buffer.size()) {
      error = "accessor " + std::to_string(index) + " reaches past its buffer";
      return;
    }
    data_ = buffer.data() + start;
  }

  bool Ok() const { return data_ != nullptr || count_ == 0; }
  size_t Count() const { return count_; }
  int Components() const { return components_; }

  /// Component c of element i as a float (normalised integers map to 0..1).
  float Get(size_t i, int c) const {
    const unsigned char* p = data_ + i * stride_ + static_cast<size_t>(c * componentSize_);
    switch (componentType_) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float v;
        std::memcpy(&v, p, 4);
        return v;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalized_ ? p[0] / 255.0f : p[0];
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return normalized_ ? v / 65535.0f : v;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return static_cast<float>(v);
      }
      default: return 0.0f;
    }
  }

  /// Element i as an index (integer types only).
  uint32_t Index(size_t i) const {
    const unsigned char* p = data_ + i * stride_;
    switch (componentType_) {
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return p[0];
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
      }
      default: return 0xffffffffu;
    }
  }

 private:
  const unsigned char* data_ = nullptr;
  size_t count_ = 0;
  size_t stride_ = 0;
  int components_ = 0;
  int componentSize_ = 0;
  int componentType_ = 0;
  bool normalized_ = false;
};

Mat4 NodeMatrix(const tinygltf::Node& node) {
  if (node.matrix.size() == 16) {
    Mat4 m;
    for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(node.matrix[static_cast<size_t>(i)]);
    return m;
  }
  Mat4 m(1.0f);
  if (node.translation.size() == 3)
    m = glm::translate(m, Vec3(node.translation[0], node.translation[1], node.translation[2]));
  if (node.rotation.size() == 4)
    m *= glm::mat4_cast(Quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                             static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
  if (node.scale.size() == 3) m = glm::scale(m, Vec3(node.scale[0], node.scale[1], node.scale[2]));
  return m;
}

struct Triangles {
  std::vector<MeshVertex> vertices;
};

class Builder {
 public:
  Builder(const tinygltf::Model& model, const GltfLimits& limits, std::string& error)
      : model_(model), limits_(limits), error_(error) {}

  bool Visit(int index, const Mat4& parent, int depth) {
    if (index < 0 || index >= static_cast<int>(model_.nodes.size()) || depth > 32) {
      error_ = "node " + std::to_string(index) + " does not exist or nests too deep";
      return false;
    }
    const tinygltf::Node& node = model_.nodes[static_cast<size_t>(index)];
    const Mat4 world = parent * NodeMatrix(node);
    if (node.mesh >= 0) {
      if (node.mesh >= static_cast<int>(model_.meshes.size())) {
        error_ = "node " + std::to_string(index) + " names a missing mesh";
        return false;
      }
      for (const tinygltf::Primitive& p : model_.meshes[static_cast<size_t>(node.mesh)].primitives)
        if (!Primitive(p, world)) return false;
    }
    for (int child : node.children)
      if (!Visit(child, world, depth + 1)) return false;
    return true;
  }

  void Finish(Mesh& out) {
    for (auto& [material, tris] : byMaterial_) {
      for (const MeshVertex& v : tris.vertices) out.AddVertex(v);
      std::string name = "default";
      if (material >= 0 && material < static_cast<int>(model_.materials.size()))
        name = model_.materials[static_cast<size_t>(material)].name;
      out.EndSubMesh(name);
    }
  }

 private:
  bool Primitive(const tinygltf::Primitive& p, const Mat4& world) {
    if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES) return true;  // points and lines: nothing to shade
    auto position = p.attributes.find("POSITION");
    if (position == p.attributes.end()) {
      error_ = "a primitive has no POSITION";
      return false;
    }
    AccessorReader pos(model_, position->second, error_);
    if (!pos.Ok()) return false;
    if (pos.Components() != 3) {
      error_ = "POSITION is not a 3-vector";
      return false;
    }
    std::optional<AccessorReader> uv, color;
    if (auto it = p.attributes.find("TEXCOORD_0"); it != p.attributes.end()) {
      uv.emplace(model_, it->second, error_);
      if (!uv->Ok() || uv->Count() != pos.Count() || uv->Components() != 2) return Fail("TEXCOORD_0 does not match POSITION");
    }
    if (auto it = p.attributes.find("COLOR_0"); it != p.attributes.end()) {
      color.emplace(model_, it->second, error_);
      if (!color->Ok() || color->Count() != pos.Count() || color->Components() < 3) return Fail("COLOR_0 does not match POSITION");
    }
    Vec4 base(1.0f);
    if (p.material >= 0 && p.material < static_cast<int>(model_.materials.size())) {
      const std::vector<double>& f = model_.materials[static_cast<size_t>(p.material)].pbrMetallicRoughness.baseColorFactor;
      if (f.size() == 4) base = Vec4(f[0], f[1], f[2], f[3]);
    }

    std::vector<uint32_t> indices;
    if (p.indices >= 0) {
      AccessorReader idx(model_, p.indices, error_);
      if (!idx.Ok()) return false;
      indices.resize(idx.Count());
      for (size_t i = 0; i < idx.Count(); ++i) {
        indices[i] = idx.Index(i);
        if (indices[i] >= pos.Count()) return Fail("an index points past the vertices");
      }
    } else {
      indices.resize(pos.Count());
      for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint32_t>(i);
    }
    total_ += indices.size() - indices.size() % 3;
    if (total_ > static_cast<size_t>(limits_.maxVertices)) return Fail("more than " + std::to_string(limits_.maxVertices) + " vertices");

    // A mirrored placement (negative scale) turns faces inside out; the mirror of x below does too.
    const bool flip = glm::determinant(glm::mat3(world)) < 0.0f;
    Triangles& tris = byMaterial_[p.material < 0 ? 1 << 30 : p.material];
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
      MeshVertex v[3];
      for (int k = 0; k < 3; ++k) {
        const size_t i = indices[t + static_cast<size_t>(k)];
        Vec3 local(pos.Get(i, 0), pos.Get(i, 1), pos.Get(i, 2));
        Vec3 placed = Vec3(world * Vec4(local, 1.0f));
        v[k].position = Vec3(-placed.x, placed.y, placed.z);
        if (uv) v[k].uv = Vec2(uv->Get(i, 0), uv->Get(i, 1));
        Vec4 c = base;
        if (color) c *= Vec4(color->Get(i, 0), color->Get(i, 1), color->Get(i, 2), color->Components() > 3 ? color->Get(i, 3) : 1.0f);
        for (int ch = 0; ch < 4; ++ch) v[k].color[ch] = static_cast<uint8_t>(std::clamp(c[ch], 0.0f, 1.0f) * 255.0f + 0.5f);
      }
      if (flip) std::swap(v[1], v[2]);
      const Vec3 n = Mesh::FaceNormal(v[0].position, v[1].position, v[2].position);
      for (MeshVertex& vertex : v) {
        vertex.normal = n;
        tris.vertices.push_back(vertex);
      }
    }
    return true;
  }

  bool Fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

  const tinygltf::Model& model_;
  const GltfLimits& limits_;
  std::string& error_;
  std::map<int, Triangles> byMaterial_;  // ordered by material index; no material sorts last
  size_t total_ = 0;
};

}  // namespace

bool LoadGlbMesh(std::span<const uint8_t> bytes, Mesh& out, std::string& error, const GltfLimits& limits) {
  if (bytes.size() > limits.maxBytes) {
    error = "larger than " + std::to_string(limits.maxBytes) + " bytes";
    return false;
  }
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "glTF", 4) != 0) {
    error = "not a glTF binary file";
    return false;
  }
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(&SkipImage, nullptr);
  tinygltf::Model model;
  std::string err, warn;
  if (!loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), static_cast<unsigned>(bytes.size()))) {
    error = err.empty() ? "unreadable glTF" : err;
    while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
    return false;
  }

  Builder builder(model, limits, error);
  std::vector<int> roots;
  const int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : 0;
  if (sceneIndex < static_cast<int>(model.scenes.size())) {
    roots = model.scenes[static_cast<size_t>(sceneIndex)].nodes;
  } else {
    // No scene: every node that is nobody's child is a root.
    std::vector<bool> isChild(model.nodes.size(), false);
    for (const tinygltf::Node& n : model.nodes)
      for (int c : n.children)
        if (c >= 0 && c < static_cast<int>(isChild.size())) isChild[static_cast<size_t>(c)] = true;
    for (size_t i = 0; i < model.nodes.size(); ++i)
      if (!isChild[i]) roots.push_back(static_cast<int>(i));
  }
  for (int root : roots)
    if (!builder.Visit(root, Mat4(1.0f), 0)) return false;
  Mesh mesh;
  builder.Finish(mesh);
  if (mesh.VertexCount() == 0) {
    error = "the model has no triangles";
    return false;
  }
  out = std::move(mesh);
  return true;
}

}  // namespace engine
