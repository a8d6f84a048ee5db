// Meshes without a GPU: .glb files written here byte by byte, the procedural primitives, and
// how a MeshRenderer resolves its mesh through the asset database (templates included).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_database.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/render/gltf_mesh.h"
#include "engine/render/mesh_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_components.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/scene_loading.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

using namespace engine;
using nlohmann::json;

namespace {

/// A glTF binary: the JSON chunk and one BIN chunk, each padded to four bytes.
std::vector<uint8_t> Glb(const json& doc, const std::vector<uint8_t>& bin) {
  // Spaces are legal JSON whitespace, so the parser ignores this padding; the BIN chunk is padded
  // with zeros instead.
  std::string text = doc.dump();
  while (text.size() % 4) text += ' ';
  std::vector<uint8_t> data = bin;
  while (data.size() % 4) data.push_back(0);
  std::vector<uint8_t> out;
  // Writes the lowest byte first, as GLB wants, whatever the host's byte order: 2 becomes 02 00 00
  // 00.
  auto u32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  // The whole file: a 12-byte header, then 8 bytes of length and tag before each chunk's padded
  // data. With 100 bytes of JSON and 96 of geometry that is 12 + 8 + 100 + 8 + 96 = 224. An empty
  // bin gets no BIN chunk at all, so it must add nothing here either.
  const uint32_t total =
      12 + 8 + static_cast<uint32_t>(text.size()) + (data.empty() ? 0 : 8 + static_cast<uint32_t>(data.size()));
  out.insert(out.end(), {'g', 'l', 'T', 'F'});
  u32(2);
  u32(total);
  // A chunk's length counts its padded data but not its own 8-byte length and tag.
  u32(static_cast<uint32_t>(text.size()));
  out.insert(out.end(), {'J', 'S', 'O', 'N'});
  out.insert(out.end(), text.begin(), text.end());
  if (!data.empty()) {
    u32(static_cast<uint32_t>(data.size()));
    out.insert(out.end(), {'B', 'I', 'N', 0});
    out.insert(out.end(), data.begin(), data.end());
  }
  return out;
}

// Callers name T themselves, since it fixes the width of each element in the file: bare literals
// would be deduced as int. The bytes are copied in the host's order, so the fixtures count on a
// little-endian machine to match glTF.
template <class T>
void Append(std::vector<uint8_t>& bin, std::initializer_list<T> values) {
  for (T v : values) {
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    bin.insert(bin.end(), bytes, bytes + sizeof(T));
  }
}

/// Two materials and three primitives' worth of geometry:
///   a quad in z = 0 (4 positions, 6 uint16 indices) with material 1, red;
///   a triangle (3 positions, no indices) with material 0, under a node moved by (1, 2, 3).
/// Both are wound counter-clockwise seen from +z, glTF's front.
struct TwoPartModel {
  // Both fields are open so that a test can spoil one detail before calling Bytes(). The lengths
  // and offsets in doc are written by hand and do not follow changes to bin, which is how a
  // mismatch can be staged.
  std::vector<uint8_t> bin;
  json doc;
  TwoPartModel() {
    Append<float>(bin, {0, 0, 0, 2, 0, 0, 2, 1, 0, 0, 1, 0});  // quad positions: 48 bytes at 0
    Append<uint16_t>(bin, {0, 1, 2, 0, 2, 3});                 // indices: 12 bytes at 48
    Append<float>(bin, {0, 0, 0, 1, 0, 0, 0, 1, 0});           // triangle: 36 bytes at 60
    // The views cover bin without gaps: 4 positions of 12 bytes, 6 indices of 2, then 3 positions
    // of 12, which makes 48 + 12 + 36 = 96. Moving or resizing one of them means updating the
    // offsets after it and the buffer's length.
    doc = json::parse(R"({
      "asset": {"version": "2.0"},
      "scene": 0,
      "scenes": [{"nodes": [0, 1]}],
      "nodes": [{"mesh": 0}, {"mesh": 1, "translation": [1, 2, 3]}],
      "meshes": [
        {"primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 1}]},
        {"primitives": [{"attributes": {"POSITION": 2}, "material": 0}]}],
      "materials": [
        {"name": "Paint", "pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1]}},
        {"name": "Glass", "pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1]}}],
      "buffers": [{"byteLength": 96}],
      "bufferViews": [
        {"buffer": 0, "byteOffset": 0, "byteLength": 48},
        {"buffer": 0, "byteOffset": 48, "byteLength": 12},
        {"buffer": 0, "byteOffset": 60, "byteLength": 36}],
      "accessors": [
        {"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3"},
        {"bufferView": 1, "componentType": 5123, "count": 6, "type": "SCALAR"},
        {"bufferView": 2, "componentType": 5126, "count": 3, "type": "VEC3"}]
    })");
  }
  // Builds the file anew on each call from the fields as they are now, so edits must come first.
  std::vector<uint8_t> Bytes() const { return Glb(doc, bin); }
};

/// A temporary asset root, removed at the end.
struct TempAssets {
  // The process id keeps test processes running side by side out of each other's files. Within one
  // process the path is the same each time, so only one instance may be alive at once: the first
  // to go would delete the other's files.
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("unpark_render_mesh_" + std::to_string(getpid()));
  TempAssets() { std::filesystem::create_directories(root / "Models"); }
  ~TempAssets() { std::filesystem::remove_all(root); }
  void Write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
    std::filesystem::create_directories((root / relative).parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before anything reads it. Binary mode keeps the bytes from being
    // translated.
    std::ofstream(root / relative, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void Write(const std::string& relative, const std::string& text) const {
    Write(relative, std::vector<uint8_t>(text.begin(), text.end()));
  }
};

// Compares each axis on its own with an absolute tolerance. A failure is reported at the lines in
// here, so callers that loop set a SCOPED_TRACE to tell which element was wrong.
void ExpectNear(Vec3 a, Vec3 b, float tolerance = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace

// Takes the two-part model through the loader and checks what it must do on the way: expand
// indices, apply node transforms, mirror x, group by material and bake in the colours.
TEST(GltfMesh, ReadsEveryPrimitiveWithNodeTransformsMirroredIntoTheEnginesSpace) {
  Mesh mesh;
  std::string error;
  ASSERT_TRUE(LoadGlbMesh(TwoPartModel().Bytes(), mesh, error)) << error;
  EXPECT_EQ(mesh.VertexCount(), 9) << "6 indexed quad vertices + 3 triangle vertices";

  // One sub-mesh per material, in material order: the triangle (material 0) comes first.
  ASSERT_EQ(mesh.SubMeshes().size(), 2u);
  // The file lists the Glass mesh first, so this order shows that sub-meshes are sorted by
  // material index and not by appearance.
  EXPECT_EQ(mesh.SubMeshes()[0].material, "Paint");
  EXPECT_EQ(mesh.SubMeshes()[0].vertexCount, 3);
  EXPECT_EQ(mesh.SubMeshes()[1].material, "Glass");
  // Sub-meshes are consecutive ranges of one vertex array: Paint takes vertices 0 to 2, so Glass
  // begins at 3 and runs to 8.
  EXPECT_EQ(mesh.SubMeshes()[1].firstVertex, 3);
  EXPECT_EQ(mesh.SubMeshes()[1].vertexCount, 6);

  // x is mirrored: the quad spans x in [-2, 0]; the moved triangle x in [-2, -1], y 2..3, z 3.
  ExpectNear(mesh.LocalBounds().min, {-2.0f, 0.0f, 0.0f});
  // The top comes from the triangle alone: its height of 1 raised by 2 gives y = 3, and its flat z
  // of 0 moved by 3 gives z = 3.
  ExpectNear(mesh.LocalBounds().max, {0.0f, 3.0f, 3.0f});
  // The triangle's first corner is the origin, so its node moves it to (1, 2, 3) and the mirroring
  // turns that into (-1, 2, 3).
  ExpectNear(mesh.Vertices()[0].position, {-1.0f, 2.0f, 3.0f});

  // The glTF front (+z) stays the front, and materials paint their vertices.
  for (const MeshVertex& v : mesh.Vertices()) ExpectNear(v.normal, {0.0f, 0.0f, 1.0f});
  // Green tells the two materials apart: vertex 0 is white Paint with green 255, while vertex 3,
  // the first of Glass, is pure red with green 0.
  EXPECT_EQ(mesh.Vertices()[0].color[1], 255);
  EXPECT_EQ(mesh.Vertices()[3].color[0], 255);
  EXPECT_EQ(mesh.Vertices()[3].color[1], 0);
}

// One mesh placed by two nodes, its positions 16-bit integers in 1/512 steps that the nodes scale
// back (glTF's mesh quantization), and a mesh with normalised signed bytes.
TEST(GltfMesh, ReadsQuantisedPositionsAndMeshesPlacedByManyNodes) {
  std::vector<uint8_t> bin;
  // Three 16-bit values take 6 bytes and the fourth pads the element to 8, so a reader that
  // ignored byteStride would drift from the second vertex on. The nodes' scale of 0.001953125 is
  // 1/512, which makes -512 into -1 and 1024 into 2.
  Append<int16_t>(bin, {-512, -512, 0, 0, 512, -512, 0, 0, 0, 1024, 0, 0});  // VEC3 + 2 bytes: stride 8
  // The view is 3 bytes long at offset 24; the fourth byte only brings the next view to offset 28,
  // a multiple of four.
  Append<uint8_t>(bin, {0, 1, 2, 0});                                        // indices, padded
  // Normalised signed bytes are divided by 127 and held at -1 from below: 127 reads as 1, and
  // -128, which would come to about -1.008, reads as -1.
  Append<int8_t>(bin, {-128, 0, 0, 0, 127, 0, 0, 0, 0, 127, -127, 0});       // VEC3 + 1 byte: stride 4
  const json doc = json::parse(R"({
    "asset": {"version": "2.0"},
    "extensionsUsed": ["KHR_mesh_quantization"], "extensionsRequired": ["KHR_mesh_quantization"],
    "scene": 0,
    "scenes": [{"nodes": [0, 1, 2]}],
    "nodes": [
      {"mesh": 0, "translation": [10, 0, 0], "scale": [0.001953125, 0.001953125, 0.001953125]},
      {"mesh": 0, "rotation": [0, 0.70710678, 0, 0.70710678], "scale": [0.001953125, 0.001953125, 0.001953125]},
      {"mesh": 1}],
    "meshes": [
      {"primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 0}]},
      {"primitives": [{"attributes": {"POSITION": 2}, "material": 0}]}],
    "materials": [{"name": "Paint"}],
    "buffers": [{"byteLength": 40}],
    "bufferViews": [
      {"buffer": 0, "byteOffset": 0, "byteLength": 24, "byteStride": 8},
      {"buffer": 0, "byteOffset": 24, "byteLength": 3},
      {"buffer": 0, "byteOffset": 28, "byteLength": 12, "byteStride": 4}],
    "accessors": [
      {"bufferView": 0, "componentType": 5122, "count": 3, "type": "VEC3"},
      {"bufferView": 1, "componentType": 5121, "count": 3, "type": "SCALAR"},
      {"bufferView": 2, "componentType": 5120, "normalized": true, "count": 3, "type": "VEC3"}]
  })");
  Mesh mesh;
  std::string error;
  ASSERT_TRUE(LoadGlbMesh(Glb(doc, bin), mesh, error)) << error;
  // Three placements of one triangle each: the mesh that two nodes share is written out twice,
  // once per transform.
  ASSERT_EQ(mesh.VertexCount(), 9);
  // All three placements use material 0, so they merge into one sub-mesh.
  ASSERT_EQ(mesh.SubMeshes().size(), 1u);
  // In the order of the scene's nodes. First vertex: (-512, -512, 0) scales to (-1, -1, 0), moves
  // to (9, -1, 0) and is mirrored to (-9, -1, 0). Under node 1 the quarter turn carries x onto -z,
  // so the same corner ends at (0, -1, 1).
  const Vec3 expected[9] = {// Node 0: moved 10 along glTF's x, which the loader mirrors.
                            {-9, -1, 0},
                            {-11, -1, 0},
                            {-10, 2, 0},
                            // Node 1: the same triangle turned a quarter about y.
                            {0, -1, 1},
                            {0, -1, -1},
                            {0, 2, 0},
                            // Normalised bytes: -128 reads as -1 like -127.
                            {1, 0, 0},
                            {-1, 0, 0},
                            {0, 1, -1}};
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    ExpectNear(mesh.Vertices()[static_cast<size_t>(i)].position, expected[i]);
  }
}

/// Positions and indices compressed by EXT_meshopt_compression's attribute and index modes.
/// The positions (unsigned bytes, stride 4, 16 of them): x from the 4-bit example of the
/// extension's text (deltas -1 -4 -3 26 -91 ...), y in 2 bits (+1 each, +20 escaped), z none.
struct CompressedModel {
  std::vector<uint8_t> bin;
  json doc;
  CompressedModel() {
    Append<uint8_t>(bin, {0xa0,                                                              // header
                          0x02, 0x17, 0x5f, 0xf0, 0xbc, 0x77, 0xa9, 0x21, 0x00, 0x34, 0xb5,  // x
                          0x01, 0xab, 0xaa, 0xaa, 0xaa, 0x28,                                // y
                          0x00, 0x00});                                                      // z, 4th
    // The streams before this take 1 + 11 + 6 + 2 = 20 bytes. These 28 zeros and the 4-byte
    // baseline make the 32-byte tail, so the attribute data ends at 52, where the index data
    // starts. The offsets in doc depend on that sum.
    bin.resize(bin.size() + 28, 0);
    Append<uint8_t>(bin, {100, 7, 0, 0});  // the baseline element, at the end of the 32-byte tail
    // Indices 2 1 0 5 4 3: 2 as a two-byte LEB128, 5 and 4 from the second baseline, 3 from the first.
    Append<uint8_t>(bin, {0xd1, 0x88, 0x00, 0x02, 0x02, 0x15, 0x03, 0x0c, 0, 0, 0, 0});
    // Each view has two layouts. The outer one describes the decoded data in buffer 1, a
    // placeholder of 64 + 12 = 76 bytes that the file does not contain; the one inside the
    // extension says where the compressed bytes lie in buffer 0, the BIN chunk. Count times stride
    // must agree with the outer length: 16 * 4 = 64 and 6 * 2 = 12.
    doc = json::parse(R"({
      "asset": {"version": "2.0"},
      "extensionsRequired": ["EXT_meshopt_compression", "KHR_mesh_quantization"],
      "scenes": [{"nodes": [0]}],
      "nodes": [{"mesh": 0}],
      "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
      "buffers": [{"byteLength": 64}, {"byteLength": 76, "extensions": {"EXT_meshopt_compression": {"fallback": true}}}],
      "bufferViews": [
        {"buffer": 1, "byteOffset": 0, "byteLength": 64, "byteStride": 4, "extensions": {"EXT_meshopt_compression":
          {"buffer": 0, "byteOffset": 0, "byteLength": 52, "byteStride": 4, "mode": "ATTRIBUTES", "count": 16}}},
        {"buffer": 1, "byteOffset": 64, "byteLength": 12, "extensions": {"EXT_meshopt_compression":
          {"buffer": 0, "byteOffset": 52, "byteLength": 12, "byteStride": 2, "mode": "INDICES", "count": 6}}}],
      "accessors": [
        {"bufferView": 0, "componentType": 5121, "count": 16, "type": "VEC3"},
        {"bufferView": 1, "componentType": 5123, "count": 6, "type": "SCALAR"}]
    })");
  }
  // A reference into doc, so assigning through it edits the model. Indexing a mutable json object
  // creates keys that are absent, so a mistyped name adds a field instead of failing.
  json& Compression(int view) { return doc["bufferViews"][view]["extensions"]["EXT_meshopt_compression"]; }
  std::vector<uint8_t> Bytes() const { return Glb(doc, bin); }
};

TEST(GltfMesh, ReadsCompressedViews) {
  Mesh mesh;
  std::string error;
  ASSERT_TRUE(LoadGlbMesh(CompressedModel().Bytes(), mesh, error)) << error;
  // Vertices follow the indices, not the positions: 16 positions are decoded, but only the six
  // that are indexed appear.
  ASSERT_EQ(mesh.VertexCount(), 6);
  // Element 0..5: x 99 95 92 118 27 27, y 8 9 10 30 31 32; x mirrored.
  const Vec3 expected[6] = {{-92, 10, 0}, {-95, 9, 0}, {-99, 8, 0}, {-27, 32, 0}, {-27, 31, 0}, {-118, 30, 0}};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    ExpectNear(mesh.Vertices()[static_cast<size_t>(i)].position, expected[i]);
  }

  // One way to spoil the model, and a piece of the error that must name it. Matching only a piece
  // leaves the rest of the wording free to change.
  struct Case {
    const char* what;
    std::function<void(CompressedModel&)> change;
    const char* reason;
  };
  // Each entry breaks one rule and leaves the rest intact. Index data moved to offset 60 would end
  // at 60 + 12 = 72, past the 64-byte BIN chunk; 15 elements of 4 bytes give 60, not the 64 the
  // view declares.
  const Case cases[] = {
      {"attribute stream cut short", [](CompressedModel& m) { m.Compression(0)["byteLength"] = 40; }, "broken"},
      {"index stream cut short", [](CompressedModel& m) { m.Compression(1)["byteLength"] = 7; }, "broken"},
      {"compressed data past the BIN chunk", [](CompressedModel& m) { m.Compression(1)["byteOffset"] = 60; },
       "past its buffer"},
      {"a layout unlike the view's", [](CompressedModel& m) { m.Compression(0)["count"] = 15; }, "does not match"},
      {"more than the model's limit decoded",
       [](CompressedModel& m) {
         // Both numbers change together, 8000000 * 4 = 32000000, so the two layouts still agree
         // and the size limit is what refuses the model.
         m.Compression(0)["count"] = 8000000;
         m.doc["bufferViews"][0]["byteLength"] = 32000000;
       },
       "too large"},
      {"the triangle mode", [](CompressedModel& m) { m.Compression(1)["mode"] = "TRIANGLES"; }, "not read"},
      {"a filter", [](CompressedModel& m) { m.Compression(0)["filter"] = "OCTAHEDRAL"; }, "not read"},
      {"a plain view in the placeholder buffer",
       [](CompressedModel& m) { m.doc["bufferViews"][1].erase("extensions"); }, "reaches past"},
  };
  for (const Case& c : cases) {
    // A fresh model for each case, so that one change cannot hide or cause the failure of the
    // next.
    CompressedModel m;
    c.change(m);
    Mesh broken;
    std::string reason;
    EXPECT_FALSE(LoadGlbMesh(m.Bytes(), broken, reason)) << c.what;
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
  }
}

// Each case starts from a model that loads and damages one thing. The loader must refuse it, give
// a reason and leave the mesh empty.
TEST(GltfMesh, RefusesBrokenFilesWithAReason) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  std::vector<Case> cases;
  // Twelve characters, as long as a GLB header, so it is the opening tag that is wrong and not
  // merely the size.
  cases.push_back({"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a glTF binary"});
  {
    std::vector<uint8_t> cut = TwoPartModel().Bytes();
    // Takes 40 of the 96 geometry bytes away, while the header and the chunk still state their
    // full lengths.
    cut.resize(cut.size() - 40);
    cases.push_back({"truncated", cut, ""});
  }
  {
    TwoPartModel m;
    m.doc["accessors"][2]["count"] = 300;  // 3600 bytes from a 36-byte view
    cases.push_back({"accessor past its view", m.Bytes(), "reaches past"});
  }
  {
    TwoPartModel m;
    // Geometry byte 48 is the low byte of the first 16-bit index, so that index goes from 0 to
    // 200.
    m.bin[48] = 200;  // index 200 of 4 vertices
    cases.push_back({"index past the vertices", m.Bytes(), "index points past"});
  }
  {
    TwoPartModel m;
    // Both meshes must change: a single triangle primitive left over would give the loader
    // something to draw.
    for (auto& mesh : m.doc["meshes"]) mesh["primitives"][0]["mode"] = 0;  // points
    cases.push_back({"points only", m.Bytes(), "no triangles"});
  }
  {
    TwoPartModel m;
    m.doc["nodes"][0]["children"] = {0};  // a node that contains itself
    cases.push_back({"cyclic nodes", m.Bytes(), ""});
  }
  {
    TwoPartModel m;
    // The expected reason is the path of the bad value inside the JSON, so whoever made the model
    // can find it.
    m.doc["accessors"][0]["count"] = "four";  // a value of the wrong type is a broken file, not a crash
    cases.push_back({"a count that is text", m.Bytes(), "accessors[0].count"});
  }
  {
    TwoPartModel m;
    m.doc["nodes"][1]["translation"] = {1, "two", 3};
    cases.push_back({"a translation with text", m.Bytes(), "nodes[1].translation"});
  }
  {
    TwoPartModel m;
    // A buffer with a uri keeps its data in a separate file, and the loader is handed only the
    // bytes of this one.
    m.doc["buffers"][0]["uri"] = "model.bin";
    cases.push_back({"a buffer in another file", m.Bytes(), "outside the file"});
  }
  {
    TwoPartModel m;
    m.doc["buffers"][0]["byteLength"] = 4096;  // more than the BIN chunk holds
    cases.push_back({"a buffer longer than the BIN chunk", m.Bytes(), "BIN chunk"});
  }
  {
    TwoPartModel m;
    m.doc["accessors"][1]["type"] = "VEC7";  // the quad's indices: once read as none, and the model loaded
    cases.push_back({"indices of an unknown type", m.Bytes(), "unknown type"});
  }
  {
    TwoPartModel m;
    m.doc["extensionsRequired"] = {"KHR_draco_mesh_compression"};  // its data would be read as garbage
    cases.push_back({"an extension the loader does not know", m.Bytes(), "needs the glTF extension"});
  }
  {
    std::vector<uint8_t> bytes = TwoPartModel().Bytes();
    // Offset 20 is the 12-byte header plus the 8 bytes of the JSON chunk's length and tag. The
    // lengths stay right, so only the parse can fail.
    bytes[20] = '[';  // the JSON chunk's first byte: no longer an object
    cases.push_back({"JSON that does not parse", bytes, "JSON"});
  }
  for (const Case& c : cases) {
    Mesh mesh;
    std::string error;
    EXPECT_FALSE(LoadGlbMesh(c.bytes, mesh, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    // An empty expected reason is found in any string, so for those cases only the check above,
    // that some error was given, says anything.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    // A refused file must not leave half a model behind, even when the fault lies in a later part
    // than the geometry already read.
    EXPECT_EQ(mesh.VertexCount(), 0) << c.what;
  }
}

TEST(GltfMesh, EveryShippedModelLoads) {
  int models = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(UNPARK_SOURCE_DIR) + "/assets")) {
    if (entry.path().extension() != ".glb") continue;
    SCOPED_TRACE(entry.path().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    Mesh mesh;
    std::string error;
    // ASSERT ends the test at the first model that fails; the trace above names its path.
    ASSERT_TRUE(LoadGlbMesh(bytes, mesh, error)) << error;
    EXPECT_GT(mesh.VertexCount(), 0);
    const Bounds b = mesh.LocalBounds();
    // Rejects NaN and infinity on the two components it samples, and bounds turned inside out,
    // where min would exceed max.
    EXPECT_TRUE(std::isfinite(b.min.x) && std::isfinite(b.max.y) && b.min.x <= b.max.x);
    ++models;
  }
  // Without this the test would pass when the folder holds no models and the loop checks nothing.
  EXPECT_GT(models, 100);
}

TEST(GltfMesh, KeepsVertexLimits) {
  Mesh mesh;
  std::string error;
  GltfLimits limits;
  // One less than the model's 9 vertices. The quad's 6 and the triangle's 3 would each fit alone,
  // so the limit has to apply to their sum.
  limits.maxVertices = 8;
  EXPECT_FALSE(LoadGlbMesh(TwoPartModel().Bytes(), mesh, error, limits));
  EXPECT_NE(error.find("more than 8 vertices"), std::string::npos) << error;
}

TEST(Primitives, FillTheirSizeAndFaceOutwards) {
  struct Case {
    PrimitiveShape shape;
    Vec3 size;
    float bevel;
    // Whether the surface encloses a volume. The plane does not, so it has no inside to face away
    // from and its areas do not cancel.
    bool closed;
  };
  const Case cases[] = {
      {PrimitiveShape::Box, {2.0f, 1.0f, 3.0f}, 0.0f, true},
      {PrimitiveShape::RoundedBox, {2.0f, 1.0f, 3.0f}, 0.25f, true},
      {PrimitiveShape::RoundedBox, {1.0f, 1.0f, 1.0f}, 0.5f, true},  // all round: a ball of flats
      {PrimitiveShape::Cylinder, {1.0f, 2.0f, 1.0f}, 0.0f, true},
      {PrimitiveShape::Sphere, {1.0f, 1.0f, 1.0f}, 0.0f, true},
      {PrimitiveShape::Plane, {4.0f, 0.0f, 6.0f}, 0.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(PrimitiveName(c.shape));
    PrimitiveParams params;
    params.shape = c.shape;
    params.size = c.size;
    params.bevel = c.bevel;
    const Mesh mesh = MakePrimitive(params);
    ASSERT_GT(mesh.TriangleCount(), 0);
    ExpectNear(mesh.LocalBounds().Size(), c.size, 1e-4f);
    // Primitives are centred on their origin; the outward test below relies on it.
    ExpectNear(mesh.LocalBounds().Center(), Vec3(0.0f), 1e-4f);

    // Sum of each triangle's normal scaled by its area. Over a closed surface it cancels to zero,
    // as a box's left side balances its right.
    Vec3 areaNormals(0.0f);
    const auto& v = mesh.Vertices();
    // The mesh has no index list: every three vertices in a row are one triangle.
    for (size_t i = 0; i < v.size(); i += 3) {
      const Vec3 n = Mesh::FaceNormal(v[i].position, v[i + 1].position, v[i + 2].position);
      ExpectNear(v[i].normal, n, 1e-4f);  // flat: the stored normal is the face's
      const Vec3 centre = (v[i].position + v[i + 1].position + v[i + 2].position) / 3.0f;
      if (c.closed) {
        // These shapes are convex around the origin, so a face's centre, seen as a direction from
        // there, points out of the shape and an outward normal must agree with it.
        EXPECT_GT(glm::dot(n, centre), 0.0f) << "face " << i / 3 << " points inwards";
      }
      // The third corner comes first in the product because the engine winds its front faces the
      // opposite way to glTF. Swapping the operands would flip the sum and fail the plane's check.
      // Half the product's length is the triangle's area.
      areaNormals += glm::cross(v[i + 2].position - v[i].position, v[i + 1].position - v[i].position) * 0.5f;
    }
    if (c.closed) {
      ExpectNear(areaNormals, Vec3(0.0f), 1e-3f);  // a closed surface: no hole, no doubled face
    } else {
      // For the plane of 4 by 6 the areas add up to (0, 24, 0), which normalises to straight up.
      EXPECT_NEAR(glm::normalize(areaNormals).y, 1.0f, 1e-5f);
    }
  }
}

TEST(Primitives, NamesReadBackAndUnknownNamesAreNone) {
  for (PrimitiveShape s : {PrimitiveShape::Box, PrimitiveShape::RoundedBox, PrimitiveShape::Cylinder,
                           PrimitiveShape::Sphere, PrimitiveShape::Plane})
    EXPECT_EQ(PrimitiveFromName(PrimitiveName(s)), s);
  // The capitalised spelling must be read as well as the "roundedBox" that the renderer tests use.
  EXPECT_EQ(PrimitiveFromName("RoundedBox"), PrimitiveShape::RoundedBox);
  EXPECT_EQ(PrimitiveFromName("teapot"), PrimitiveShape::None);
}

// Members are destroyed in reverse order, so the engine goes before the platform it refers to and
// before the folder it reads from. The engine sits behind a pointer because the files have to be
// written before it is built.
struct MeshRendererFixture : ::testing::Test {
  TempAssets files;
  HeadlessPlatform platform;
  std::unique_ptr<Engine> engine;
  void SetUp() override {
    // The library is reached without an engine and so can outlast one test. Every test here uses
    // the same model names, so meshes kept from an earlier one must go first.
    MeshLibrary::Clear();
    files.Write("Models/Two.glb", TwoPartModel().Bytes());
    // Begins with the right four letters, so the tag alone does not give it away and the rest of
    // the header has to be checked.
    files.Write("Models/Broken.glb", std::string("glTF but not really"));
    engine = std::make_unique<Engine>(platform, files.root.string());
    RegisterRenderComponents();
  }
  // Sets the fields after the component has been added, so the mesh has to be resolved at GetMesh
  // and not on adding. The primitive stays "box" even when a model is named, because the model
  // takes precedence. The node owns the renderer.
  MeshRenderer* Make(const std::string& model, const std::string& primitive = "box") {
    Node* node = engine->GetScene().CreateNode("Thing");
    auto* r = node->AddComponent<MeshRenderer>();
    r->mesh = model;
    r->primitive = primitive;
    return r;
  }
};

TEST_F(MeshRendererFixture, ResolvesModelsOnceAndPrimitivesBySize) {
  MeshRenderer* a = Make("Models/Two");
  MeshRenderer* b = Make("Models/Two");
  ASSERT_NE(a->GetMesh(), nullptr);
  EXPECT_EQ(a->GetMesh(), b->GetMesh()) << "one mesh per model, shared";
  EXPECT_EQ(a->MaterialCount(), 2);
  EXPECT_FALSE(a->IsMeshMissing());

  // An empty model name lets the primitive decide.
  MeshRenderer* box = Make("", "roundedBox");
  box->size = {2.0f, 1.0f, 3.0f};
  const Mesh* first = box->GetMesh();
  ASSERT_NE(first, nullptr);
  ExpectNear(first->LocalBounds().Size(), {2.0f, 1.0f, 3.0f}, 1e-4f);
  box->size = {2.0f, 1.0f, 4.0f};  // fields are read again when they change
  ExpectNear(box->GetMesh()->LocalBounds().Size(), {2.0f, 1.0f, 4.0f}, 1e-4f);
  box->GetNode().GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
  // The box is centred on its node, so the centre of its world bounds is the node's position.
  EXPECT_NEAR(box->WorldBounds().Center().x, 10.0f, 1e-4f);

  a->mesh.clear();  // the model gives way to the primitive
  // Make left "box" in the primitive field, so the mesh goes from the model's two sub-meshes to
  // the box's one.
  EXPECT_EQ(a->GetMesh()->SubMeshes().size(), 1u);
}

// Whatever the cause, a mesh that cannot be resolved comes back null, flags the renderer as
// missing and adds one error to the asset database.
TEST_F(MeshRendererFixture, MissingOrBrokenModelsAndUnknownPrimitivesAreReportedAndFlagged) {
  struct Case {
    const char* mesh;
    const char* primitive;
    const char* message;
  };
  const Case cases[] = {
      {"Models/Nope", "box", "Models/Nope"},
      {"Models/Broken", "box", "[render] model 'Models/Broken'"},
      {"", "teapot", "unknown primitive 'teapot'"},
  };
  for (const Case& c : cases) {
    // The cases share one engine and its count keeps growing, so each is measured from where it
    // starts.
    const int before = engine->Assets().ErrorCount();
    MeshRenderer* r = Make(c.mesh, c.primitive);
    EXPECT_EQ(r->GetMesh(), nullptr) << c.mesh << c.primitive;
    EXPECT_TRUE(r->IsMeshMissing()) << c.mesh << c.primitive;
    EXPECT_EQ(engine->Assets().ErrorCount(), before + 1) << c.mesh << c.primitive;
    EXPECT_NE(engine->Assets().LastError().find(c.message), std::string::npos) << engine->Assets().LastError();
    r->GetMesh();
    EXPECT_EQ(engine->Assets().ErrorCount(), before + 1) << "reported once, not on every look-up";
  }
  EXPECT_EQ(Make("", "")->GetMesh(), nullptr) << "no mesh named: nothing to draw";
  // Naming nothing is a valid choice and not a failed look-up, so the pointer is null here too but
  // the flag stays off.
  EXPECT_FALSE(Make("", "")->IsMeshMissing());
}

TEST_F(MeshRendererFixture, TemplatesSetTheFirstMaterialAndTheShadowFlags) {
  // Colour, texture, texture scale and transparency are written beside the renderer's own fields
  // but land in its material. receiveShadows is left out on purpose, so that its default shows
  // below.
  const json tree = json::parse(R"({
    "name": "Lamp",
    "components": [{"type": "MeshRenderer", "primitive": "cylinder", "size": [0.5, 2, 0.5],
                    "color": [1, 0.5, 0.25, 1], "texture": "Scene/line", "textureScale": [1, 3],
                    "transparent": true, "castShadows": false}]
  })");
  Node* node = Instantiate(*engine, tree);
  auto* r = node->GetComponent<MeshRenderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->primitive, "cylinder");
  EXPECT_EQ(r->material.color, (Rgba{1.0f, 0.5f, 0.25f, 1.0f}));
  EXPECT_EQ(r->material.texture, "Scene/line");
  EXPECT_EQ(r->material.textureScale, Vec2(1.0f, 3.0f));
  EXPECT_TRUE(r->material.transparent);
  EXPECT_FALSE(r->castShadows);
  EXPECT_TRUE(r->receiveShadows);
  // Saving must give the same shape the template was read from, an array of two. The json
  // comparison goes by value, so the stored floats equal these integers.
  EXPECT_EQ(Serialize(*node)["components"][0]["textureScale"], json({1, 3}));
  // The fixture writes no file for "Scene/line", so a count of 0 shows that neither Instantiate
  // nor Serialize reports a texture name with nothing behind it.
  EXPECT_EQ(engine->Assets().ErrorCount(), 0) << engine->Assets().LastError();
}
