#pragma once
// Checks TrueType bytes before the rasteriser sees them. The rasteriser trusts every offset,
// count and index in a font, so a damaged file would make it read outside the bytes, recurse for
// ever or stop on an assertion; this walks the same structures it walks and refuses a font where
// any of them does not hold:
//   - the table directory: an sfnt of TrueType outlines (no collection, no CFF), every table
//     inside the file;
//   - head, hhea, hmtx, maxp, cmap, loca and glyf present; head's magic number, units per em
//     and index format; the metric counts against the glyph count and the tables' lengths;
//   - the Unicode character map the rasteriser picks: a format it reads (0, 4, 6, 12, 13) that
//     lies inside cmap, its segments in order and every glyph-array look-up inside the subtable;
//   - loca: in order, every entry inside glyf;
//   - every glyph: its contours, flags and coordinates inside its own bytes and the coordinates
//     within 16 bits; composite parts that exist, nest at most a few deep without cycles, place
//     parts by offset (not by matching points), and stay within 16 bits once transformed; at most
//     a bounded number of outline points per glyph, parts included.
//
// A font that passes is safe for the look-ups the engine makes: glyph indices by character,
// horizontal metrics, vertical metrics, glyph outlines and their rasterising.

#include <cstdint>
#include <span>
#include <string>

namespace engine::ui {

/// What makes these bytes unsafe to hand to the rasteriser, e.g. "table 'glyf' ends at byte
/// 52000 of 49932", "glyph 17: flags run past its data"; empty when the font passes.
std::string TrueTypeProblem(std::span<const std::uint8_t> ttf);

}  // namespace engine::ui
