// Fonts from damaged files: the check before the rasteriser refuses every truncation and each
// broken structure, a damaged font it lets through is still safe for every look-up the UI makes,
// and a font that cannot be used gives the built-in letters and a message naming the file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/core/file_read.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/runtime/engine.h"
#include "engine/ui/font.h"
#include "engine/ui/font_check.h"
#include "engine/ui/utf8.h"
#include "tests/support/temp_dir.h"

using namespace engine;
using namespace engine::ui;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadSource(const std::string& path) {
  Bytes bytes;
  // The read is capped at 16 MiB. A failure is recorded against the path and whatever was read is
  // returned, because a fatal assertion cannot be used in a function that returns a value.
  EXPECT_EQ(ReadRegularFile(UNPARK_SOURCE_DIR "/" + path, 16u << 20, bytes), FileReadStatus::Ok) << path;
  return bytes;
}

// The file is read once and shared by the tests, so those that damage the font work on a copy.
const Bytes& ShippedFont() {
  static const Bytes bytes = ReadSource("assets/Fonts/ui.ttf");
  return bytes;
}

const std::vector<char32_t>& CharactersInUse() {
  static const std::vector<char32_t> chars = [] {
    const Bytes list = ReadSource("assets/Fonts/ui.chars");
    return DecodeUtf8(std::string(list.begin(), list.end()));
  }();
  return chars;
}

std::uint32_t U32(const Bytes& b, size_t at) {
  // Font files are big-endian. The first byte is widened before the shift because 0x80 or more
  // moved up by 24 bits does not fit a signed int. There is no bounds check, so at + 3 must lie
  // inside the data.
  return static_cast<std::uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}
std::uint16_t U16(const Bytes& b, size_t at) { return static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]); }
void Put16(Bytes& b, size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v >> 8);
  b[at + 1] = static_cast<std::uint8_t>(v);
}

// Where each table lies, and the directory record that says so.
struct TableAt {
  size_t record = 0, offset = 0, length = 0;
};
// The table count is at byte 4 and the 16-byte records start at byte 12, each with its tag first,
// the offset at +8 and the length at +12. Nothing is validated, so this is meant for an intact
// font; the record position is kept so that a test can damage the directory entry itself.
std::map<std::string, TableAt> Tables(const Bytes& b) {
  std::map<std::string, TableAt> tables;
  for (size_t i = 0; i < U16(b, 4); ++i) {
    const size_t record = 12 + 16 * i;
    tables[std::string(b.begin() + static_cast<long>(record), b.begin() + static_cast<long>(record) + 4)] = {
        record, U32(b, record + 8), U32(b, record + 12)};
  }
  return tables;
}

// The byte range of glyph g in the file (the shipped font uses short 'loca' entries).
std::pair<size_t, size_t> GlyphBytes(const Bytes& b, int g) {
  auto t = Tables(b);
  const size_t loca = t["loca"].offset, glyf = t["glyf"].offset;
  // Short entries store half the offset, so an entry of 100 means 200 bytes into 'glyf'. A glyph
  // ends where the next one starts, and equal entries mean that it has no outline.
  return {glyf + 2u * U16(b, loca + 2u * g), glyf + 2u * U16(b, loca + 2u * g + 2)};
}
int FirstGlyph(const Bytes& b, bool composite) {
  auto t = Tables(b);
  const int count = U16(b, t["maxp"].offset + 4);
  for (int g = 0; g < count; ++g) {
    const auto [start, end] = GlyphBytes(b, g);
    // A negative contour count marks a glyph built from other glyphs. Empty glyphs are skipped
    // first, since the bytes at their start belong to another glyph.
    if (start != end && (static_cast<std::int16_t>(U16(b, start)) < 0) == composite) return g;
  }
  return -1;
}

// Every look-up the UI makes, over every character the game shows and indices it never should.
void Exercise(Font& font) {
  for (const char32_t c : CharactersInUse()) {
    const int g = font.GlyphIndex(c);
    font.Advance(g, 40.0f);
    font.Glyph(g, 19);
  }
  for (const int g : {-1, 1 << 16, 1 << 30}) {
    font.Advance(g, 40.0f);
    font.Glyph(g, 19);
  }
  // These are the last Unicode code point, the first value past it, and values whose top bits
  // would show up a careless conversion to a signed or narrower type.
  for (const char32_t c : {char32_t{0x10FFFF}, char32_t{0x110000}, char32_t{0x7FFFFFFF}, char32_t{0xFFFFFFFF}})
    font.GlyphIndex(c);
}

}  // namespace

TEST(UiFont, TheShippedFontPassesAndDrawsEveryCharacter) {
  EXPECT_EQ(TrueTypeProblem(ShippedFont()), "");
  Font font(ShippedFont());
  ASSERT_TRUE(font.IsValid()) << font.Problem();
  Exercise(font);
  for (const char32_t c : {U'A', U'g', U'7', U'关', U'金'}) {
    const GlyphSlot slot = font.Glyph(font.GlyphIndex(c), 40);
    // A size above 4 texels at this height tells a drawn outline from an empty slot, for Latin
    // letters, a digit and Chinese characters alike.
    EXPECT_GT(slot.texels.size.x, 4.0f) << static_cast<int>(c);
    EXPECT_GT(slot.texels.size.y, 4.0f) << static_cast<int>(c);
  }
}

TEST(UiFont, EveryTruncationIsRefused) {
  const Bytes& full = ShippedFont();
  // The lengths up to 13 lie around the 12-byte header, where the table count and the first record
  // begin. The loops add cuts spread over the file and one byte short of each table's end.
  std::vector<size_t> lengths = {0, 1, 11, 12, 13, 100, full.size() - 1};
  for (size_t i = 1; i < 64; ++i) lengths.push_back(full.size() * i / 64);
  for (const auto& [tag, at] : Tables(full)) lengths.push_back(at.offset + at.length - 1);
  for (const size_t length : lengths) {
    const Bytes cut(full.begin(), full.begin() + static_cast<long>(length));
    EXPECT_NE(TrueTypeProblem(cut), "") << length;
    Font font(cut);
    EXPECT_FALSE(font.IsValid()) << length;
    Exercise(font);
  }
}

TEST(UiFont, EachBrokenStructureIsRefusedWithItsReason) {
  const Bytes& good = ShippedFont();
  // Offsets come from the intact font and stay right for every case, because each one edits a
  // fresh copy of the same bytes without moving anything.
  auto t = Tables(good);
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    const char* says;
  };
  const int simple = FirstGlyph(good, false), composite = FirstGlyph(good, true);
  // The cases below index by these glyphs, and a -1 would make them write at a wrong place, so the
  // test stops here instead.
  ASSERT_GE(simple, 0);
  ASSERT_GE(composite, 0);
  // In a composite glyph the first part's flags are at +10 and its glyph index at +12, after a
  // 10-byte header. Clearing bit 1 of the low flag byte at +11 turns the part's offsets into point
  // numbers. In 'cmap', the four bytes at +8 give the position of the first subtable.
  const Case cases[] = {
      {"a collection", [](Bytes& b) { b[0] = 't', b[1] = 't', b[2] = 'c', b[3] = 'f'; }, "collection"},
      {"CFF outlines", [](Bytes& b) { b[0] = 'O', b[1] = 'T', b[2] = 'T', b[3] = 'O'; }, "CFF"},
      {"a table past the end", [&](Bytes& b) { b[t["glyf"].record + 12] = 0x7F; }, "table 'glyf' ends at byte"},
      {"no cmap", [&](Bytes& b) { b[t["cmap"].record] = 'x'; }, "no 'cmap' table"},
      {"head's magic", [&](Bytes& b) { b[t["head"].offset + 12] ^= 1; }, "magic number"},
      {"no units per em", [&](Bytes& b) { Put16(b, t["head"].offset + 18, 0); }, "units per em"},
      {"a loca format of 2", [&](Bytes& b) { Put16(b, t["head"].offset + 50, 2); }, "'loca' format"},
      {"no glyphs", [&](Bytes& b) { Put16(b, t["maxp"].offset + 4, 0); }, "declares no glyphs"},
      {"more metrics than glyphs", [&](Bytes& b) { Put16(b, t["hhea"].offset + 34, 0xFFFF); }, "metrics for"},
      {"more glyphs than 'loca' holds", [&](Bytes& b) { Put16(b, t["maxp"].offset + 4, 0xFFFF); }, "metrics"},
      {"a loca entry going back", [&](Bytes& b) { Put16(b, t["loca"].offset + 2 * 5, 0xFFFF); }, "'loca' entry"},
      {"cmap format 2", [&](Bytes& b) { Put16(b, t["cmap"].offset + U32(b, t["cmap"].offset + 8), 2); }, "format 2"},
      {"cmap search range", [&](Bytes& b) { b[t["cmap"].offset + U32(b, t["cmap"].offset + 8) + 9] ^= 0x40; },
       "search range"},
      {"a composite inside itself",
       [&](Bytes& b) { Put16(b, GlyphBytes(b, composite).first + 12, static_cast<std::uint16_t>(composite)); },
       "part of itself"},
      {"a composite placed by points", [&](Bytes& b) { b[GlyphBytes(b, composite).first + 11] &= ~2u; },
       "matching points"},
      {"a part beyond the glyphs", [&](Bytes& b) { Put16(b, GlyphBytes(b, composite).first + 12, 0xFFFF); },
       "uses glyph 65535"},
      {"points past the glyph",
       [&](Bytes& b) {
         const size_t at = GlyphBytes(b, simple).first;
         // The contour end points start at +10, two bytes each, so this is the last one. Setting
         // it to 0xFFFE claims 65535 points, far more than the glyph has data for.
         Put16(b, at + 10 + 2 * (U16(b, at) - 1), 0xFFFE);
       },
       "run past its data"},
  };
  for (const Case& c : cases) {
    Bytes bad = good;
    c.damage(bad);
    const std::string problem = TrueTypeProblem(bad);
    // The reason is checked, not just the refusal, so a case cannot pass because the damage
    // happened to trip a different check.
    EXPECT_NE(problem.find(c.says), std::string::npos) << c.what << ": " << problem;
    Font font(bad);
    EXPECT_FALSE(font.IsValid()) << c.what;
    Exercise(font);
  }
}

TEST(UiFont, AnyFlippedBitIsSafeForEveryLookUp) {
  // A spread of single-bit flips over the whole file: whatever the check lets through must still
  // be safe to draw with (the sanitizer build watches every read).
  const Bytes& good = ShippedFont();
  int accepted = 0, refused = 0;
  // The first 400 bytes, with the header and table directory, are sampled every 3 bytes and the
  // rest every 97. Both steps are odd, so at % 8 runs through all eight bit positions.
  for (size_t at = 0; at < good.size(); at += at < 400 ? 3 : 97) {
    Bytes bad = good;
    bad[at] ^= static_cast<std::uint8_t>(1u << (at % 8));
    Font font(bad);
    (font.IsValid() ? accepted : refused) += 1;
    Exercise(font);
  }
  // Both counts must be well above zero, or the sweep would exercise just one of the two paths.
  EXPECT_GT(accepted, 100);  // most flips land in outlines and metrics, which stay drawable
  EXPECT_GT(refused, 10);
}

TEST(UiFont, AFontThatCannotBeUsedFallsBackToBuiltInLetters) {
  TempDir root("unpark-font");
  ::mkdir((root / "Fonts").c_str(), 0755);
  const Bytes& good = ShippedFont();
  {
    // The inner block closes the file before the engine looks for it. Half of the font keeps a
    // plausible header while tables that it lists lie past the end.
    const Bytes half(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    FILE* f = std::fopen((root / "Fonts/cut.ttf").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(half.data(), 1, half.size(), f);
    std::fclose(f);
  }
  // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
  // does here, so a loader that did not check the file type would hang the test.
  ASSERT_EQ(::mkfifo((root / "Fonts/pipe.ttf").c_str(), 0644), 0);
  HeadlessPlatform platform;
  // The temporary directory serves as the asset root. It is declared before the engine, so it is
  // removed after the engine is gone.
  Engine engine{platform, root.Path()};
  struct Case {
    const char* path;
    const char* says;
  };
  const Case cases[] = {
      {"Fonts/cut", "damaged font 'Fonts/cut'"},
      {"Fonts/pipe", "not a regular file"},  // a FIFO: refused at once, never waited on
      {"Fonts/none", "missing font 'Fonts/none'"},
  };
  for (const Case& c : cases) {
    // Loading gives a usable font even on failure, so callers need no null check; the failure
    // shows in IsFallback and in the asset error, which names the path as it was requested,
    // without the extension.
    Font* font = Font::Load(engine, c.path);
    ASSERT_NE(font, nullptr) << c.path;
    EXPECT_TRUE(font->IsFallback()) << c.path;
    EXPECT_NE(engine.Assets().LastError().find(c.says), std::string::npos) << engine.Assets().LastError();
    EXPECT_NE(engine.Assets().LastError().find("built-in fallback"), std::string::npos);
  }
  // A second look-up is answered from the cache, without a second report.
  const int errors = engine.Assets().ErrorCount();
  EXPECT_TRUE(Font::Load(engine, "Fonts/cut")->IsFallback());
  EXPECT_EQ(engine.Assets().ErrorCount(), errors);

  // The fallback draws ASCII and a box for anything else, so numbers and Latin text stay readable
  // and no character goes missing without a trace.
  Font& fallback = Font::Fallback();
  EXPECT_TRUE(fallback.HasGlyph(U'7'));
  EXPECT_TRUE(fallback.HasGlyph(U'~'));
  EXPECT_FALSE(fallback.HasGlyph(U'关'));
  EXPECT_GT(fallback.Advance(fallback.GlyphIndex(U'A'), 40.0f), 0.0f);
  EXPECT_GT(fallback.Ascent(40.0f), 0.0f);
  // Descent is measured from the baseline with up as positive, so it is negative.
  EXPECT_LT(fallback.Descent(40.0f), 0.0f);
  for (const char32_t c : {U'A', U'7', U'关'}) {
    const GlyphSlot slot = fallback.Glyph(fallback.GlyphIndex(c), 40);
    // Letters and the replacement box fill the same cell, 20 by 36 texels at size 40, so an
    // unsupported character takes as much room as a supported one. A space has no texels.
    EXPECT_EQ(slot.texels.size, Vec2(20.0f, 36.0f)) << static_cast<int>(c);
  }
  EXPECT_EQ(fallback.Glyph(fallback.GlyphIndex(U' '), 40).texels.size.x, 0.0f);
  Exercise(fallback);
}
