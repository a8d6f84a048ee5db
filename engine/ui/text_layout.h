#pragma once
// Places the characters of a text in a rect: lines broken at newlines and, when wrapping, at
// spaces and around Chinese characters (a word longer than the line is broken anywhere); each
// line aligned left, centred or right, the block aligned top, middle or bottom.

#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/ui_rect.h"

namespace engine::ui {

class Font;

/// The nine ways a text block sits in its rect.
enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};
/// "UpperLeft" ... "LowerRight".
const char* TextAnchorName(TextAnchor anchor);
/// False (out unchanged) for a name that is not one of the nine.
bool TextAnchorFromName(std::string_view name, TextAnchor& out);

struct TextSettings {
  float fontSize = 40.0f;    ///< canvas units per em
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;          ///< break lines at the rect's width; false: lines run past it
  float lineSpacing = 1.0f;  ///< multiplies the font's line height
};

/// One character as placed: its pen position on the baseline, in the rect's space.
struct LaidChar {
  char32_t codePoint = 0;
  int glyph = 0;
  Vec2 pen{0.0f};
  float advance = 0.0f;
  int line = 0;
};

struct TextLayout {
  std::vector<LaidChar> chars;  ///< one per code point of the text, newlines included
  int lineCount = 0;
  Vec2 size{0.0f};              ///< widest line and the block's height
  float ascent = 0.0f;          ///< above the baseline, canvas units
  float descent = 0.0f;         ///< below the baseline (negative)
  std::vector<Vec2> lineStarts; ///< the pen where each line begins
  /// The pen position before character index (index == chars.size(): after the last one).
  Vec2 CaretPosition(int index) const;
};

/// Lays out code points in rect with a font.
TextLayout LayoutText(const Font& font, const std::vector<char32_t>& text, const TextSettings& settings,
                      const UiRect& rect);

}  // namespace engine::ui
