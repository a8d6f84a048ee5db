/*
 * Checks the tables and outlines of a TrueType font and describes the first problem found, or
 * returns an empty string. The steps of Checker run in a fixed order because each leans on earlier
 * ones: Directory locates the tables, Head and Maxp supply the 'loca' format and glyph count, and
 * Loca proves the offsets that Glyph then uses without testing them. Glyph checks simple outlines
 * point by point and composites by recursing into their parts, and records a box and a point count
 * per glyph for the composites that use it.
 */
#include "engine/ui/font_check.h"

#include <array>
#include <cmath>
#include <vector>

namespace engine::ui {
namespace {

// These tags are the first four bytes of the file, read with the high byte first as U32 does.
constexpr std::uint32_t kTrueType = 0x00010000u;
constexpr std::uint32_t kAppleTrueType = 0x74727565u;  // 'true'
constexpr std::uint32_t kOpenTypeCff = 0x4F54544Fu;    // 'OTTO'
constexpr std::uint32_t kCollection = 0x74746366u;     // 'ttcf'
constexpr std::uint32_t kHeadMagic = 0x5F0F3CF5u;
// A part of a composite glyph may itself be composite; real fonts nest one or two deep.
constexpr int kMaxCompositeDepth = 8;
// Parts per composite glyph: the rasteriser copies the outline so far for every part it adds.
constexpr int kMaxParts = 256;
// Outline points of one glyph, parts included; real glyphs have at most a few thousand.
constexpr std::int64_t kMaxGlyphPoints = 65536;
// The rasteriser keeps outline coordinates in signed 16-bit integers, so placed parts must stay
// within that range.
constexpr double kMaxCoordinate = 32767.0;

// Composite part flags.
constexpr std::uint16_t kArgsAreWords = 0x0001;
// Set when a part's two arguments are an x, y offset; clear when they are point numbers to be
// matched.
constexpr std::uint16_t kArgsAreXy = 0x0002;
constexpr std::uint16_t kHasScale = 0x0008;
constexpr std::uint16_t kMoreParts = 0x0020;
constexpr std::uint16_t kHasXyScale = 0x0040;
constexpr std::uint16_t kHasTwoByTwo = 0x0080;

// The offset counts from the start of the file. The found flag tells a missing table from one that
// is present with length 0.
struct Table {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  bool found = false;
};

// The extent of a glyph's outline points in font units.
struct Box {
  double minX = 0.0, maxX = 0.0, minY = 0.0, maxY = 0.0;
  // Without this flag the zeros above would count as a point: outlines from 100 to 200 would get a
  // box from 0 to 200.
  bool empty = true;
  void Add(double x, double y) {
    if (empty) {
      minX = maxX = x;
      minY = maxY = y;
      empty = false;
      return;
    }
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
};

// Works once on one font: problem_ and the per-glyph records are not reset between runs. It holds
// only a view, so the bytes must outlive it.
class Checker {
 public:
  explicit Checker(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // The chain stops at the first failure, so the glyph loop runs only with checked tables. Glyphs
  // already passed as parts of an earlier composite return at once.
  std::string Run() {
    if (Directory() && Head() && Maxp() && Metrics() && CharacterMap() && Loca())
      for (int g = 0; g < numGlyphs_; ++g)
        if (!Glyph(g, 0)) break;
    return problem_;
  }

 private:
  // Returns false so that a check can record its reason and leave in one statement; callers pass
  // the false on without touching the message.
  bool Fail(std::string problem) {
    problem_ = std::move(problem);
    return false;
  }

  // Subtracting instead of adding means that a huge count cannot wrap round. With 100 bytes and
  // offset 90, a count of 10 passes and 11 fails.
  bool Has(std::uint64_t offset, std::uint64_t count) const {
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }
  // The readers below test no bounds; the caller must already have shown that the bytes exist.
  std::uint8_t U8(std::uint64_t at) const { return bytes_[at]; }
  // The high byte comes first: 0x01 0x02 reads as 258.
  std::uint16_t U16(std::uint64_t at) const { return static_cast<std::uint16_t>(bytes_[at] << 8 | bytes_[at + 1]); }
  std::int16_t S16(std::uint64_t at) const { return static_cast<std::int16_t>(U16(at)); }
  std::uint32_t U32(std::uint64_t at) const {
    // The cast comes before the shift because a 16-bit value promotes to int, where shifting
    // 0x8000 up by 16 would not fit.
    return static_cast<std::uint32_t>(U16(at)) << 16 | static_cast<std::uint32_t>(U16(at + 2));
  }

  static std::string TagName(const char* tag) {
    std::string name = "'";
    // Tags come straight from the file, so bytes outside printable ASCII become '?' to keep the
    // message readable.
    for (int i = 0; i < 4; ++i) name += tag[i] >= 0x20 && tag[i] < 0x7F ? tag[i] : '?';
    return name + "'";
  }

  bool Directory() {
    if (bytes_.size() < 12) return Fail("shorter than a font header (" + std::to_string(bytes_.size()) + " bytes)");
    const std::uint32_t version = U32(0);
    if (version == kOpenTypeCff) return Fail("CFF outlines, not TrueType ones");
    if (version == kCollection) return Fail("a font collection, not one font");
    if (version != kTrueType && version != kAppleTrueType) return Fail("not a TrueType font");
    const int count = U16(4);
    if (count == 0) return Fail("no tables");
    // The header takes 12 bytes and a record 16, so 10 tables need 172 bytes.
    if (!Has(12, 16u * static_cast<std::uint64_t>(count)))
      return Fail("the directory of " + std::to_string(count) + " tables runs past the end of the file");
    // The order fixes the indices in tables_, and the accessors below depend on it; change both
    // together.
    static constexpr std::array<const char*, 7> kNeeded = {"cmap", "head", "hhea", "hmtx", "maxp", "loca", "glyf"};
    for (int i = 0; i < count; ++i) {
      const std::uint64_t record = 12u + 16u * static_cast<std::uint64_t>(i);
      const char* tag = reinterpret_cast<const char*>(bytes_.data() + record);
      const std::uint32_t offset = U32(record + 8), length = U32(record + 12);
      // This covers tables of any tag, including ones not needed here. Later checks can then
      // compare against a table's length alone.
      if (!Has(offset, length))
        return Fail("table " + TagName(tag) + " ends at byte " +
                    std::to_string(static_cast<std::uint64_t>(offset) + length) + " of " +
                    std::to_string(bytes_.size()));
      // The rasteriser takes the first table of a tag, so this does too.
      for (size_t k = 0; k < kNeeded.size(); ++k)
        if (!tables_[k].found && std::equal(tag, tag + 4, kNeeded[k])) tables_[k] = {offset, length, true};
    }
    for (size_t k = 0; k < kNeeded.size(); ++k)
      if (!tables_[k].found) return Fail(std::string("no '") + kNeeded[k] + "' table");
    return true;
  }

  const Table& cmap() const { return tables_[0]; }
  const Table& head() const { return tables_[1]; }
  const Table& hhea() const { return tables_[2]; }
  const Table& hmtx() const { return tables_[3]; }
  const Table& maxp() const { return tables_[4]; }
  const Table& loca() const { return tables_[5]; }
  const Table& glyf() const { return tables_[6]; }

  bool Head() {
    // The length comes first so that the fixed offsets read below, up to byte 51, lie inside the
    // table.
    if (head().length < 54) return Fail("'head' is " + std::to_string(head().length) + " bytes, fewer than 54");
    if (U32(head().offset + 12) != kHeadMagic) return Fail("'head' has the wrong magic number");
    const int unitsPerEm = U16(head().offset + 18);
    if (unitsPerEm < 16 || unitsPerEm > 16384)
      return Fail("'head' gives " + std::to_string(unitsPerEm) + " units per em (16..16384)");
    locaFormat_ = S16(head().offset + 50);
    if (locaFormat_ != 0 && locaFormat_ != 1)
      return Fail("'head' gives an unknown 'loca' format " + std::to_string(locaFormat_));
    return true;
  }

  bool Maxp() {
    if (maxp().length < 6) return Fail("'maxp' is " + std::to_string(maxp().length) + " bytes, fewer than 6");
    // A 16-bit field, so at most 65535 glyphs; the per-glyph records in Loca are sized from it.
    numGlyphs_ = U16(maxp().offset + 4);
    if (numGlyphs_ == 0) return Fail("'maxp' declares no glyphs");
    return true;
  }

  bool Metrics() {
    if (hhea().length < 36) return Fail("'hhea' is " + std::to_string(hhea().length) + " bytes, fewer than 36");
    const int longMetrics = U16(hhea().offset + 34);
    if (longMetrics == 0 || longMetrics > numGlyphs_)
      return Fail("'hhea' gives " + std::to_string(longMetrics) + " metrics for " + std::to_string(numGlyphs_) +
                  " glyphs");
    // Glyphs beyond the long metrics share the last advance and store only a 2-byte bearing. With
    // 3 long metrics and 10 glyphs that is 12 + 14 = 26 bytes, and it is also why zero long
    // metrics are refused.
    const std::uint64_t needed = 4u * static_cast<std::uint64_t>(longMetrics) + 2u * (numGlyphs_ - longMetrics);
    if (hmtx().length < needed)
      return Fail("'hmtx' is " + std::to_string(hmtx().length) + " bytes, fewer than the " + std::to_string(needed) +
                  " its metrics take");
    return true;
  }

  // The subtable the rasteriser reads: the last Unicode one in the list, as it picks.
  bool CharacterMap() {
    const Table& t = cmap();
    if (t.length < 4) return Fail("'cmap' is " + std::to_string(t.length) + " bytes, fewer than 4");
    const int count = U16(t.offset + 2);
    if (4u + 8u * static_cast<std::uint64_t>(count) > t.length)
      return Fail("'cmap' lists " + std::to_string(count) + " subtables past its end");
    bool found = false;
    std::uint32_t chosen = 0;
    for (int i = 0; i < count; ++i) {
      const std::uint64_t record = t.offset + 4u + 8u * static_cast<std::uint64_t>(i);
      const int platform = U16(record), encoding = U16(record + 2);
      // There is no break on a match, so a later Unicode record replaces an earlier one.
      if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
        chosen = U32(record + 4);
        found = true;
      }
    }
    if (!found) return Fail("no Unicode character map");
    // The first comparison keeps the subtraction from wrapping. The 4 bytes cover the format and
    // the 16-bit field after it, which Subtable reads without a further test.
    if (chosen >= t.length || t.length - chosen < 4) return Fail("the character map lies outside 'cmap'");
    return Subtable(t.offset + static_cast<std::uint64_t>(chosen), t.length - chosen);
  }

  // Takes available as the bytes from the subtable to the end of 'cmap', and tests each format's
  // header before the counts inside it.
  bool Subtable(std::uint64_t at, std::uint64_t available) {
    const int format = U16(at);
    const std::string name = "the character map (format " + std::to_string(format) + ")";
    auto outside = [&] { return Fail(name + " runs past the end of 'cmap'"); };
    switch (format) {
      case 0: {
        // The length includes 6 header bytes, followed by one byte per character: 262 covers 256
        // characters.
        const std::uint32_t length = U16(at + 2);
        if (length < 6 || length > available) return outside();
        return true;
      }
      case 6: {
        if (available < 10) return outside();
        // After a 10-byte header come 2 bytes per character, so 100 characters need 210 bytes.
        const std::uint64_t count = U16(at + 8);
        if (10u + 2u * count > available) return outside();
        return true;
      }
      case 12:
      case 13: {
        if (available < 16) return outside();
        // The group count uses all 32 bits; held in 64, 12 times its largest value still fits.
        const std::uint64_t groups = U32(at + 12);
        if (16u + 12u * groups > available) return outside();
        return true;
      }
      case 4:
        return Format4(at, available, name);
      default:
        return Fail(name + " is of a format that is not read");
    }
  }

  bool Format4(std::uint64_t at, std::uint64_t available, const std::string& name) {
    if (available < 14) return Fail(name + " runs past the end of 'cmap'");
    // The field holds twice the number of segments, so an odd value cannot be right.
    const int segX2 = U16(at + 6);
    if (segX2 == 0 || segX2 % 2 != 0) return Fail(name + " has a bad segment count");
    const std::uint64_t segments = static_cast<std::uint64_t>(segX2 / 2);
    // Four arrays of 2 bytes per segment make the 8; the 16 is the 14-byte header plus the 2
    // padding bytes after the first array.
    if (16u + 8u * segments > available) return Fail(name + " runs past the end of 'cmap'");
    // The look-up is a binary search driven by these three fields; only their exact values
    // keep it inside the segment arrays.
    std::uint64_t power = 1;
    int log2 = 0;
    // Finds the largest power of two within the segment count. For 39 segments it is 32 with log2
    // 5, so the three fields must read 64, 5 and 14.
    while (power * 2 <= segments) {
      power *= 2;
      ++log2;
    }
    if (U16(at + 8) != 2 * power || U16(at + 10) != log2 || U16(at + 12) != 2 * (segments - power))
      return Fail(name + " has a bad search range");
    // The arrays lie in the order ends, padding, starts, deltas, offsets; the 4 * segments steps
    // over both starts and deltas.
    const std::uint64_t ends = at + 14, starts = ends + 2 * segments + 2, offsets = starts + 4 * segments;
    for (std::uint64_t i = 0; i < segments; ++i) {
      const std::uint32_t end = U16(ends + 2 * i), start = U16(starts + 2 * i);
      const std::uint32_t rangeOffset = U16(offsets + 2 * i);
      // A range offset of 0 means the glyph id comes from the delta alone, with no further read,
      // and a start above its end covers no characters.
      if (rangeOffset == 0 || start > end) continue;
      // Characters start..end read glyph ids at this place onwards.
      const std::uint64_t last = offsets + 2 * i + rangeOffset + 2u * (end - start);
      if (last + 2 > at + available) return Fail(name + ": segment " + std::to_string(i) + " reads past its end");
    }
    return true;
  }

  // The short format stores half the offset, so an entry of 150 means byte 300. Callers may pass g
  // up to numGlyphs_ itself, once Loca has checked the table's length.
  std::uint64_t GlyphOffset(int g) const {
    return locaFormat_ == 0 ? 2u * static_cast<std::uint64_t>(U16(loca().offset + 2u * g))
                            : static_cast<std::uint64_t>(U32(loca().offset + 4u * g));
  }

  bool Loca() {
    const std::uint64_t entry = locaFormat_ == 0 ? 2 : 4;
    // One entry more than there are glyphs, because a glyph ends where the next one starts.
    if (loca().length < entry * (static_cast<std::uint64_t>(numGlyphs_) + 1))
      return Fail("'loca' is " + std::to_string(loca().length) + " bytes, too short for " + std::to_string(numGlyphs_) +
                  " glyphs");
    std::uint64_t previous = 0;
    for (int g = 0; g <= numGlyphs_; ++g) {
      const std::uint64_t offset = GlyphOffset(g);
      // Rising offsets that stay within 'glyf' let Glyph subtract start from end without wrapping
      // and keep its data inside the table.
      if (offset < previous) return Fail("'loca' entry " + std::to_string(g) + " goes backwards");
      if (offset > glyf().length)
        return Fail("'loca' entry " + std::to_string(g) + " points past the end of 'glyf' (" + std::to_string(offset) +
                    " of " + std::to_string(glyf().length) + ")");
      previous = offset;
    }
    state_.assign(static_cast<size_t>(numGlyphs_), 0);
    boxes_.assign(static_cast<size_t>(numGlyphs_), Box{});
    points_.assign(static_cast<size_t>(numGlyphs_), 0);
    return true;
  }

  // Visits parts depth first. State 1 marks glyphs on the current path, so meeting one again means
  // a cycle; state 2 lets a part shared by many composites be checked once. The caller must pass
  // an index below numGlyphs_.
  bool Glyph(int g, int depth) {
    const std::string name = "glyph " + std::to_string(g);
    if (state_[g] == 2) return true;
    if (state_[g] == 1) return Fail(name + " is a part of itself");
    if (depth > kMaxCompositeDepth) return Fail(name + " nests parts more than 8 deep");
    state_[g] = 1;
    const std::uint64_t start = glyf().offset + GlyphOffset(g), end = glyf().offset + GlyphOffset(g + 1);
    // Equal offsets mean a glyph without an outline, such as a space; it passes with an empty box
    // and no points.
    if (start != end) {
      if (end - start < 10) return Fail(name + " is shorter than its header");
      // The sign chooses the layout: positive is a count of contours, negative a composite. Zero
      // passes with nothing to draw.
      const int contours = S16(start);
      if (contours > 0 && !Simple(g, start, end, contours, name)) return false;
      if (contours < 0 && !Composite(g, start, end, depth, name)) return false;
    }
    state_[g] = 2;
    return true;
  }

  bool Simple(int g, std::uint64_t start, std::uint64_t end, int contours, const std::string& name) {
    std::uint64_t p = start + 10;
    // The extra 2 bytes hold the instruction length, which is read further down.
    if (p + 2u * contours + 2 > end) return Fail(name + ": its contours run past its data");
    int previousEnd = -1, lastStart = 0;
    for (int c = 0; c < contours; ++c) {
      // Each entry is the index of a contour's last point. Ends of 3 and 7 give 8 points, with the
      // last contour starting at 4.
      const int last = U16(p + 2u * c);
      if (last <= previousEnd) return Fail(name + ": its contours end out of order");
      if (c == contours - 1) lastStart = previousEnd + 1;
      previousEnd = last;
    }
    const int count = previousEnd + 1;
    p += 2u * contours;
    p += 2u + U16(p);  // the instructions
    if (p > end) return Fail(name + ": its instructions run past its data");
    // Scratch space reused from glyph to glyph. The count is at least 1, since a contour ends at
    // point 0 or later, so back() below has an element.
    flags_.resize(static_cast<size_t>(count));
    int repeat = 0;
    std::uint8_t flag = 0;
    for (int i = 0; i < count; ++i) {
      if (repeat == 0) {
        if (p >= end) return Fail(name + ": its flags run past its data");
        flag = U8(p++);
        // Bit 8 says that the next byte holds a repeat count: a flag followed by 3 stands for four
        // points in all.
        if (flag & 8) {
          if (p >= end) return Fail(name + ": its flags run past its data");
          repeat = U8(p++);
        }
      } else {
        --repeat;
      }
      flags_[static_cast<size_t>(i)] = flag;
    }
    // A last contour of one point that is off the curve makes the rasteriser look one point past
    // the outline.
    if (lastStart == count - 1 && !(flags_.back() & 1))
      return Fail(name + ": its last contour is a single off-curve point");
    // The file stores the x values of all points before the first y, so they are kept until the
    // second pass can pair them.
    std::vector<double> xs(static_cast<size_t>(count));
    for (int axis = 0; axis < 2; ++axis) {
      // For a one-byte step the same bit gives the sign: 10 means +10 when it is set and -10 when
      // clear. Without the short bit, a set same bit repeats the previous coordinate and a clear
      // one announces a 2-byte step.
      const std::uint8_t shortBit = axis == 0 ? 2 : 4, sameBit = axis == 0 ? 16 : 32;
      std::int32_t v = 0;
      for (int i = 0; i < count; ++i) {
        const std::uint8_t f = flags_[static_cast<size_t>(i)];
        if (f & shortBit) {
          if (p >= end) return Fail(name + ": its coordinates run past its data");
          const int d = U8(p++);
          v += (f & sameBit) ? d : -d;
        } else if (!(f & sameBit)) {
          if (p + 2 > end) return Fail(name + ": its coordinates run past its data");
          v += S16(p);
          p += 2;
        }
        // Tested after each step, so the running sum also stays far from the limits of its 32
        // bits.
        if (v < -32768 || v > 32767) return Fail(name + ": a point lies beyond 16 bits");
        if (axis == 0)
          xs[static_cast<size_t>(i)] = v;
        else
          boxes_[g].Add(xs[static_cast<size_t>(i)], v);
      }
    }
    // Two extra per contour allow for vertices the rasteriser adds to it: 8 points in 2 contours
    // count as 12.
    points_[g] = count + 2 * contours;
    return true;
  }

  // Walks the part records, checks each part through Glyph and combines the results into this
  // glyph's box and point count.
  bool Composite(int g, std::uint64_t start, std::uint64_t end, int depth, const std::string& name) {
    std::uint64_t p = start + 10;
    std::int64_t points = 0;
    Box box;
    for (int part = 0;; ++part) {
      // Parts count from 0, so 256 are accepted and a 257th is refused.
      if (part == kMaxParts) return Fail(name + " has more than 256 parts");
      if (p + 4 > end) return Fail(name + ": its parts run past its data");
      const std::uint16_t flags = U16(p);
      const int index = U16(p + 2);
      p += 4;
      // Matching needs the points of both outlines, while only boxes and counts are kept here.
      if (!(flags & kArgsAreXy)) return Fail(name + " places a part by matching points");
      double dx = 0.0, dy = 0.0;
      if (flags & kArgsAreWords) {
        if (p + 4 > end) return Fail(name + ": its parts run past its data");
        dx = S16(p);
        dy = S16(p + 2);
        p += 4;
      } else {
        if (p + 2 > end) return Fail(name + ": its parts run past its data");
        // Byte offsets are signed: 0xF6 moves the part by -10.
        dx = static_cast<std::int8_t>(U8(p));
        dy = static_cast<std::int8_t>(U8(p + 1));
        p += 2;
      }
      // The transform, in the rasteriser's order of precedence.
      double a = 1.0, b = 0.0, c = 0.0, d = 1.0;
      // When several scale flags are set, the first in this order wins and decides how many bytes
      // to skip; another order would misread the parts after it.
      const int scaleBytes = (flags & kHasScale) ? 2 : (flags & kHasXyScale) ? 4 : (flags & kHasTwoByTwo) ? 8 : 0;
      if (p + static_cast<std::uint64_t>(scaleBytes) > end) return Fail(name + ": its parts run past its data");
      // Scales are fixed point with 14 fraction bits, so 8192 means 0.5.
      if (scaleBytes == 2) a = d = S16(p) / 16384.0;
      if (scaleBytes == 4) a = S16(p) / 16384.0, d = S16(p + 2) / 16384.0;
      if (scaleBytes == 8)
        a = S16(p) / 16384.0, b = S16(p + 2) / 16384.0, c = S16(p + 4) / 16384.0, d = S16(p + 6) / 16384.0;
      p += static_cast<std::uint64_t>(scaleBytes);
      // Must come before the recursion, because Glyph indexes its records without a test.
      if (index >= numGlyphs_)
        return Fail(name + " uses glyph " + std::to_string(index) + " of " + std::to_string(numGlyphs_));
      // The part's count and box are filled in only once this returns true.
      if (!Glyph(index, depth + 1)) return false;
      // A part used repeatedly counts each time, so nesting cannot multiply points unnoticed: ten
      // uses of a 7000-point part give 70000 and are refused.
      points += points_[index];
      if (points > kMaxGlyphPoints) return Fail(name + " has more than 65536 points");
      const Box& part_box = boxes_[index];
      if (!part_box.empty) {
        // The rasteriser scales each axis by the length of its row once more; the corners of the
        // part's box bound every point of the part once moved.
        const double m = std::sqrt(a * a + b * b), n = std::sqrt(c * c + d * d);
        for (const double x : {part_box.minX, part_box.maxX})
          for (const double y : {part_box.minY, part_box.maxY}) {
            // With a uniform scale of 0.5, m is 0.5; a corner at x 100 with dx 10 lands at 0.5 *
            // (50 + 10) = 30.
            const double px = m * (a * x + c * y + dx), py = n * (b * x + d * y + dy);
            if (std::abs(px) > kMaxCoordinate || std::abs(py) > kMaxCoordinate)
              return Fail(name + ": a part lies beyond 16 bits once placed");
            box.Add(px, py);
          }
      }
      if (!(flags & kMoreParts)) break;
    }
    // Built from corners of the parts' boxes, this box may be larger than the real outline but not
    // smaller, which suits a limit test.
    boxes_[g] = box;
    points_[g] = points;
    return true;
  }

  std::span<const std::uint8_t> bytes_;
  std::string problem_;
  std::array<Table, 7> tables_{};
  int locaFormat_ = 0;
  int numGlyphs_ = 0;
  std::vector<std::uint8_t> state_;  // per glyph: 0 not seen, 1 being checked, 2 passed
  // Boxes and point counts are indexed by glyph and final once its state is 2.
  std::vector<Box> boxes_;
  std::vector<std::int64_t> points_;
  std::vector<std::uint8_t> flags_;
};

}  // namespace

// The checker lives only for this call and returns its message by value, so the bytes are not
// needed afterwards.
std::string TrueTypeProblem(std::span<const std::uint8_t> ttf) { return Checker(ttf).Run(); }

}  // namespace engine::ui
