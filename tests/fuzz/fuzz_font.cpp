// Fonts: any bytes are refused or give a font whose glyphs rasterise.
#include <cstdint>
#include <vector>

#include "engine/ui/font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::ui::Font font(std::vector<std::uint8_t>(data, data + size));
  if (!font.IsValid()) return 0;
  (void)font.Ascent(32.0f);
  for (const char32_t c : {U'A', U'g', U'0', U'金', U'币', U'?'}) {
    const int glyph = font.GlyphIndex(c);
    (void)font.Advance(glyph, 32.0f);
    (void)font.Glyph(glyph, 32);
  }
  return 0;
}
