/*
 * Turns decoded code points into placed characters in three passes: measure each glyph, cut the
 * text into lines, then give each character a pen position. The first pass fills the advances that
 * the line breaker and the width measurement read, and the last needs the finished line list,
 * because the block's height and each line's width decide where alignment puts them. Y grows
 * upwards here, so later lines get smaller baselines.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <array>

#include "engine/ui/font.h"

namespace engine::ui {

namespace {

// Indexed by the enum's value, so the order must match TextAnchor exactly; both name lookups
// depend on it.
constexpr std::array<const char*, 9> kAnchorNames = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                     "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                     "LowerLeft",  "LowerCenter",  "LowerRight"};

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// Chinese, Japanese and Korean scripts and their punctuation: a line may break around each.
bool IsWide(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Closing punctuation stays at the end of the line before it.
bool NoLineStart(char32_t c) {
  static constexpr std::u32string_view kClosers = U"，。、；：？！）》」』】,.;:?!)]}";
  return kClosers.find(c) != std::u32string_view::npos;
}

struct Line {
  int begin = 0, end = 0;  // character range, the newline excluded
  float width = 0.0f;      // trailing spaces excluded
};

// The enum runs row by row, three columns each, so the remainder gives the column and the quotient
// the row, as a share of the free space. MiddleRight is 5: 5 % 3 = 2 gives 1.0 across, 5 / 3 = 1
// gives 0.5 down.
float Horizontal(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
float Vertical(TextAnchor a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

}  // namespace

const char* TextAnchorName(TextAnchor anchor) { return kAnchorNames[static_cast<size_t>(anchor)]; }

bool TextAnchorFromName(std::string_view name, TextAnchor& out) {
  for (size_t i = 0; i < kAnchorNames.size(); ++i)
    if (name == kAnchorNames[i]) {
      out = static_cast<TextAnchor>(i);
      return true;
    }
  return false;
}

TextLayout LayoutText(const Font& font, const std::vector<char32_t>& text, const TextSettings& s,
                      const UiRect& rect) {
  TextLayout out;
  const float size = s.fontSize;
  out.ascent = font.Ascent(size);
  out.descent = font.Descent(size);
  const float lineHeight = (out.ascent - out.descent + font.LineGap(size)) * s.lineSpacing;
  const int n = static_cast<int>(text.size());
  out.chars.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    LaidChar& c = out.chars[static_cast<size_t>(i)];
    c.codePoint = text[static_cast<size_t>(i)];
    const bool control = c.codePoint == '\n' || c.codePoint == '\r';
    c.glyph = control ? 0 : font.GlyphIndex(c.codePoint);
    c.advance = control ? 0.0f : font.Advance(c.glyph, size);
  }

  std::vector<Line> lines;
  // The small allowance keeps rounding in the summed advances from wrapping a line that fits
  // exactly.
  const float maxWidth = rect.size.x + 1e-3f;
  auto widthOf = [&](int begin, int end) {
    while (end > begin && IsSpace(text[static_cast<size_t>(end - 1)])) --end;
    float w = 0.0f;
    for (int i = begin; i < end; ++i) w += out.chars[static_cast<size_t>(i)].advance;
    return w;
  };
  int begin = 0;
  // Runs once more when begin equals n, so an empty text still yields one line and a final newline
  // yields an empty last line.
  while (begin <= n) {
    int end = begin;
    while (end < n && text[static_cast<size_t>(end)] != '\n') ++end;
    // One paragraph [begin, end): greedy breaking at the last opportunity before the overflow.
    int lineStart = begin, lastBreak = -1;
    float x = 0.0f;
    for (int i = begin; i < end; ++i) {
      const char32_t c = text[static_cast<size_t>(i)];
      // A break opportunity at i means that i may start a line.
      if (i > lineStart && !NoLineStart(c)) {
        const char32_t prev = text[static_cast<size_t>(i - 1)];
        if ((IsSpace(prev) && !IsSpace(c)) || IsWide(c) || IsWide(prev)) lastBreak = i;
      }
      const float advance = out.chars[static_cast<size_t>(i)].advance;
      // Spaces never force a break; they hang past the edge and widthOf leaves them out. The i >
      // lineStart test keeps at least one character on each wrapped line, however narrow the rect.
      if (s.wrap && !IsSpace(c) && i > lineStart && x + advance > maxWidth) {
        // With width 100 and advances of 25, "ab cd" overflows at d (100 + 25); the last break is
        // 3, so "ab " becomes a line of width 50 and c, d move down.
        const int cut = lastBreak > lineStart ? lastBreak : i;
        lines.push_back({lineStart, cut, widthOf(lineStart, cut)});
        lineStart = cut;
        lastBreak = -1;
        x = 0.0f;
        // Characters between the cut and i already belong to the new line, so their advances count
        // before i is added.
        for (int k = lineStart; k < i; ++k) x += out.chars[static_cast<size_t>(k)].advance;
      }
      x += advance;
    }
    lines.push_back({lineStart, end, widthOf(lineStart, end)});
    begin = end + 1;
  }

  out.lineCount = static_cast<int>(lines.size());
  // The line gap and spacing apply only between lines, so a single line is just ascent minus
  // descent high.
  const float blockHeight = out.ascent - out.descent + lineHeight * static_cast<float>(out.lineCount - 1);
  float widest = 0.0f;
  for (const Line& l : lines) widest = std::max(widest, l.width);
  out.size = Vec2(widest, blockHeight);

  const float h = Horizontal(s.alignment), v = Vertical(s.alignment);
  const float top = rect.Max().y - (rect.size.y - blockHeight) * v;
  for (int li = 0; li < out.lineCount; ++li) {
    const Line& l = lines[static_cast<size_t>(li)];
    float x = rect.min.x + (rect.size.x - l.width) * h;
    const float baseline = top - out.ascent - lineHeight * static_cast<float>(li);
    out.lineStarts.push_back(Vec2(x, baseline));
    // The newline that ends the line sits where the line ends.
    const int last = std::min(n, li + 1 < out.lineCount ? lines[static_cast<size_t>(li) + 1].begin : n);
    for (int i = l.begin; i < last; ++i) {
      LaidChar& c = out.chars[static_cast<size_t>(i)];
      c.pen = Vec2(x, baseline);
      c.line = li;
      // Trimmed spaces still advance the pen, but the newline does not, as it lies outside the
      // line's range.
      if (i < l.end) x += c.advance;
    }
  }
  return out;
}

Vec2 TextLayout::CaretPosition(int index) const {
  index = std::clamp(index, 0, static_cast<int>(chars.size()));
  if (index < static_cast<int>(chars.size())) return chars[static_cast<size_t>(index)].pen;
  // After a final newline the caret belongs on the empty line that follows, not beside the
  // newline. LayoutText makes at least one line, so an empty text has a start too.
  if (chars.empty() || chars.back().codePoint == '\n') return lineStarts.back();
  return chars.back().pen + Vec2(chars.back().advance, 0.0f);
}

}  // namespace engine::ui
