/*
 * Rasterises TrueType glyphs with stb_truetype into a coverage atlas that grows on demand, and
 * loads font files into a cache shared by the process. Glyph returns a cached slot or measures the
 * glyph, asks Reserve for room and copies the bitmap in. Reserve may call Grow, which keeps texel
 * positions, or ClearAtlas, which invalidates the slots handed out before, so a slot should not be
 * kept across later Glyph calls. The define places stb's function bodies in this translation unit.
 */
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "engine/ui/font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

#include "engine/assets/asset_database.h"
#include "engine/assets/asset_path.h"
#include "engine/core/log.h"
#include "engine/runtime/engine.h"

namespace engine::ui {

namespace {

constexpr int kFirstAtlasSize = 512;
constexpr int kMaxAtlasSize = 2048;
constexpr int kPad = 1;  // empty texels around each glyph, so linear filtering never bleeds
constexpr int kMaxPixelSize = 256;
constexpr size_t kMaxFontBytes = 8u * 1024u * 1024u;

// The size takes the low 16 bits and the glyph the bits above; Glyph clamps sizes to 256, so the
// two cannot overlap. Glyph 5 at 32 pixels gives 5 * 65536 + 32 = 327712.
std::uint64_t GlyphKey(int glyph, int pixelSize) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(glyph)) << 16) | static_cast<std::uint32_t>(pixelSize);
}

}  // namespace

// The stb info keeps a pointer into ttf_, so the bytes must stay unchanged and in place as long as
// the font lives.
Font::Font(std::vector<std::uint8_t> ttf) : ttf_(std::move(ttf)), info_(std::make_unique<stbtt_fontinfo>()) {
  const int offset = ttf_.empty() ? -1 : stbtt_GetFontOffsetForIndex(ttf_.data(), 0);
  valid_ = offset >= 0 && stbtt_InitFont(info_.get(), ttf_.data(), offset) != 0;
  if (valid_) {
    // The scale for a size of 1 turns font units into pixels by multiplication: with 2048 units
    // per em, an ascent of 1900 at size 32 is 1900 * 32 / 2048 = 29.7 pixels.
    emScale_ = stbtt_ScaleForMappingEmToPixels(info_.get(), 1.0f);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(info_.get(), &ascent, &descent, &gap);
    ascent_ = static_cast<float>(ascent);
    descent_ = static_cast<float>(descent);
    lineGap_ = static_cast<float>(gap);
  }
  ClearAtlas();
}

// Defined here because unique_ptr needs the complete stbtt_fontinfo to delete it, and the header
// only declares that type.
Font::~Font() = default;

int Font::GlyphIndex(char32_t codePoint) const {
  return valid_ ? stbtt_FindGlyphIndex(info_.get(), static_cast<int>(codePoint)) : 0;
}

float Font::Advance(int glyph, float size) const {
  if (!valid_) return 0.0f;
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(info_.get(), glyph, &advance, &bearing);
  return static_cast<float>(advance) * UnitScale(size);
}

GlyphSlot Font::Glyph(int glyph, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  const std::uint64_t key = GlyphKey(glyph, pixelSize);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

  GlyphSlot slot;
  if (valid_) {
    const float scale = stbtt_ScaleForMappingEmToPixels(info_.get(), static_cast<float>(pixelSize));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The box has y pointing down from the baseline, so y1 is its lower edge. A tail reaching 3
    // pixels below the baseline gives y1 = 3 and an offset of -3 with y up.
    stbtt_GetGlyphBitmapBox(info_.get(), glyph, scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    UiRect box;
    if (w > 0 && h > 0 && Reserve(Vec2(w, h), box)) {
      std::vector<unsigned char> bitmap(static_cast<size_t>(w) * h);
      stbtt_MakeGlyphBitmap(info_.get(), bitmap.data(), w, h, w, scale, scale, glyph);
      const int tx = static_cast<int>(box.min.x), ty = static_cast<int>(box.min.y);
      // stb writes rows top down; the atlas keeps row 0 at the bottom like every texture here.
      for (int row = 0; row < h; ++row)
        std::copy_n(bitmap.begin() + static_cast<ptrdiff_t>(row) * w, w,
                    atlas_.pixels.begin() + static_cast<ptrdiff_t>(ty + h - 1 - row) * atlas_.width + tx);
      ++atlas_.revision;
      slot.texels = box;
      slot.offset = Vec2(static_cast<float>(x0), static_cast<float>(-y1));
    }
  }
  // Blank glyphs and those without room are stored with empty texels too, so they are not measured
  // on each request. The entry is written after Reserve, which may have emptied the map.
  return glyphs_[key] = slot;
}

// The revision counts on instead of restarting, so a holder of the old number sees that the pixels
// changed.
void Font::ClearAtlas() {
  glyphs_.clear();
  atlas_.width = atlas_.height = kFirstAtlasSize;
  atlas_.pixels.assign(static_cast<size_t>(atlas_.width) * atlas_.height, 0);
  ++atlas_.revision;
  // The solid block sits in the first shelf; sampling its inner texels always reads full cover.
  for (int y = 1; y < 5; ++y)
    for (int x = 1; x < 5; ++x) atlas_.pixels[static_cast<size_t>(y) * atlas_.width + x] = 255;
  // Texels 2 and 3 in both axes, inside the filled 1 to 4: the full-cover texels around them keep
  // linear filtering at 255.
  atlas_.solid = {Vec2(2.0f), Vec2(2.0f)};
  shelfX_ = 5 + kPad;
  shelfY_ = kPad;
  shelfHeight_ = 5;
}

// Places a box on the current shelf, opens a new shelf, or makes room and tries again. Starting at
// 512, two growths reach 2048, and after that the atlas is cleared; the size test up front refuses
// boxes that even an empty atlas could not hold.
bool Font::Reserve(Vec2 size, UiRect& out) {
  const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
  if (w + 2 * kPad > kMaxAtlasSize || h + 2 * kPad > kMaxAtlasSize) return false;
  for (int attempt = 0; attempt < 8; ++attempt) {
    // With a width of 512, shelfX_ at 500 and a glyph 20 wide, 500 + 20 + 1 passes the edge, so a
    // new shelf starts above the tallest glyph of this one.
    if (shelfX_ + w + kPad > atlas_.width) {
      shelfY_ += shelfHeight_ + kPad;
      shelfX_ = kPad;
      shelfHeight_ = 0;
    }
    if (shelfY_ + h + kPad <= atlas_.height) {
      out = {Vec2(shelfX_, shelfY_), Vec2(w, h)};
      shelfX_ += w + kPad;
      shelfHeight_ = std::max(shelfHeight_, h);
      return true;
    }
    if (atlas_.height < kMaxAtlasSize) {
      Grow();
    } else {
      // Every size of every glyph shown so far no longer fits: start again with what is asked
      // for from now on. Texts ask again each frame, so at most one frame shows stale glyphs.
      LogWarning("ui", "glyph atlas full; rebuilding it");
      ClearAtlas();
    }
  }
  return false;
}

void Font::Grow() {
  const int width = std::min(atlas_.width * 2, kMaxAtlasSize);
  const int height = std::min(atlas_.height * 2, kMaxAtlasSize);
  std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * height, 0);
  // Texel coordinates stay valid: rows are added above and columns to the right.
  for (int y = 0; y < atlas_.height; ++y)
    std::copy_n(atlas_.pixels.begin() + static_cast<ptrdiff_t>(y) * atlas_.width, atlas_.width,
                pixels.begin() + static_cast<ptrdiff_t>(y) * width);
  // The size changes only after the copy, which still needs the old width as its source stride.
  atlas_.width = width;
  atlas_.height = height;
  atlas_.pixels = std::move(pixels);
  ++atlas_.revision;
}

Font* Font::Load(Engine& engine, std::string_view path) {
  AssetDatabase& assets = engine.Assets();
  const std::string problem = GamePathProblem(path);
  if (!problem.empty()) {
    assets.ReportError("ui", "bad font path '" + std::string(path) + "': " + problem);
    return nullptr;
  }
  // The first root that holds the font, like every other asset.
  std::string file = assets.Root() + "/" + std::string(path) + ".ttf";
  for (const std::string& root : assets.Roots())
    if (std::ifstream(root + "/" + std::string(path) + ".ttf")) {
      file = root + "/" + std::string(path) + ".ttf";
      break;
    }
  // Fonts are immutable and shared by every engine of the process (tests make many).
  static std::map<std::string, std::unique_ptr<Font>, std::less<>> cache;
  // A null entry counts as found, so a font that failed to load is neither read nor reported
  // again.
  if (auto it = cache.find(file); it != cache.end()) return it->second.get();

  std::unique_ptr<Font> font;
  // Opening at the end makes tellg give the file size, which is compared with the limit before
  // memory is allocated; the read then has to seek back to the start.
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) {
    assets.ReportError("ui", "missing font '" + std::string(path) + "' (" + file + ")");
  } else if (static_cast<size_t>(in.tellg()) > kMaxFontBytes) {
    assets.ReportError("ui", "font '" + std::string(path) + "' is larger than 8 MiB (" + file + ")");
  } else {
    std::vector<std::uint8_t> bytes(static_cast<size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    auto parsed = std::make_unique<Font>(std::move(bytes));
    if (parsed->IsValid())
      font = std::move(parsed);
    else
      assets.ReportError("ui", "font '" + std::string(path) + "' is not a TrueType font (" + file + ")");
  }
  return (cache[file] = std::move(font)).get();
}

}  // namespace engine::ui
