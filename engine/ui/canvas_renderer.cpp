/*
 * Turns the enabled canvases into one list of vertices, indices and commands and draws it with a
 * single GL program. A frame collects and sorts the canvases, lays each out, appends its drawing
 * to the shared list, uploads the buffers once and then issues one call per command. Textures for
 * pictures and font atlases are made when a command first needs them and kept between frames. GL
 * setup waits for the first DrawOverlay, so LayoutOverlay works without it.
 */
#include "engine/ui/canvas_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/assets/image.h"
#include "engine/core/log.h"
#include "engine/render/gl_program.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"

namespace engine::ui {

namespace {

// Positions arrive in screen pixels and are mapped to clip space: on a screen 1080 wide, x = 540
// becomes 0 and x = 1080 becomes 1. The clip rectangle stays in pixels, because the fragment
// shader compares it with gl_FragCoord.
const char* const kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aClip;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vClip;
void main() {
  vUv = aUv;
  vColor = aColor;
  vClip = aClip;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// uMode 0: an RGBA picture. 1: a glyph atlas holding coverage in red, uvs in texels.
// High precision: clip edges and atlas texels run into the thousands, past what half floats hold.
const char* const kFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec4 vClip;
uniform sampler2D uTexture;
uniform int uMode;
out vec4 fragColor;
void main() {
  vec2 p = gl_FragCoord.xy;
  if (p.x < vClip.x || p.y < vClip.y || p.x > vClip.z || p.y > vClip.w) discard;
  if (uMode == 1) {
    float coverage = texture(uTexture, vUv / vec2(textureSize(uTexture, 0))).r;
    fragColor = vec4(vColor.rgb, vColor.a * coverage);
  } else {
    fragColor = texture(uTexture, vUv) * vColor;
  }
}
)";

}  // namespace

CanvasRenderer::CanvasRenderer() = default;

CanvasRenderer::~CanvasRenderer() {
  // Without Init there are no GL objects, and perhaps no context to call. After a failed build the
  // names are still 0, which the glDelete calls ignore.
  if (!initialised_) return;
  for (const auto& [key, t] : pictures_) glDeleteTextures(1, &t.id);
  for (const auto& [key, t] : fonts_) glDeleteTextures(1, &t.id);
  glDeleteTextures(1, &white_);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
  glDeleteVertexArrays(1, &vao_);
}

bool CanvasRenderer::Init() {
  // Set before anything can fail, so a program that doesn't build is logged once and not tried
  // again each frame.
  initialised_ = true;
  program_ = std::make_unique<GlProgram>();
  std::string error;
  if (!program_->Build("ui", kVertex, kFragment, error)) {
    LogError("ui", "canvas program: " + error);
    return false;
  }
  uScreen_ = program_->Uniform("uScreen");
  uTexture_ = program_->Uniform("uTexture");
  uMode_ = program_->Uniform("uMode");

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  // The vertex array records the attribute layout and the index buffer binding, so both are set
  // while it is bound. It doesn't record the GL_ARRAY_BUFFER binding, which is why uploads bind
  // vbo_ again.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  const auto stride = static_cast<GLsizei>(sizeof(UiDrawVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiDrawVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiDrawVertex, uv)));
  glEnableVertexAttribArray(2);
  // GL_TRUE normalises the colour bytes, so 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(UiDrawVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiDrawVertex, clip)));
  glBindVertexArray(0);

  // One white texel lets commands with neither font nor picture use the picture branch of the
  // shader: white times the vertex colour is that colour.
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter expects mipmaps, and without them the texture would be
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return true;
}

void CanvasRenderer::Warm() {
  // As the renderer does for the scene (Renderer::Warm): at the first frame with a canvas, one
  // draw of nothing with each kind of texture the canvases use, the white one, a glyph atlas,
  // pictures with power-of-two sides or not, in the overlay's state, so that a driver compiling
  // at first draw does it before the first page is shown rather than during it. The triangle
  // lies far outside the screen.
  warmed_ = true;
  UiDrawVertex far;
  // With uScreen set to 1 x 1 below, this lands near -2,000,000 in clip space, where the visible
  // range is -1 to 1.
  far.position = Vec2(-1.0e6f);
  const UiDrawVertex vertices[3] = {far, far, far};
  const std::uint32_t indices[3] = {0, 1, 2};
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STREAM_DRAW);
  program_->Use();
  GlProgram::Set(uScreen_, Vec2(1.0f));
  GlProgram::Set(uTexture_, 0);
  glActiveTexture(GL_TEXTURE0);
  unsigned textures[3] = {0, 0, 0};
  glGenTextures(3, textures);
  // Sized for the largest upload below, 3 x 3 texels of four bytes, 36 in all.
  const std::uint8_t texels[9 * 4] = {};
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (int i = 0; i < 3; ++i) {
    const bool atlas = i == 0;
    // Sides of 2 and 3 cover the power-of-two picture and the other kind; the atlas uses 2.
    const int side = i == 2 ? 3 : 2;
    glBindTexture(GL_TEXTURE_2D, textures[i]);
    glTexImage2D(GL_TEXTURE_2D, 0, atlas ? GL_R8 : GL_RGBA8, side, side, 0, atlas ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE,
                 texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  for (const unsigned texture : {white_, textures[0], textures[1], textures[2]}) {
    glBindTexture(GL_TEXTURE_2D, texture);
    // Only textures[0] has the single red channel that mode 1 reads as coverage.
    GlProgram::Set(uMode_, texture == textures[0] ? 1 : 0);
    // With an index buffer bound, the null pointer means byte offset 0 in it.
    glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
  }
  glDeleteTextures(3, textures);
  glBindVertexArray(0);
}

unsigned CanvasRenderer::TextureFor(const UiTexture& texture) {
  if (texture.font) {
    const FontAtlas& atlas = texture.font->Atlas();
    FontTexture& t = fonts_[texture.font];
    if (!t.id) glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    // A new entry has width and height 0, so a non-empty atlas is uploaded on first use. Later
    // uploads happen only when the revision or the size changes.
    if (t.revision != atlas.revision || t.width != atlas.width || t.height != atlas.height) {
      // Atlas rows are one byte per texel and tightly packed. At the default alignment of 4, a
      // width such as 5 would be read as 8 bytes a row and skew the glyphs.
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                   atlas.pixels.data());
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      t.revision = atlas.revision;
      t.width = atlas.width;
      t.height = atlas.height;
    }
    return t.id;
  }
  if (const engine::Image* picture = texture.picture.get()) {
    PictureTexture& t = pictures_[picture];
    // The map key is only an address. The weak pointer tells whether the picture that was uploaded
    // still lives; if it doesn't, the same texture name is filled again from the new one.
    if (!t.id || t.picture.expired()) {
      if (!t.id) glGenTextures(1, &t.id);
      glBindTexture(GL_TEXTURE_2D, t.id);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture->Width(), picture->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   picture->Pixels().data());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      // Clamping keeps linear filtering at an edge from mixing in texels of the opposite side.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      t.picture = texture.picture;
    }
    return t.id;
  }
  return white_;
}

void CanvasRenderer::DropDeadTextures() {
  // A picture the asset cache let go of frees its texture; its address may be reused later.
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    if (it->second.picture.expired()) {
      glDeleteTextures(1, &it->second.id);
      // erase returns the next iterator, so the loop advances by itself only when an entry stays.
      it = pictures_.erase(it);
    } else {
      ++it;
    }
  }
}

std::vector<Canvas*> CanvasRenderer::Canvases(Engine& engine) const {
  std::vector<Canvas*> canvases;
  for (Node* root : engine.GetScene().Roots())
    if (Canvas* canvas = root->GetComponent<Canvas>(); canvas && canvas->IsActiveAndEnabled())
      canvases.push_back(canvas);
  // The sort must be stable: canvases with equal sortingOrder keep the order of their roots, and
  // Canvas::CoveredAt relies on the same rule.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return canvases;
}

void CanvasRenderer::LayoutOverlay(Engine& engine, Vec2 screenSize) {
  for (Canvas* canvas : Canvases(engine)) canvas->UpdateLayout(screenSize);
}

int CanvasRenderer::DrawOverlay(Engine& engine, Vec2 screenSize) {
  if (!initialised_) ready_ = Init();
  if (!ready_) return 0;

  const std::vector<Canvas*> canvases = Canvases(engine);
  if (!warmed_ && !canvases.empty()) Warm();
  list_.Clear();
  for (Canvas* canvas : canvases) {
    canvas->UpdateLayout(screenSize);
    BuildDrawList(*canvas, list_);
  }
  // Runs once the new list is built, so pictures in its commands are still held and keep their
  // textures. It also comes before the early return, so a frame with nothing to draw still frees
  // dead ones.
  DropDeadTextures();
  if (list_.commands.empty()) return 0;

  program_->Use();
  GlProgram::Set(uScreen_, screenSize);
  GlProgram::Set(uTexture_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The lists of all canvases share one vertex and one index buffer, replaced whole each frame;
  // commands pick their range by firstIndex and indexCount.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list_.vertices.size() * sizeof(UiDrawVertex)),
               list_.vertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list_.indices.size() * sizeof(std::uint32_t)),
               list_.indices.data(), GL_STREAM_DRAW);
  int calls = 0;
  // Commands are drawn in list order, which puts later canvases over earlier ones.
  for (const UiDrawCommand& command : list_.commands) {
    const unsigned texture = TextureFor(command.texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    GlProgram::Set(uMode_, command.texture.font ? 1 : 0);
    // The offset is in bytes: firstIndex 6 becomes 24 with four-byte indices.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<size_t>(command.firstIndex) * sizeof(std::uint32_t)));
    ++calls;
  }
  glBindVertexArray(0);
  return calls;
}

}  // namespace engine::ui
