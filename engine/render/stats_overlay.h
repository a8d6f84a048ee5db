#pragma once
// The F3 overlay: frame time, the renderer's CPU time and draw calls, in a tiny built-in bitmap
// font drawn as flat rectangles in the top-left corner. Needs a current GL context.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gl_program.h"

namespace engine {

class StatsOverlay {
 public:
  StatsOverlay() = default;
  ~StatsOverlay();
  StatsOverlay(const StatsOverlay&) = delete;
  StatsOverlay& operator=(const StatsOverlay&) = delete;

  bool Create(std::string& error);
  /// Draws lines of text (digits, '.', ' ', ':' and the letters A C D E F I L M N P R S T U W;
  /// anything else is a blank) over the frame. Returns the draw calls made.
  int Draw(const std::vector<std::string>& lines, Vec2 screenSize);

  /// Whether the font has a glyph for c (tests check the overlay's own words).
  static bool HasGlyph(char c);

 private:
  struct Vertex {
    float x, y;
    unsigned char color[4];
  };
  void AddRect(float x, float y, float w, float h, const unsigned char (&color)[4]);

  GlProgram program_;
  int uScreen_ = -1;
  unsigned vao_ = 0, vbo_ = 0;
  size_t capacity_ = 0;
  std::vector<Vertex> vertices_;
};

}  // namespace engine
