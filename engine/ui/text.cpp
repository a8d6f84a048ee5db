/*
 * Turns a string, or a string-table key, into glyph quads. Relabel fills text from the key, Layout
 * resolves the font and places the characters, and BuildMesh draws that layout and the caret. The
 * public members can be written directly, so Layout finds changes by comparing them with the
 * values it last used.
 */
#include "engine/ui/text.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/utf8.h"

namespace engine::ui {

void Text::SetAlignmentName(std::string name) {
  if (!TextAnchorFromName(name, alignment)) LogWarning("ui", "unknown text alignment '" + name + "'");
}

void Text::SetKey(std::string value, std::vector<std::string> values) {
  key = std::move(value);
  args = std::move(values);
  Relabel();
}

void Text::Relabel() {
  // An empty key leaves text alone, so SetKey with an empty key keeps the string shown before.
  if (key.empty()) return;
  // The string table belongs to the engine; in a scene without one the key itself is shown.
  if (!GetNode().GetScene().HasEngine()) {
    text = key;
    return;
  }
  text = GetEngine().Strings().Format(key, args);
}

void RelabelTexts(Node& root) {
  for (Text* text : root.GetComponentsInChildren<Text>(true)) text->Relabel();
}

Font* Text::ResolveFont() {
  // A failed load is remembered too: null comes back without another try until the font path
  // changes.
  if (!fontTried_ || fontPath_ != font) {
    fontTried_ = true;
    fontPath_ = font;
    font_ = GetNode().GetScene().HasEngine() ? Font::Load(GetEngine(), font) : nullptr;
  }
  return font_;
}

TextSettings Text::Settings() const {
  return {static_cast<float>(fontSize), alignment, wrap, lineSpacing};
}

static bool SameSettings(const TextSettings& a, const TextSettings& b) {
  return a.fontSize == b.fontSize && a.alignment == b.alignment && a.wrap == b.wrap && a.lineSpacing == b.lineSpacing;
}

const TextLayout* Text::Layout() {
  Font* f = ResolveFont();
  if (!f) return nullptr;
  const RectTransform* rt = Rect();
  const UiRect rect = rt ? rt->Rect() : UiRect{};
  const TextSettings settings = Settings();
  // The rect counts because wrapping and alignment depend on it; color does not, as BuildMesh
  // applies it afterwards.
  if (!laidOut_ || laidFont_ != f || laidText_ != text || !(laidRect_ == rect) || !SameSettings(laidSettings_, settings)) {
    layout_ = LayoutText(*f, DecodeUtf8(text), settings, rect);
    laidText_ = text;
    laidRect_ = rect;
    laidSettings_ = settings;
    laidFont_ = f;
    laidOut_ = true;
  }
  return &layout_;
}

Vec2 Text::PreferredSize() {
  Font* f = ResolveFont();
  if (!f) return Vec2(0.0f);
  TextSettings settings = Settings();
  settings.wrap = false;
  return LayoutText(*f, DecodeUtf8(text), settings, UiRect{}).size;
}

void Text::ShowCaret(int index, Rgba color, float width) {
  caretVisible_ = true;
  caretIndex_ = index;
  caretColor_ = color;
  caretWidth_ = width;
}

void Text::BuildMesh(UiMesh& mesh, const MeshContext& context) {
  const TextLayout* layout = Layout();
  if (!layout) {
    // A missing font shows as a translucent magenta box, never as silently absent text.
    if (const RectTransform* rt = Rect()) mesh.AddQuad(rt->Rect(), UiRect{}, Rgba{1.0f, 0.0f, 1.0f, 0.5f});
    return;
  }
  mesh.texture.font = font_;
  mesh.pixelSnap = true;
  // With fontSize 40 and canvasScale 1.5, glyphs are rastered at 60 pixels and scaled back by
  // 40/60. The minimum of 1 keeps that division from dividing by zero.
  const int pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * context.canvasScale)));
  // Glyphs are rastered at the size they are seen at; this maps raster pixels to canvas units.
  const float unitsPerPixel = static_cast<float>(fontSize) / static_cast<float>(pixelSize);
  for (const LaidChar& c : layout->chars) {
    if (c.codePoint == '\n' || c.codePoint == '\r' || c.codePoint == ' ') continue;
    const GlyphSlot slot = font_->Glyph(c.glyph, pixelSize);
    if (slot.texels.size.x <= 0.0f) continue;
    const UiRect quad{c.pen + slot.offset * unitsPerPixel, slot.texels.size * unitsPerPixel};
    mesh.AddQuad(quad, slot.texels, color);
  }
  if (caretVisible_) {
    const Vec2 pen = layout->CaretPosition(caretIndex_);
    // descent is negative: with ascent 32 and descent -8 the bar starts 8 below the baseline and
    // is 40 tall.
    const UiRect bar{pen + Vec2(0.0f, layout->descent), Vec2(caretWidth_, layout->ascent - layout->descent)};
    // The solid texel comes from the glyph atlas because a mesh has one texture.
    mesh.AddQuad(bar, font_->Atlas().solid, caretColor_);
  }
}

}  // namespace engine::ui
