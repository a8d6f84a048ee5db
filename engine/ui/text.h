#pragma once
// A UTF-8 text drawn with a TrueType font (Chinese included): size, colour, nine-way alignment
// and line wrapping inside the node's rect.

#include <string>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

namespace engine::ui {

class Text : public Graphic {
 public:
  /// The text, UTF-8; "\n" starts a new line. While key is set, the string table's text for it.
  std::string text;
  /// A key of the engine's string table ("quit.title"); empty for a text set as it is (a number).
  std::string key;
  /// The values of the key's "{n}" placeholders (a day number, a level), already formatted.
  std::vector<std::string> args;
  /// The font's game path.
  std::string font = Font::kDefaultPath;
  /// Canvas units per em: 40 is body text on a 1080-wide layout, 60-90 a title.
  int fontSize = 40;
  /// Break lines at the rect's width (at spaces, or between Chinese characters).
  bool wrap = true;
  /// Multiplies the font's line height.
  float lineSpacing = 1.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;

  /// Shows value as it is (a number, a name): the key, if any, is dropped.
  void SetText(std::string value) {
    key.clear();
    args.clear();
    text = std::move(value);
  }
  /// Shows the string table's text for key, its "{n}" placeholders filled from args; it follows
  /// the table when the language changes (Relabel).
  void SetKey(std::string value, std::vector<std::string> values = {});
  /// Looks the key up again in the engine's current table; nothing for a text without a key.
  void Relabel();
  void Awake() override { Relabel(); }
  /// The alignment by name ("MiddleCenter"); an unknown name is logged and ignored.
  std::string AlignmentName() const { return TextAnchorName(alignment); }
  void SetAlignmentName(std::string name);

  /// The layout for the current text, settings and rect; null while the font is missing.
  const TextLayout* Layout();
  /// The size of the text on one line per paragraph (no wrapping), canvas units.
  Vec2 PreferredSize();
  /// A caret before character index (code points), as a bar of the line's height; widgets that
  /// edit the text (the input field) drive it.
  void ShowCaret(int index, Rgba color, float width = 4.0f);
  void HideCaret() { caretVisible_ = false; }

  void BuildMesh(UiMesh& mesh, const MeshContext& context) override;

 private:
  Font* ResolveFont();
  TextSettings Settings() const;

  Font* font_ = nullptr;
  std::string fontPath_;
  bool fontTried_ = false;
  // The layout and what it was made from.
  TextLayout layout_;
  std::string laidText_;
  TextSettings laidSettings_;
  UiRect laidRect_;
  const Font* laidFont_ = nullptr;
  bool laidOut_ = false;
  bool caretVisible_ = false;
  int caretIndex_ = 0;
  Rgba caretColor_;
  float caretWidth_ = 4.0f;
};

/// Relabels every text with a key below root, inactive ones included: a language change shows
/// at once on every page, open or not.
void RelabelTexts(Node& root);

}  // namespace engine::ui
