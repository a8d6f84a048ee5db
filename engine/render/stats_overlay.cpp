/*
 * Turns lines of text into coloured rectangles, one for each lit font pixel, and draws them all
 * with a single call. `Create` must succeed before `Draw`, which rebuilds the vertex list on the
 * CPU every time, uploads it to a buffer that only grows, and draws it with the overlay program.
 * Blending and depth state are not set here, so the caller must have them ready.
 */
#include "engine/render/stats_overlay.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/shader_sources.h"

namespace engine {

namespace {

// 5 x 7 glyphs, one byte per row from the top, bit 4 the leftmost column.
struct Glyph {
  char c;
  unsigned char rows[7];
};
// Lookup compares characters, so the order of entries is free and a new letter needs only a new
// entry.
constexpr Glyph kGlyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}}, {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}}, {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}}, {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
};

// Returns a pointer into the static table, or null when there is no entry, as for a space or a
// lower-case letter.
const Glyph* FindGlyph(char c) {
  for (const Glyph& g : kGlyphs)
    if (g.c == c) return &g;
  return nullptr;
}

}  // namespace

// The space has no table entry but counts as present, because leaving its cell blank is the
// correct drawing of it.
bool StatsOverlay::HasGlyph(char c) { return c == ' ' || FindGlyph(c) != nullptr; }

StatsOverlay::~StatsOverlay() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
}

// The program is built first, so on failure no GL buffers exist yet and the destructor finds both
// names still zero.
bool StatsOverlay::Create(std::string& error) {
  if (!program_.Build("overlay", shaders::kOverlayVertex, shaders::kOverlayFragment, error)) return false;
  uScreen_ = program_.Uniform("u_screen");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  // The vertex array remembers the buffer bound at this moment. `Draw` later resizes that same
  // buffer under the same name, so these pointers stay valid.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  // Normalised: the shader sees bytes 0..255 as 0..1, so the panel's alpha of 160 arrives as about
  // 0.63.
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, color)));
  glBindVertexArray(0);
  return true;
}

// (x, y) is the lower-left corner in pixels. The rectangle becomes two triangles sharing the
// diagonal from a to c, six vertices in all, since no index buffer is used.
void StatsOverlay::AddRect(float x, float y, float w, float h, const unsigned char (&color)[4]) {
  const Vertex a{x, y, {color[0], color[1], color[2], color[3]}};
  Vertex b = a, c = a, d = a;
  b.x += w;
  c.x += w;
  c.y += h;
  d.y += h;
  vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
}

int StatsOverlay::Draw(const std::vector<std::string>& lines, Vec2 screenSize) {
  vertices_.clear();
  // Glyph pixels scale with the screen so the text stays readable on a phone-sized frame.
  const float px = std::max(2.0f, std::floor(std::min(screenSize.x, screenSize.y) / 270.0f));
  // A line is 7 glyph rows plus 2 of spacing, a character 5 columns plus 1. On a 1920 by 1080
  // screen px is 4, giving a line height of 36, an advance of 24 and a margin of 12.
  const float lineHeight = 9.0f * px, advance = 6.0f * px, margin = 3.0f * px;
  size_t longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, line.size());
  const unsigned char panel[4] = {0, 0, 0, 160};
  const unsigned char ink[4] = {255, 255, 120, 255};
  const float top = screenSize.y - margin;
  // The panel goes in first because triangles of one call are blended in order, and the text must
  // land on top of it. It is sized for the longest line, and even with no lines it leaves the
  // vertex list non-empty.
  AddRect(margin, top - lineHeight * static_cast<float>(lines.size()) - 2.0f * px,
          advance * static_cast<float>(longest) + 3.0f * px, lineHeight * static_cast<float>(lines.size()) + 2.0f * px, panel);
  for (size_t li = 0; li < lines.size(); ++li) {
    // y grows upwards, so later lines get smaller values: at 1080 high, top is 1068 and the first
    // line's base is 1032.
    const float baseY = top - lineHeight * static_cast<float>(li + 1);
    for (size_t ci = 0; ci < lines[li].size(); ++ci) {
      const Glyph* g = FindGlyph(lines[li][ci]);
      // A skipped character still takes up its cell, because x comes from the index in the line.
      if (!g) continue;
      const float x0 = margin + 2.0f * px + advance * static_cast<float>(ci);
      // Rows are stored from the top, so row 0 is placed 6 pixels of the glyph above the base.
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
          if (g->rows[row] & (0x10 >> col))
            AddRect(x0 + static_cast<float>(col) * px, baseY + static_cast<float>(6 - row) * px, px, px, ink);
    }
  }

  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Capacity counts vertices, not bytes. It at least doubles, so slowly growing text seldom
  // reallocates: needing 700 with room for 600 makes it 1200.
  if (vertices_.size() > capacity_) {
    capacity_ = std::max(vertices_.size(), capacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(Vertex)), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data());
  program_.Use();
  GlProgram::Set(uScreen_, screenSize);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  glBindVertexArray(0);
  return 1;
}

}  // namespace engine
