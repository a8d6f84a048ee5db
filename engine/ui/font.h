#pragma once
// A TrueType font and its glyph atlas. Glyphs are rasterised on first use, at the pixel size the
// screen shows them at, into one coverage atlas (8 bits a texel, row 0 at the bottom) that the
// canvas renderer uploads whenever its revision changes.
//
// Fonts are loaded once per file and kept for the life of the program; they hold no GPU state.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/ui_rect.h"

struct stbtt_fontinfo;

namespace engine {
class Engine;
}

namespace engine::ui {

/// Where one rasterised glyph lies, in pixels of its raster size.
struct GlyphSlot {
  UiRect texels;         ///< the glyph's box in the atlas, in texels (empty for blank glyphs)
  Vec2 offset{0.0f};     ///< the box's lower-left corner from the pen on the baseline, y up
};

/// The coverage atlas: width * height bytes, row 0 at the bottom.
struct FontAtlas {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  /// Changes whenever pixels or the size change.
  unsigned revision = 0;
  /// A block of full coverage, for solid quads drawn with the font's texture (the caret).
  UiRect solid;
};

class Font {
 public:
  /// Parses TrueType bytes after checking them (font_check.h); IsValid() is false, with
  /// Problem() saying why, when they are not a font that is safe to rasterise.
  explicit Font(std::vector<std::uint8_t> ttf);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  bool IsValid() const { return valid_; }
  /// Why the bytes were refused; empty for a valid font.
  const std::string& Problem() const { return problem_; }
  /// Whether this is the built-in fallback face.
  bool IsFallback() const { return fallback_; }

  /// The built-in face that stands in for a font file that is missing or damaged: printable
  /// ASCII in blocky 5 x 7 letters, every other character a hollow box. Numbers and Latin text
  /// stay readable; Chinese text shows as boxes, and the log names the broken file.
  static Font& Fallback();

  /// The glyph for a character, 0 (the font's "missing" box) when the font has none.
  int GlyphIndex(char32_t codePoint) const;
  bool HasGlyph(char32_t codePoint) const { return GlyphIndex(codePoint) != 0; }
  /// Vertical metrics for a font size (pixels or units per em): ascent above the baseline,
  /// descent below it (negative) and the advised gap between lines.
  float Ascent(float size) const { return ascent_ * UnitScale(size); }
  float Descent(float size) const { return descent_ * UnitScale(size); }
  float LineGap(float size) const { return lineGap_ * UnitScale(size); }
  /// Horizontal advance of a glyph at a size.
  float Advance(int glyph, float size) const;

  /// The glyph rasterised at pixelSize pixels per em (1..256), placed in the atlas on first use.
  GlyphSlot Glyph(int glyph, int pixelSize);
  const FontAtlas& Atlas() const { return atlas_; }
  /// Empties the atlas; glyphs are rasterised again as they are asked for.
  void ClearAtlas();

  /// The font at a game path ("Fonts/ui" is assets/Fonts/ui.ttf), loaded once. When the file is
  /// missing, over 8 MiB or fails the checks, that is reported to the asset database (once) and
  /// the built-in Fallback() is returned instead; null only for a refused game path.
  static Font* Load(Engine& engine, std::string_view path);
  /// The font the UI uses when a text names none.
  static constexpr const char* kDefaultPath = "Fonts/ui";

 private:
  struct BuiltIn {};
  explicit Font(BuiltIn);
  float UnitScale(float size) const { return size * emScale_; }
  /// A glyph index the font has; anything else is 0, the missing-glyph box.
  int KnownGlyph(int glyph) const { return glyph >= 0 && glyph < glyphCount_ ? glyph : 0; }
  GlyphSlot RasterTrueType(int glyph, int pixelSize);
  GlyphSlot RasterFallback(int glyph, int pixelSize);
  bool Reserve(Vec2 size, UiRect& out);
  void Grow();

  std::vector<std::uint8_t> ttf_;
  std::unique_ptr<stbtt_fontinfo> info_;
  bool valid_ = false;
  bool fallback_ = false;
  std::string problem_;
  int glyphCount_ = 0;
  float emScale_ = 0.0f;  // font units to pixels for a size of 1
  float ascent_ = 0.0f, descent_ = 0.0f, lineGap_ = 0.0f;
  FontAtlas atlas_;
  std::unordered_map<std::uint64_t, GlyphSlot> glyphs_;
  // Shelf packing: rows of glyphs filled left to right, rows stacked upwards.
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

}  // namespace engine::ui
