/*
 * Turns a binary glTF file into a Mesh of flat-shaded triangles with one sub-mesh per material.
 * LoadGlbMesh drives it: ParseGlb splits the chunks and copies the JSON into a GltfModel,
 * DecodeViews unpacks compressed buffer views into buffers of their own, and Builder walks the
 * node tree, reading vertices through AccessorReader. Each step relies on the one before, and
 * indices between the tables are checked where they are used, not while parsing. The model's spans
 * point into the caller's bytes, which must stay alive until the load ends. The first failure ends
 * the load with a reason in error.
 */
#include "engine/render/gltf_mesh.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

using nlohmann::json;

// The part of glTF 2.0 a mesh needs, read from the JSON chunk with every value's type checked
// (a value of the wrong type is a broken file, never a crash). Pictures, cameras, skins and
// animations are not read: materials take their textures from the asset database.
struct GltfAccessor {
  int bufferView = -1;
  size_t byteOffset = 0;
  int componentType = 0;
  bool normalized = false;
  size_t count = 0;
  // 0 stands for a type name ComponentCount does not know, which AccessorReader turns into an
  // error.
  int components = 0;
  // Only noted, so that the accessor can be refused when it is used.
  bool sparse = false;
};
// A stretch of a buffer. For a compressed view, buffer and byteOffset first describe the plain
// layout and are redirected by DecodeViews to the decoded bytes, so accessors are read only after
// that step.
struct GltfView {
  int buffer = -1;
  size_t byteOffset = 0;
  size_t byteLength = 0;
  // 0 means the elements follow each other without gaps.
  size_t byteStride = 0;
  // EXT_meshopt_compression: where the compressed bytes are and how they decode.
  bool compressed = false;
  int sourceBuffer = -1;
  size_t sourceOffset = 0, sourceLength = 0, elementSize = 0, elementCount = 0;
  std::string mode, filter;
};
struct GltfPrimitive {
  std::map<std::string, int> attributes;
  int indices = -1;
  int material = -1;
  // -1 when absent, which counts as triangles, glTF's default.
  int mode = -1;
};
struct GltfNode {
  int mesh = -1;
  std::vector<int> children;
  // Empty when absent. NodeMatrix uses a list only if it has the right length and prefers matrix
  // over the other three.
  std::vector<double> matrix, translation, rotation, scale;
};
struct GltfMaterial {
  std::string name;
  std::vector<double> baseColorFactor;
};
// The tables keep the file's order, since entries refer to each other by position. The spans in
// buffers lead into the file's bytes or into the vectors in decodedData, so those vectors must not
// be resized once a span to them exists.
struct GltfModel {
  std::vector<GltfAccessor> accessors;
  std::vector<GltfView> bufferViews;
  std::vector<std::span<const uint8_t>> buffers;  // a placeholder buffer (no bytes) is empty
  std::vector<std::vector<uint8_t>> decodedData;  // storage of the compressed views' bytes
  std::vector<std::vector<GltfPrimitive>> meshes;
  std::vector<GltfNode> nodes;
  std::vector<GltfMaterial> materials;
  std::vector<std::vector<int>> scenes;
  int defaultScene = -1;
};

constexpr int kByte = 5120, kUnsignedByte = 5121, kShort = 5122, kUnsignedShort = 5123, kUnsignedInt = 5125,
              kFloat = 5126;
constexpr int kTriangles = 4;
constexpr const char* kQuantization = "KHR_mesh_quantization";
constexpr const char* kMeshopt = "EXT_meshopt_compression";

int ComponentSize(int type) {
  switch (type) {
    case kByte:
    case kUnsignedByte:
      return 1;
    case kShort:
    case kUnsignedShort:
      return 2;
    case kUnsignedInt:
    case kFloat:
      return 4;
    default:
      return 0;
  }
}

int ComponentCount(const std::string& type) {
  static const std::map<std::string, int> counts = {{"SCALAR", 1}, {"VEC2", 2}, {"VEC3", 3}, {"VEC4", 4},
                                                    {"MAT2", 4},   {"MAT3", 9}, {"MAT4", 16}};
  const auto it = counts.find(type);
  return it == counts.end() ? 0 : it->second;
}

/// Reads typed members of the glTF JSON; the first mismatch is kept as the error.
class JsonReader {
 public:
  // The string serves as the state too: any text in it counts as a failure, so it has to be empty
  // at the start.
  explicit JsonReader(std::string& error) : error_(error) {}
  bool Ok() const { return error_.empty(); }

  /// The array under key (empty when absent); a non-array is an error.
  const json& Array(const json& o, const char* key, const std::string& where) {
    static const json empty = json::array();
    const auto it = o.find(key);
    if (it == o.end()) return empty;
    if (!it->is_array()) Fail(where + "." + key + " is not an array");
    return it->is_array() ? *it : empty;
  }
  int Int(const json& o, const char* key, int fallback, const std::string& where) {
    const auto it = o.find(key);
    if (it == o.end()) return fallback;
    // -1 passes because it is the mark for an absent index. The upper bound is 2147483647, the
    // largest int, so the cast below cannot overflow. A number written as 3.0 is refused.
    if (!it->is_number_integer() || it->get<int64_t>() < -1 || it->get<int64_t>() > (1ll << 31) - 1) {
      Fail(where + "." + key + " is not an index or count");
      return fallback;
    }
    return static_cast<int>(it->get<int64_t>());
  }
  size_t Size(const json& o, const char* key, const std::string& where) {
    const int v = Int(o, key, 0, where);
    // Int lets -1 through, which is no size.
    if (v < 0) Fail(where + "." + key + " is negative");
    return v < 0 ? 0 : static_cast<size_t>(v);
  }
  bool Bool(const json& o, const char* key, const std::string& where) {
    const auto it = o.find(key);
    if (it == o.end()) return false;
    if (!it->is_boolean()) Fail(where + "." + key + " is not true or false");
    return it->is_boolean() && it->get<bool>();
  }
  std::string String(const json& o, const char* key, const std::string& where) {
    const auto it = o.find(key);
    if (it == o.end()) return {};
    if (!it->is_string()) Fail(where + "." + key + " is not a string");
    return it->is_string() ? it->get<std::string>() : std::string();
  }
  std::vector<double> Numbers(const json& o, const char* key, const std::string& where) {
    std::vector<double> out;
    for (const json& v : Array(o, key, where)) {
      if (!v.is_number()) {
        Fail(where + "." + key + " holds a non-number");
        // One bad entry drops the whole list, so that a caller never sees a shortened one.
        return {};
      }
      out.push_back(v.get<double>());
    }
    return out;
  }
  std::vector<int> Indices(const json& o, const char* key, const std::string& where) {
    std::vector<int> out;
    for (const json& v : Array(o, key, where)) {
      if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > (1ll << 31) - 1) {
        Fail(where + "." + key + " holds a non-index");
        return {};
      }
      out.push_back(static_cast<int>(v.get<int64_t>()));
    }
    return out;
  }
  /// An element of an array that must be an object.
  bool Object(const json& v, const std::string& where) {
    if (!v.is_object()) Fail(where + " is not an object");
    return v.is_object();
  }

 private:
  void Fail(std::string message) {
    // Later messages are often consequences of the first and would hide it.
    if (error_.empty()) error_ = std::move(message);
  }
  std::string& error_;
};

uint32_t ReadU32(const uint8_t* p) {
  // The copy allows any alignment; a cast pointer would not.
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;  // glTF is little-endian, as every target of this engine
}

/// Splits a .glb into its JSON and BIN chunks and reads the JSON into model.
bool ParseGlb(std::span<const uint8_t> bytes, GltfModel& model, std::string& error) {
  // The caller has checked for at least 20 bytes: 12 of file header and 8 of the first chunk's
  // header.
  if (ReadU32(bytes.data() + 4) != 2) {
    error = "not a glTF 2.0 binary file";
    return false;
  }
  const size_t length = ReadU32(bytes.data() + 8);
  if (length > bytes.size() || length < 20) {
    error = "truncated glTF binary file (" + std::to_string(bytes.size()) + " of " + std::to_string(length) + " bytes)";
    return false;
  }
  std::span<const uint8_t> json_chunk, bin_chunk;
  // The loop condition makes room for a chunk header, so the subtraction in the size check cannot
  // wrap. With length 100 and at = 12, a chunk may hold up to 80 bytes.
  for (size_t at = 12; at + 8 <= length;) {
    const size_t size = ReadU32(bytes.data() + at);
    const uint32_t type = ReadU32(bytes.data() + at + 4);
    if (size > length - at - 8) {
      error = "truncated glTF chunk";
      return false;
    }
    const std::span<const uint8_t> body = bytes.subspan(at + 8, size);
    if (at == 12) {
      if (type != 0x4E4F534A) {  // "JSON"
        error = "the first glTF chunk is not JSON";
        return false;
      }
      json_chunk = body;
    } else if (type == 0x004E4942 && bin_chunk.empty()) {  // "BIN\0"
      bin_chunk = body;
    }
    // Chunks of other types and further BIN chunks are passed over. A first chunk of 40 bytes puts
    // the next header at 12 + 8 + 40 = 60.
    at += 8 + size;
  }
  if (json_chunk.empty()) {
    error = "no JSON chunk";
    return false;
  }
  // The last argument turns exceptions off; broken text comes back as a discarded value.
  const json doc = json::parse(json_chunk.begin(), json_chunk.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "the glTF JSON does not parse";
    return false;
  }

  JsonReader r(error);
  // An extension the file requires changes what its data means: one not read here is refused.
  for (const json& name : r.Array(doc, "extensionsRequired", "glTF"))
    if (!name.is_string() || (name.get<std::string>() != kQuantization && name.get<std::string>() != kMeshopt)) {
      error = "the file needs the glTF extension " + (name.is_string() ? name.get<std::string>() : name.dump());
      return false;
    }
  // This loop and those after it stop as soon as r holds an error, and the final return reports
  // it.
  const json& buffers = r.Array(doc, "buffers", "glTF");
  for (size_t i = 0; i < buffers.size() && r.Ok(); ++i) {
    const std::string where = "buffers[" + std::to_string(i) + "]";
    if (!r.Object(buffers[i], where)) break;
    if (buffers[i].contains("uri")) {
      error = where + ": buffers outside the file are not read";
      return false;
    }
    const size_t size = r.Size(buffers[i], "byteLength", where);
    // A compressed file's placeholder for its views' plain layout holds no bytes.
    const auto ext = buffers[i].find("extensions");
    const bool placeholder = ext != buffers[i].end() && ext->is_object() && ext->contains(kMeshopt) &&
                             (*ext)[kMeshopt].is_object() && (*ext)[kMeshopt].value("fallback", json()) == true;
    if (i != 0 && placeholder) {
      // An empty span keeps the numbering of the buffers intact. Elements read from it directly
      // fail AccessorReader's range check.
      model.buffers.emplace_back();
      continue;
    }
    if (i != 0 || size > bin_chunk.size()) {
      if (r.Ok()) error = where + " is not the file's BIN chunk (" + std::to_string(size) + " bytes)";
      return false;
    }
    // The chunk may be longer than the buffer because of padding, so only the declared bytes are
    // taken.
    model.buffers.push_back(bin_chunk.first(size));
  }
  const json& views = r.Array(doc, "bufferViews", "glTF");
  for (size_t i = 0; i < views.size() && r.Ok(); ++i) {
    const std::string where = "bufferViews[" + std::to_string(i) + "]";
    if (!r.Object(views[i], where)) break;
    GltfView v;
    v.buffer = r.Int(views[i], "buffer", -1, where);
    v.byteOffset = r.Size(views[i], "byteOffset", where);
    v.byteLength = r.Size(views[i], "byteLength", where);
    v.byteStride = r.Size(views[i], "byteStride", where);
    if (const auto ext = views[i].find("extensions"); ext != views[i].end() && ext->is_object()) {
      if (const auto it = ext->find(kMeshopt); it != ext->end() && r.Object(*it, where + "." + kMeshopt)) {
        const std::string at = where + "." + kMeshopt;
        v.compressed = true;
        v.sourceBuffer = r.Int(*it, "buffer", -1, at);
        v.sourceOffset = r.Size(*it, "byteOffset", at);
        v.sourceLength = r.Size(*it, "byteLength", at);
        // Inside the extension byteStride is the size of one decoded element, and the view's own
        // byteStride, if set, has to agree with it.
        v.elementSize = r.Size(*it, "byteStride", at);
        v.elementCount = r.Size(*it, "count", at);
        v.mode = r.String(*it, "mode", at);
        v.filter = r.String(*it, "filter", at);
      }
    }
    model.bufferViews.push_back(v);
  }
  const json& accessors = r.Array(doc, "accessors", "glTF");
  for (size_t i = 0; i < accessors.size() && r.Ok(); ++i) {
    const std::string where = "accessors[" + std::to_string(i) + "]";
    if (!r.Object(accessors[i], where)) break;
    GltfAccessor a;
    a.bufferView = r.Int(accessors[i], "bufferView", -1, where);
    a.byteOffset = r.Size(accessors[i], "byteOffset", where);
    a.componentType = r.Int(accessors[i], "componentType", 0, where);
    a.normalized = r.Bool(accessors[i], "normalized", where);
    a.count = r.Size(accessors[i], "count", where);
    a.components = ComponentCount(r.String(accessors[i], "type", where));
    a.sparse = accessors[i].contains("sparse");
    model.accessors.push_back(a);
  }
  const json& meshes = r.Array(doc, "meshes", "glTF");
  for (size_t i = 0; i < meshes.size() && r.Ok(); ++i) {
    const std::string where = "meshes[" + std::to_string(i) + "]";
    if (!r.Object(meshes[i], where)) break;
    std::vector<GltfPrimitive>& primitives = model.meshes.emplace_back();
    const json& list = r.Array(meshes[i], "primitives", where);
    for (size_t k = 0; k < list.size() && r.Ok(); ++k) {
      const std::string at = where + ".primitives[" + std::to_string(k) + "]";
      if (!r.Object(list[k], at)) break;
      GltfPrimitive p;
      p.indices = r.Int(list[k], "indices", -1, at);
      p.material = r.Int(list[k], "material", -1, at);
      p.mode = r.Int(list[k], "mode", -1, at);
      if (const auto it = list[k].find("attributes"); it != list[k].end() && r.Object(*it, at + ".attributes"))
        for (const auto& [name, value] : it->items()) {
          // Checked to be an index at all; whether the accessor exists is found out when the
          // primitive is built.
          if (!value.is_number_integer() || value.get<int64_t>() < 0 || value.get<int64_t>() > (1ll << 31) - 1) {
            error = at + ".attributes." + name + " is not an accessor";
            return false;
          }
          p.attributes[name] = static_cast<int>(value.get<int64_t>());
        }
      primitives.push_back(std::move(p));
    }
  }
  const json& nodes = r.Array(doc, "nodes", "glTF");
  for (size_t i = 0; i < nodes.size() && r.Ok(); ++i) {
    const std::string where = "nodes[" + std::to_string(i) + "]";
    if (!r.Object(nodes[i], where)) break;
    GltfNode n;
    n.mesh = r.Int(nodes[i], "mesh", -1, where);
    n.children = r.Indices(nodes[i], "children", where);
    n.matrix = r.Numbers(nodes[i], "matrix", where);
    n.translation = r.Numbers(nodes[i], "translation", where);
    n.rotation = r.Numbers(nodes[i], "rotation", where);
    n.scale = r.Numbers(nodes[i], "scale", where);
    model.nodes.push_back(std::move(n));
  }
  const json& materials = r.Array(doc, "materials", "glTF");
  for (size_t i = 0; i < materials.size() && r.Ok(); ++i) {
    const std::string where = "materials[" + std::to_string(i) + "]";
    if (!r.Object(materials[i], where)) break;
    GltfMaterial m;
    m.name = r.String(materials[i], "name", where);
    if (const auto it = materials[i].find("pbrMetallicRoughness");
        it != materials[i].end() && r.Object(*it, where + ".pbrMetallicRoughness"))
      m.baseColorFactor = r.Numbers(*it, "baseColorFactor", where + ".pbrMetallicRoughness");
    model.materials.push_back(std::move(m));
  }
  const json& scenes = r.Array(doc, "scenes", "glTF");
  for (size_t i = 0; i < scenes.size() && r.Ok(); ++i) {
    const std::string where = "scenes[" + std::to_string(i) + "]";
    if (!r.Object(scenes[i], where)) break;
    model.scenes.push_back(r.Indices(scenes[i], "nodes", where));
  }
  // The index is not compared with the scenes here; LoadGlbMesh falls back to parentless nodes
  // when it is out of range.
  model.defaultScene = r.Int(doc, "scene", -1, "glTF");
  return r.Ok();
}

// EXT_meshopt_compression's attribute mode: per block of elements and per byte of an element,
// zigzag byte deltas from the element before in groups of 16, each group in 0, 2, 4 or 8 bits
// (a 2- or 4-bit value of all ones says the whole byte follows the group's bits); the element
// before the first one is stored at the end of the stream.
bool DecodeAttributes(std::span<const uint8_t> in, size_t stride, size_t count, uint8_t* out) {
  // The end of the stream takes at least 32 bytes even for a short element; the start values are
  // its last stride bytes.
  const size_t tail = std::max<size_t>(32, stride);
  // Strides up to 256 fit last, and the size check leaves at least the lead byte before the tail,
  // so pos starts no further than end.
  if (stride == 0 || stride > 256 || stride % 4 != 0 || in.size() < 1 + tail || in[0] != 0xA0) return false;
  uint8_t last[256];
  std::memcpy(last, in.data() + in.size() - stride, stride);
  // Elements per block: what fits in 8192 bytes, cut to a multiple of 16 and to 256 at most. A
  // stride of 12 gives 682, then 672, then 256; a stride of 48 gives 170, then 160.
  const size_t block = std::min<size_t>((8192 / stride) & ~size_t{15}, 256);
  const size_t end = in.size() - tail;
  size_t pos = 1;
  uint8_t deltas[256];
  for (size_t first = 0; first < count; first += block) {
    const size_t n = std::min(block, count - first);
    // The last group may be partly used: 20 elements take 2 groups, 32 deltas, of which 12 are
    // ignored. The block limit of 256 keeps them inside deltas.
    const size_t groups = (n + 15) / 16;
    for (size_t k = 0; k < stride; ++k) {
      // Two bits per group, four groups to a byte, so 16 groups need 4 bytes.
      const size_t headerSize = (groups + 3) / 4;
      // pos never exceeds end, so the difference cannot wrap.
      if (end - pos < headerSize) return false;
      const uint8_t* header = in.data() + pos;
      pos += headerSize;
      for (size_t g = 0; g < groups; ++g) {
        static constexpr int kBits[4] = {0, 2, 4, 8};
        // Group 5 has its code in header byte 1, bits 2 and 3.
        const int bits = kBits[(header[g / 4] >> ((g % 4) * 2)) & 3];
        uint8_t* d = deltas + g * 16;
        if (bits == 0) {
          std::memset(d, 0, 16);
          continue;
        }
        const size_t packed = 2 * static_cast<size_t>(bits);  // 16 values of bits each
        if (end - pos < packed) return false;
        const uint8_t* p = in.data() + pos;
        pos += packed;
        if (bits == 8) {
          std::memcpy(d, p, 16);
          continue;
        }
        const int perByte = 8 / bits;
        const uint8_t sentinel = static_cast<uint8_t>((1 << bits) - 1);
        for (int j = 0; j < 16; ++j) {
          // The first value sits in the highest bits: at 2 bits each, 0xE4 holds 3, 2, 1, 0.
          uint8_t v = (p[j / perByte] >> (bits * (perByte - 1 - j % perByte))) & sentinel;
          if (v == sentinel) {
            // These extra bytes are not part of packed, so each needs its own end check.
            if (pos >= end) return false;
            v = in[pos++];
          }
          d[j] = v;
        }
      }
      // Each byte position of the element is a separate delta chain, carried across blocks through
      // last.
      uint8_t value = last[k];
      for (size_t i = 0; i < n; ++i) {
        const uint8_t z = deltas[i];
        // z = 4 adds 2 and z = 3 adds -2; sums wrap at 256.
        value = static_cast<uint8_t>(value + ((z & 1) ? ~(z >> 1) : (z >> 1)));
        out[(first + i) * stride + k] = value;
      }
      last[k] = value;
    }
  }
  // Bytes left over mean count and stream disagree, so that is a failure as well.
  return pos == end;
}

// EXT_meshopt_compression's index mode: each index a LEB128 whose low bit picks one of two
// baselines and whose other bits are the zigzag delta from it; 4 reserved bytes at the end.
bool DecodeIndices(std::span<const uint8_t> in, size_t stride, size_t count, uint8_t* out) {
  // The lead byte and the 4 at the end make 5 the shortest stream; only 2- and 4-byte indices are
  // written.
  if ((stride != 2 && stride != 4) || in.size() < 5 || in[0] != 0xD1) return false;
  uint32_t last[2] = {0, 0};
  const size_t end = in.size() - 4;
  size_t pos = 1;
  for (size_t i = 0; i < count; ++i) {
    uint32_t v = 0;
    for (int shift = 0;; shift += 7) {
      // Shifts run 0, 7, 14, 21, 28, so an index takes at most five bytes and an endless run of
      // continuation bytes is refused.
      if (pos >= end || shift > 28) return false;
      const uint8_t b = in[pos++];
      // The bytes 0x90 0x01 give 16 + 128 = 144.
      v |= static_cast<uint32_t>(b & 0x7F) << shift;
      if (b < 0x80) break;
    }
    uint32_t& base = last[v & 1];
    // Bit 1 is the sign: 144 moves baseline 0 forward by 36, and 7 moves baseline 1 back by 2.
    // Unsigned wrap-around makes the negative step work.
    base += (v & 2) ? ~(v >> 2) : (v >> 2);
    if (stride == 2) {
      const uint16_t index = static_cast<uint16_t>(base);
      std::memcpy(out + i * 2, &index, 2);
    } else {
      std::memcpy(out + i * 4, &base, 4);
    }
  }
  return pos == end;
}

/// Decodes every compressed view, at most budget bytes in all.
bool DecodeViews(GltfModel& model, size_t budget, std::string& error) {
  // Room for the most that can be needed, so no vectors are moved while spans to their bytes are
  // being collected.
  model.decodedData.reserve(model.bufferViews.size());
  for (size_t i = 0; i < model.bufferViews.size(); ++i) {
    GltfView& v = model.bufferViews[i];
    if (!v.compressed) continue;
    const std::string where = "buffer view " + std::to_string(i) + ": ";
    if (v.filter != "" && v.filter != "NONE") {
      error = where + "compression filter " + v.filter + " is not read";
      return false;
    }
    if (v.mode != "ATTRIBUTES" && v.mode != "INDICES") {
      error = where + "compression mode " + v.mode + " is not read";
      return false;
    }
    // Dividing the budget avoids a product that could overflow, and the zero test before it guards
    // the division. The decoders write elementSize times elementCount bytes, so this equality with
    // byteLength is what keeps them inside out.
    if (v.elementSize == 0 || v.elementCount > budget / v.elementSize ||
        v.elementSize * v.elementCount != v.byteLength || (v.byteStride && v.byteStride != v.elementSize)) {
      error = where + "a compressed layout that does not match the view or is too large";
      return false;
    }
    if (v.sourceBuffer < 0 || v.sourceBuffer >= static_cast<int>(model.buffers.size())) {
      error = where + "compressed data in a missing buffer";
      return false;
    }
    const std::span<const uint8_t> source = model.buffers[static_cast<size_t>(v.sourceBuffer)];
    if (v.sourceOffset > source.size() || v.sourceLength > source.size() - v.sourceOffset) {
      error = where + "compressed data past its buffer";
      return false;
    }
    // The budget is shared: after a view of 60 bytes out of 100, one of 50 is refused.
    budget -= v.byteLength;
    std::vector<uint8_t>& out = model.decodedData.emplace_back(v.byteLength);
    const std::span<const uint8_t> in = source.subspan(v.sourceOffset, v.sourceLength);
    const bool ok = v.mode == "ATTRIBUTES" ? DecodeAttributes(in, v.elementSize, v.elementCount, out.data())
                                           : DecodeIndices(in, v.elementSize, v.elementCount, out.data());
    if (!ok) {
      error = where + "broken compressed data";
      return false;
    }
    // From here on the view reads its decoded bytes as a buffer of their own.
    v.buffer = static_cast<int>(model.buffers.size());
    // The old offset belonged to the plain layout. Accessor offsets count from the view's start
    // and stay valid.
    v.byteOffset = 0;
    model.buffers.emplace_back(out);
  }
  return true;
}

/// Reads the elements of one accessor as floats, checking every byte it touches.
class AccessorReader {
 public:
  // Each early return leaves ok_ false, so callers have to ask Ok before they read any element.
  AccessorReader(const GltfModel& model, int index, std::string& error) {
    if (index < 0 || index >= static_cast<int>(model.accessors.size())) {
      error = "accessor " + std::to_string(index) + " does not exist";
      return;
    }
    const GltfAccessor& a = model.accessors[static_cast<size_t>(index)];
    if (a.sparse) {
      error = "sparse accessors are not supported";
      return;
    }
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(model.bufferViews.size())) {
      error = "accessor " + std::to_string(index) + " has no buffer view";
      return;
    }
    const GltfView& view = model.bufferViews[static_cast<size_t>(a.bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size())) {
      error = "buffer view " + std::to_string(a.bufferView) + " has no buffer";
      return;
    }
    const std::span<const uint8_t> buffer = model.buffers[static_cast<size_t>(view.buffer)];
    components_ = a.components;
    componentSize_ = ComponentSize(a.componentType);
    if (components_ <= 0 || componentSize_ <= 0) {
      error = "accessor " + std::to_string(index) + " has an unknown type";
      return;
    }
    const size_t element = static_cast<size_t>(components_ * componentSize_);
    // Three floats take 12 bytes; a view stride of 24 then means other data lies interleaved
    // between them.
    stride_ = view.byteStride ? view.byteStride : element;
    count_ = a.count;
    componentType_ = a.componentType;
    normalized_ = a.normalized;
    // size_t is 32 bits in the browser: the element count is bounded by the buffer before any
    // product is formed, and every other term is a checked difference.
    const size_t start = view.byteOffset + a.byteOffset;
    // With the count bounded, stride_ * (count_ - 1) is at most the buffer's size.
    if (stride_ < element || (count_ != 0 && count_ - 1 > buffer.size() / stride_)) {
      error = "accessor " + std::to_string(index) + " reaches past its buffer";
      return;
    }
    // The last element needs no full stride: 10 elements of 12 bytes at stride 16 span 16 * 9 + 12
    // = 156 bytes.
    const size_t span = count_ == 0 ? 0 : stride_ * (count_ - 1) + element;
    if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset ||
        a.byteOffset > view.byteLength || span > view.byteLength - a.byteOffset) {
      error = "accessor " + std::to_string(index) + " reaches past its buffer";
      return;
    }
    // start is used only now that both offsets are known to lie inside the buffer, so its sum did
    // not wrap.
    data_ = buffer.data() + start;
    ok_ = true;
  }

  /// False when the accessor could not be read (the reason is in the error given).
  bool Ok() const { return ok_; }
  size_t Count() const { return count_; }
  int Components() const { return components_; }

  /// Component c of element i as a float: normalised unsigned integers map to 0..1, signed
  /// ones to -1..1 (the most negative value to -1 as well, as glTF says); integers that are not
  /// normalised keep their value (quantised positions, which the node's transform scales).
  float Get(size_t i, int c) const {
    // i and c are not checked here; the caller stays below Count and Components. The copies below
    // allow unaligned data.
    const unsigned char* p = data_ + i * stride_ + static_cast<size_t>(c * componentSize_);
    switch (componentType_) {
      case kFloat: {
        float v;
        std::memcpy(&v, p, 4);
        return v;
      }
      case kByte: {
        int8_t v;
        std::memcpy(&v, p, 1);
        return normalized_ ? std::max(v / 127.0f, -1.0f) : v;
      }
      case kUnsignedByte:
        return normalized_ ? p[0] / 255.0f : p[0];
      case kShort: {
        int16_t v;
        std::memcpy(&v, p, 2);
        return normalized_ ? std::max(v / 32767.0f, -1.0f) : v;
      }
      case kUnsignedShort: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return normalized_ ? v / 65535.0f : v;
      }
      case kUnsignedInt: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return static_cast<float>(v);
      }
      default:
        return 0.0f;
    }
  }

  /// Element i as an index (integer types only).
  uint32_t Index(size_t i) const {
    const unsigned char* p = data_ + i * stride_;
    switch (componentType_) {
      case kUnsignedByte:
        return p[0];
      case kUnsignedShort: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
      }
      case kUnsignedInt: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
      }
      default:
        // Above every possible vertex count, so the range check in Primitive refuses float or
        // signed indices.
        return 0xffffffffu;
    }
  }

 private:
  const unsigned char* data_ = nullptr;
  bool ok_ = false;
  size_t count_ = 0;
  size_t stride_ = 0;
  int components_ = 0;
  int componentSize_ = 0;
  int componentType_ = 0;
  bool normalized_ = false;
};

Mat4 NodeMatrix(const GltfNode& node) {
  // Both glTF and glm store matrices column by column, so the numbers copy straight over.
  if (node.matrix.size() == 16) {
    Mat4 m;
    for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(node.matrix[static_cast<size_t>(i)]);
    return m;
  }
  // Translation times rotation times scale: a point is scaled first and moved last.
  Mat4 m(1.0f);
  if (node.translation.size() == 3)
    m = glm::translate(m, Vec3(node.translation[0], node.translation[1], node.translation[2]));
  // glTF lists x, y, z, w while the constructor takes w first.
  if (node.rotation.size() == 4)
    m *= glm::mat4_cast(Quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                             static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
  if (node.scale.size() == 3) m = glm::scale(m, Vec3(node.scale[0], node.scale[1], node.scale[2]));
  return m;
}

// Three vertices in a row form a triangle; corners are not shared, since each face has its own
// normal.
struct Triangles {
  std::vector<MeshVertex> vertices;
};

// Collects triangles per material over the whole node tree. Visit descends and hands each
// primitive to Primitive, which appends to byMaterial_; Finish runs once at the end, so that a
// material used by many nodes still becomes one sub-mesh.
class Builder {
 public:
  Builder(const GltfModel& model, const GltfLimits& limits, std::string& error)
      : model_(model), limits_(limits), error_(error) {}

  // depth counts the ancestors. The limit of 32 also ends a walk through nodes that contain
  // themselves. A node reached twice by different paths is built twice, each time with its own
  // placement.
  bool Visit(int index, const Mat4& parent, int depth) {
    if (index < 0 || index >= static_cast<int>(model_.nodes.size()) || depth > 32) {
      error_ = "node " + std::to_string(index) + " does not exist or nests too deep";
      return false;
    }
    const GltfNode& node = model_.nodes[static_cast<size_t>(index)];
    const Mat4 world = parent * NodeMatrix(node);
    if (node.mesh >= 0) {
      if (node.mesh >= static_cast<int>(model_.meshes.size())) {
        error_ = "node " + std::to_string(index) + " names a missing mesh";
        return false;
      }
      for (const GltfPrimitive& p : model_.meshes[static_cast<size_t>(node.mesh)])
        if (!Primitive(p, world)) return false;
    }
    for (int child : node.children)
      if (!Visit(child, world, depth + 1)) return false;
    return true;
  }

  // Goes through the materials in ascending order. The key 1 << 30 of primitives without one lies
  // past the material list, so those become "default".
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
  bool Primitive(const GltfPrimitive& p, const Mat4& world) {
    if (p.mode != -1 && p.mode != kTriangles) return true;  // points and lines: nothing to shade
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
      if (!uv->Ok() || uv->Count() != pos.Count() || uv->Components() != 2)
        return Fail("TEXCOORD_0 does not match POSITION");
    }
    if (auto it = p.attributes.find("COLOR_0"); it != p.attributes.end()) {
      color.emplace(model_, it->second, error_);
      if (!color->Ok() || color->Count() != pos.Count() || color->Components() < 3)
        return Fail("COLOR_0 does not match POSITION");
    }
    // White unless the material has a full factor of four numbers; vertex colours are multiplied
    // on top.
    Vec4 base(1.0f);
    if (p.material >= 0 && p.material < static_cast<int>(model_.materials.size())) {
      const std::vector<double>& f = model_.materials[static_cast<size_t>(p.material)].baseColorFactor;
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
    // Counts whole triangles: 10 indices add 9. Checking before the vertices are made keeps a huge
    // model from filling memory first.
    total_ += indices.size() - indices.size() % 3;
    if (total_ > static_cast<size_t>(limits_.maxVertices))
      return Fail("more than " + std::to_string(limits_.maxVertices) + " vertices");

    // A mirrored placement (negative scale) turns faces inside out; the mirror of x below does too.
    const bool flip = glm::determinant(glm::mat3(world)) < 0.0f;
    Triangles& tris = byMaterial_[p.material < 0 ? 1 << 30 : p.material];
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
      MeshVertex v[3];
      for (int k = 0; k < 3; ++k) {
        const size_t i = indices[t + static_cast<size_t>(k)];
        Vec3 local(pos.Get(i, 0), pos.Get(i, 1), pos.Get(i, 2));
        Vec3 placed = Vec3(world * Vec4(local, 1.0f));
        // Mirroring x takes glTF's right-handed space to the engine's left-handed one.
        v[k].position = Vec3(-placed.x, placed.y, placed.z);
        if (uv) v[k].uv = Vec2(uv->Get(i, 0), uv->Get(i, 1));
        Vec4 c = base;
        if (color)
          c *= Vec4(color->Get(i, 0), color->Get(i, 1), color->Get(i, 2),
                    color->Components() > 3 ? color->Get(i, 3) : 1.0f);
        // Rounds to the nearest byte after clamping: 0.5 gives 127.5 + 0.5 = 128.
        for (int ch = 0; ch < 4; ++ch)
          v[k].color[ch] = static_cast<uint8_t>(std::clamp(c[ch], 0.0f, 1.0f) * 255.0f + 0.5f);
      }
      // The mirror of x reverses all triangles alike. Only a mirrored placement differs from the
      // rest, and swapping two corners brings it back to the same winding.
      if (flip) std::swap(v[1], v[2]);
      // Has to follow the swap, since the corner order decides which way the normal points. The
      // file's own normals are not read.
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

  const GltfModel& model_;
  const GltfLimits& limits_;
  std::string& error_;
  std::map<int, Triangles> byMaterial_;  // ordered by material index; no material sorts last
  size_t total_ = 0;
};

}  // namespace

// error should come in empty, since ParseGlb takes text in it for a failure. out is written only
// on success.
bool LoadGlbMesh(std::span<const uint8_t> bytes, Mesh& out, std::string& error, const GltfLimits& limits) {
  if (bytes.size() > limits.maxBytes) {
    error = "larger than " + std::to_string(limits.maxBytes) + " bytes";
    return false;
  }
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "glTF", 4) != 0) {
    error = "not a glTF binary file";
    return false;
  }
  GltfModel model;
  // A file of 12 to 19 bytes gets here without a message, hence the fallback text.
  if (bytes.size() < 20 || !ParseGlb(bytes, model, error)) {
    if (error.empty()) error = "truncated glTF binary file";
    return false;
  }
  // The file's size limit also caps the decoded bytes, because a small compressed view can unfold
  // into a large one.
  if (!DecodeViews(model, limits.maxBytes, error)) return false;

  Builder builder(model, limits, error);
  std::vector<int> roots;
  const int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : 0;
  if (sceneIndex < static_cast<int>(model.scenes.size())) {
    roots = model.scenes[static_cast<size_t>(sceneIndex)];
  } else {
    // No scene: every node that is nobody's child is a root.
    std::vector<bool> isChild(model.nodes.size(), false);
    for (const GltfNode& n : model.nodes)
      for (int c : n.children)
        if (c >= 0 && c < static_cast<int>(isChild.size())) isChild[static_cast<size_t>(c)] = true;
    for (size_t i = 0; i < model.nodes.size(); ++i)
      if (!isChild[i]) roots.push_back(static_cast<int>(i));
  }
  for (int root : roots)
    if (!builder.Visit(root, Mat4(1.0f), 0)) return false;
  // Built aside so that a failure leaves the caller's mesh untouched.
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
