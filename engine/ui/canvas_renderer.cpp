#include "engine/ui/canvas_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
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

const char* const kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aClip;
layout(location = 4) in float aGlyph;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vClip;
out float vGlyph;
void main() {
  vUv = aUv;
  vColor = aColor;
  vClip = aClip;
  vGlyph = aGlyph;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// uTexture: an RGBA picture or atlas page, uvs 0..1. uFont: a glyph atlas holding coverage in
// red, uvs in texels. Each vertex says which it samples; the textures have no mipmaps, so level
// 0 is read outright (no derivatives in a branch). High precision: clip edges and atlas texels
// run into the thousands, past what half floats hold.
const char* const kFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec4 vClip;
in float vGlyph;
uniform sampler2D uTexture;
uniform sampler2D uFont;
out vec4 fragColor;
void main() {
  vec2 p = gl_FragCoord.xy;
  if (p.x < vClip.x || p.y < vClip.y || p.x > vClip.z || p.y > vClip.w) discard;
  if (vGlyph > 0.5) {
    float coverage = textureLod(uFont, vUv / vec2(textureSize(uFont, 0)), 0.0).r;
    fragColor = vec4(vColor.rgb, vColor.a * coverage);
  } else {
    fragColor = textureLod(uTexture, vUv, 0.0) * vColor;
  }
}
)";

// Four pages of 1024 texels hold every picture of the game's pages several times over (they are
// 1.0 megatexels together without the splash's logo, which is too tall for a page).
constexpr int kPageSide = 1024;
constexpr int kMaxPages = 4;

void LinearClamped() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

CanvasRenderer::CanvasRenderer() : packer_(kPageSide, kMaxPages) {
  if (const char* atlas = std::getenv("UNPARK_UI_ATLAS")) atlasOn_ = std::string_view(atlas) != "0";
  // Compiled from here on while the program starts: the first page needs it.
  program_ = std::make_unique<GlProgram>();
  program_->Start("ui", kVertex, kFragment);
}

CanvasRenderer::~CanvasRenderer() {
  DropPictures();
  if (!initialised_) return;
  for (const auto& [key, t] : fonts_) glDeleteTextures(1, &t.id);
  glDeleteTextures(1, &white_);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
  glDeleteVertexArrays(1, &vao_);
}

bool CanvasRenderer::ReadyToDraw() { return initialised_ || !program_->Pending(); }

void CanvasRenderer::SetAtlas(bool on) {
  if (on == atlasOn_) return;
  atlasOn_ = on;
  DropPictures();  // made again the other way at their next draw
}

void CanvasRenderer::DropPictures() {
  for (const auto& [key, t] : pictures_)
    if (t.id) glDeleteTextures(1, &t.id);
  pictures_.clear();
  if (!pages_.empty()) glDeleteTextures(static_cast<GLsizei>(pages_.size()), pages_.data());
  pages_.clear();
  packer_ = UiAtlasPacker(kPageSide, kMaxPages);
  deadOnPages_ = 0;
}

bool CanvasRenderer::Init() {
  initialised_ = true;
  std::string error;
  if (!program_->Finish(error)) {
    LogError("ui", "canvas program: " + error);
    return false;
  }
  uScreen_ = program_->Uniform("uScreen");
  uTexture_ = program_->Uniform("uTexture");
  uFont_ = program_->Uniform("uFont");

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, clip)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, glyph)));
  glBindVertexArray(0);

  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return true;
}

void CanvasRenderer::Warm() {
  // As the renderer does for the scene (Renderer::Warm): at the first frame with a canvas, one
  // draw of nothing with each kind of picture texture the canvases use (the white one, an atlas
  // page, one with sides that are not powers of two) and a glyph atlas beside it, in the
  // overlay's state, so that a driver compiling at first draw does it before the first page is
  // shown rather than during it. The triangle lies far outside the screen.
  warmed_ = true;
  GpuVertex far;
  far.position = Vec2(-1.0e6f);
  const GpuVertex vertices[3] = {far, far, far};
  const std::uint32_t indices[3] = {0, 1, 2};
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STREAM_DRAW);
  program_->Use();
  GlProgram::Set(uScreen_, Vec2(1.0f));
  GlProgram::Set(uTexture_, 0);
  GlProgram::Set(uFont_, 1);
  unsigned textures[3] = {0, 0, 0};
  glGenTextures(3, textures);
  const std::uint8_t texels[9 * 4] = {};
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (int i = 0; i < 3; ++i) {
    const bool atlas = i == 0;
    const int side = i == 2 ? 3 : 2;
    glBindTexture(GL_TEXTURE_2D, textures[i]);
    glTexImage2D(GL_TEXTURE_2D, 0, atlas ? GL_R8 : GL_RGBA8, side, side, 0, atlas ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE,
                 texels);
    LinearClamped();
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, textures[0]);
  glActiveTexture(GL_TEXTURE0);
  for (const unsigned texture : {white_, textures[1], textures[2]}) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
  }
  glDeleteTextures(3, textures);
  glBindVertexArray(0);
}

unsigned CanvasRenderer::GlyphTexture(const Font& font) {
  const FontAtlas& atlas = font.Atlas();
  FontTexture& t = fonts_[&font];
  if (!t.id) glGenTextures(1, &t.id);
  if (t.revision != atlas.revision || t.width != atlas.width || t.height != atlas.height) {
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE, atlas.pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    LinearClamped();
    t.revision = atlas.revision;
    t.width = atlas.width;
    t.height = atlas.height;
  }
  return t.id;
}

bool CanvasRenderer::PlaceOnAtlas(const engine::Image& picture, PictureTexture& t) {
  const UiAtlasPacker::Slot slot = packer_.Place(picture.Width(), picture.Height());
  if (slot.page < 0) return false;
  while (static_cast<int>(pages_.size()) <= slot.page) {
    unsigned page = 0;
    glGenTextures(1, &page);
    glBindTexture(GL_TEXTURE_2D, page);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kPageSide, kPageSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    LinearClamped();
    const std::vector<std::uint8_t> white(3 * 3 * 4, 255);
    glTexSubImage2D(GL_TEXTURE_2D, 0, UiAtlasPacker::kWhite - 1, UiAtlasPacker::kWhite - 1, 3, 3, GL_RGBA,
                    GL_UNSIGNED_BYTE, white.data());
    pages_.push_back(page);
  }
  glBindTexture(GL_TEXTURE_2D, pages_[static_cast<size_t>(slot.page)]);
  const std::vector<std::uint8_t> bordered = WithBorder(picture);
  glTexSubImage2D(GL_TEXTURE_2D, 0, slot.x - 1, slot.y - 1, picture.Width() + 2, picture.Height() + 2, GL_RGBA,
                  GL_UNSIGNED_BYTE, bordered.data());
  const float side = static_cast<float>(kPageSide);
  t.page = slot.page;
  t.uvOffset = Vec2(static_cast<float>(slot.x), static_cast<float>(slot.y)) / side;
  t.uvScale = Vec2(static_cast<float>(picture.Width()), static_cast<float>(picture.Height())) / side;
  return true;
}

void CanvasRenderer::Repack() {
  packer_.Clear();
  deadOnPages_ = 0;
  // Tallest first, so the shelves waste little.
  std::vector<std::pair<std::shared_ptr<const engine::Image>, PictureTexture*>> live;
  for (auto& [key, t] : pictures_)
    if (t.page >= 0)
      if (auto picture = t.picture.lock()) live.emplace_back(std::move(picture), &t);
  std::stable_sort(live.begin(), live.end(),
                   [](const auto& a, const auto& b) { return a.first->Height() > b.first->Height(); });
  for (auto& [picture, t] : live)
    if (!PlaceOnAtlas(*picture, *t)) t->page = -1;  // cannot happen: they fitted before; drawn alone then
}

const CanvasRenderer::PictureTexture& CanvasRenderer::PictureFor(const std::shared_ptr<const engine::Image>& picture) {
  PictureTexture& t = pictures_[picture.get()];
  if ((t.id || t.page >= 0) && !t.picture.expired()) return t;
  t.picture = picture;
  t.page = -1;
  t.uvOffset = Vec2(0.0f);
  t.uvScale = Vec2(1.0f);
  if (atlasOn_) {
    bool placed = PlaceOnAtlas(*picture, t);
    if (!placed && deadOnPages_ > 0) {
      Repack();
      placed = PlaceOnAtlas(*picture, t);
    }
    if (placed) {
      if (t.id) glDeleteTextures(1, &t.id);
      t.id = 0;
      return t;
    }
  }
  if (!t.id) glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture->Width(), picture->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               picture->Pixels().data());
  LinearClamped();
  return t;
}

void CanvasRenderer::DropDeadTextures() {
  // A picture the asset cache let go of frees its texture or its room on a page (taken back at
  // the next repack); its address may be reused later.
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    if (it->second.picture.expired()) {
      if (it->second.id) glDeleteTextures(1, &it->second.id);
      if (it->second.page >= 0) ++deadOnPages_;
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
  lastCalls_ = 0;
  if (!initialised_) ready_ = Init();
  if (!ready_) return 0;

  const std::vector<Canvas*> canvases = Canvases(engine);
  if (!warmed_ && !canvases.empty()) Warm();
  list_.Clear();
  for (Canvas* canvas : canvases) {
    canvas->UpdateLayout(screenSize);
    BuildDrawList(*canvas, list_);
  }
  DropDeadTextures();
  if (list_.commands.empty()) return 0;

  // The vertices with the pictures' uvs moved onto their textures, and the commands joined into
  // runs that share a picture texture and a glyph atlas (a run takes either from the first
  // command that needs it).
  // Untextured shapes sample the white texel every atlas page has (and the white texture, read
  // anywhere, is white too), so they join a run of any page.
  struct Run {
    unsigned picture = 0, font = 0;
    bool white = false;  // has untextured shapes: only a page or the white texture may join
    std::uint32_t firstIndex = 0, indexCount = 0;
  };
  std::vector<Run> runs;
  // Every picture placed first: a repack on the way moves the ones placed before it.
  for (const UiDrawCommand& command : list_.commands)
    if (!command.texture.font && command.texture.picture) PictureFor(command.texture.picture);
  const auto isPage = [this](unsigned texture) {
    return texture == white_ || std::find(pages_.begin(), pages_.end(), texture) != pages_.end();
  };
  const Vec2 whiteUv((static_cast<float>(UiAtlasPacker::kWhite) + 0.5f) / static_cast<float>(kPageSide));
  upload_.resize(list_.vertices.size());
  for (const UiDrawCommand& command : list_.commands) {
    unsigned picture = 0, font = 0;
    bool white = false;
    Vec2 offset(0.0f), scale(1.0f);
    if (command.texture.font) {
      font = GlyphTexture(*command.texture.font);
    } else if (command.texture.picture) {
      const PictureTexture& t = PictureFor(command.texture.picture);
      picture = t.page >= 0 ? pages_[static_cast<size_t>(t.page)] : t.id;
      offset = t.uvOffset;
      scale = t.uvScale;
    } else {
      white = true;
    }
    for (std::uint32_t i = command.firstVertex; i < command.firstVertex + command.vertexCount; ++i) {
      const UiDrawVertex& v = list_.vertices[i];
      GpuVertex& g = upload_[i];
      g.position = v.position;
      g.uv = font ? v.uv : white ? whiteUv : offset + v.uv * scale;
      std::copy(std::begin(v.color), std::end(v.color), g.color);
      g.clip = v.clip;
      g.glyph = font ? 1.0f : 0.0f;
    }
    Run* run = runs.empty() ? nullptr : &runs.back();
    const bool fits = run && (picture == 0 || run->picture == 0 || run->picture == picture) &&
                      (font == 0 || run->font == 0 || run->font == font) &&
                      (!white || run->picture == 0 || isPage(run->picture)) &&
                      (!run->white || picture == 0 || isPage(picture));
    if (!fits) {
      runs.push_back({0, 0, false, command.firstIndex, 0});
      run = &runs.back();
    }
    if (picture) run->picture = picture;
    if (font) run->font = font;
    run->white |= white;
    run->indexCount += command.indexCount;
  }

  program_->Use();
  GlProgram::Set(uScreen_, screenSize);
  GlProgram::Set(uTexture_, 0);
  GlProgram::Set(uFont_, 1);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload_.size() * sizeof(GpuVertex)), upload_.data(),
               GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list_.indices.size() * sizeof(std::uint32_t)),
               list_.indices.data(), GL_STREAM_DRAW);
  for (const Run& run : runs) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, run.font ? run.font : white_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, run.picture ? run.picture : white_);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<size_t>(run.firstIndex) * sizeof(std::uint32_t)));
    ++lastCalls_;
  }
  glBindVertexArray(0);
  return lastCalls_;
}

}  // namespace engine::ui
