// Text: the shipped font has every character the game shows, UTF-8 decoding, and how lines
// break and align.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/font.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/utf8.h"
#include "tests/support/temp_dir.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Measures real text with the shipped font and compares it with what the layout code returns. The
// fixture starts an engine on the headless platform and loads the default font through it, and
// tests then work out expected positions from glyph advances rather than fixed pixel numbers. Text
// goes through DecodeUtf8 into LayoutText, and the resulting characters carry the pens and line
// numbers under test. The decoding test needs no fixture, and the key test builds its own engine
// over temporary string tables.
class UiText : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running, so no test dereferences a null font
    // or measures with the fallback.
    ASSERT_NE(font, nullptr);
    ASSERT_FALSE(font->IsFallback()) << "assets/Fonts/ui.ttf did not load: " << engine.Assets().LastError();
  }
  // Sums plain advances at size 40. The tests leave the size in TextSettings at its default, so
  // these widths match the layout only while that default is 40.
  float Width(const std::u32string& s) const {
    float w = 0.0f;
    for (char32_t c : s) w += font->Advance(font->GlyphIndex(c), 40.0f);
    return w;
  }
  // Returns one line number per decoded character, spaces and new lines included, so the result is
  // as long as the text in characters, not bytes.
  std::vector<int> Lines(const std::string& text, float width, bool wrap = true) const {
    TextSettings settings;
    settings.wrap = wrap;
    const TextLayout layout = LayoutText(*font, DecodeUtf8(text), settings, {{0, 0}, {width, 400}});
    std::vector<int> lines;
    for (const LaidChar& c : layout.chars) lines.push_back(c.line);
    return lines;
  }

  // Declaration order matters: the engine takes the platform, and the font is loaded through the
  // engine.
  HeadlessPlatform platform;
  Engine engine{platform, UNPARK_SOURCE_DIR "/assets"};
  Font* font = Font::Load(engine, Font::kDefaultPath);
};

}  // namespace

TEST_F(UiText, TheFontHasAGlyphForEveryCharacterInUse) {
  std::ifstream in(UNPARK_SOURCE_DIR "/assets/Fonts/ui.chars", std::ios::binary);
  ASSERT_TRUE(in) << "assets/Fonts/ui.chars is missing; run tools/make_font_subset.py";
  std::stringstream text;
  text << in.rdbuf();
  std::string missing;
  int count = 0;
  for (char32_t c : DecodeUtf8(text.str())) {
    if (c == '\n') continue;
    ++count;
    // Gathers the missing characters so that one failure prints them all.
    if (!font->HasGlyph(c)) AppendUtf8(missing, c);
  }
  // An empty or cut-off list would otherwise pass, having nothing to miss.
  EXPECT_GT(count, 95);  // printable ASCII and then some
  EXPECT_EQ(missing, "") << "run tools/make_font_subset.py";
  EXPECT_TRUE(font->HasGlyph(U'关'));
  EXPECT_FALSE(font->HasGlyph(U'龘'));  // a subset, not the whole fallback font
  EXPECT_LT(std::filesystem::file_size(UNPARK_SOURCE_DIR "/assets/Fonts/ui.ttf"), 100u * 1024u);
}

TEST_F(UiText, TheCharacterListCoversEveryStringOfTheGame) {
  // The tool's own collection (assets' JSON strings and the sources' literals) against ui.chars.
  const std::string command = "cd '" UNPARK_SOURCE_DIR "' && python3 tools/make_font_subset.py --check";
  // The && makes a failed cd count as a failure too, so zero means the check itself ran and
  // succeeded.
  EXPECT_EQ(std::system(command.c_str()), 0)
      << "a string uses a character the font lacks; run tools/make_font_subset.py";
}

TEST(UiUtf8, DecodesAndCountsCharacters) {
  struct Case {
    std::string bytes;
    std::u32string chars;
  };
  const std::vector<Case> cases = {
      {"ab", U"ab"},
      {"关卡 1", U"关卡 1"},
      {"\xF0\x9F\x9A\x97", U"\U0001F697"},      // four bytes
      {"\xE5\x85", U"\uFFFD\uFFFD"},            // cut short: one mark a byte
      {"a\xC0\xAF", U"a\uFFFD\uFFFD"},          // an overlong '/'
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
      {"\x80x", U"\uFFFDx"},                    // a stray continuation byte
  };
  for (const Case& c : cases) {
    const std::vector<char32_t> decoded = DecodeUtf8(c.bytes);
    EXPECT_EQ(std::u32string(decoded.begin(), decoded.end()), c.chars) << c.bytes;
    // The count must agree with the decoder on malformed bytes too, one for each replacement mark.
    EXPECT_EQ(Utf8Length(c.bytes), static_cast<int>(c.chars.size())) << c.bytes;
  }
  // Two one-byte letters and the three bytes of 中 come before character 3, giving 2 + 3 = 5.
  EXPECT_EQ(Utf8Offset("ab中文", 3), 5u);
  std::string out;
  // Ranging over a literal also visits its terminating zero, which is why the expected string ends
  // in '\0'.
  for (char32_t c : U"签到\U0001F697") AppendUtf8(out, c);
  EXPECT_EQ(out, std::string("签到\xF0\x9F\x9A\x97") + '\0');
}

TEST_F(UiText, LinesBreakAtSpacesAndAroundChineseCharacters) {
  const float cjk = Width(U"关");
  struct Case {
    const char* what;
    std::string text;
    float width;
    bool wrap;
    std::vector<int> lines;  // the line of each character
  };
  // Half-character slack keeps rounding from deciding a break. With room for 2.5 characters, "关卡。"
  // could hold 关卡, but 。 may not start a line, so 卡 moves down with it: 0, 1, 1. A space or new
  // line counts on the line it ends.
  const std::vector<Case> cases = {
      {"Chinese breaks between any two characters", "关卡关卡关卡", cjk * 4.5f, true, {0, 0, 0, 0, 1, 1}},
      {"English breaks at the last space that fits", "ab cd ef", Width(U"ab cd e"), true, {0, 0, 0, 0, 0, 0, 1, 1}},
      {"a word longer than the line breaks anywhere",
       "abcdefgh",
       Width(U"abcde") + 0.5f,
       true,
       {0, 0, 0, 0, 0, 1, 1, 1}},
      {"closing punctuation stays on its line", "关卡。", cjk * 2.5f, true, {0, 1, 1}},
      {"new lines always break", "ab\ncd", 1000.0f, true, {0, 0, 0, 1, 1}},
      {"no wrapping: one long line", "关卡关卡关卡", cjk * 2.0f, false, {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(c.text, c.width, c.wrap), c.lines) << c.what;
}

TEST_F(UiText, NineWayAlignmentPlacesTheBlockInItsRect) {
  const UiRect rect{{0, 0}, {400, 200}};
  const float w = Width(U"ab");
  const float ascent = font->Ascent(40.0f), descent = font->Descent(40.0f);
  // Descent is negative, below the baseline, so subtracting it adds to the height.
  const float h = ascent - descent;
  const float xs[3] = {0.0f, (400.0f - w) / 2.0f, 400.0f - w};
  // Y grows upwards. With ascent 30 and descent -10 the height is 40, and the top, middle and
  // bottom baselines are 170, 90 and 10.
  const float baselines[3] = {200.0f - ascent, 200.0f - (200.0f - h) / 2.0f - ascent, -descent};
  for (int i = 0; i < 9; ++i) {
    TextSettings settings;
    settings.alignment = static_cast<TextAnchor>(i);
    const TextLayout layout = LayoutText(*font, DecodeUtf8("ab"), settings, rect);
    const std::string what = TextAnchorName(settings.alignment);
    // The anchors must be numbered row by row from the upper left: 5 gives column 2 and row 1, the
    // middle right.
    EXPECT_NEAR(layout.chars[0].pen.x, xs[i % 3], 1e-3f) << what;
    EXPECT_NEAR(layout.chars[0].pen.y, baselines[i / 3], 1e-3f) << what;
    TextAnchor back = TextAnchor::UpperLeft;
    EXPECT_TRUE(TextAnchorFromName(what, back));
    EXPECT_EQ(back, settings.alignment);
  }
}

TEST_F(UiText, TheCaretSitsBetweenCharacters) {
  TextSettings settings;
  const UiRect rect{{0, 0}, {1000, 400}};
  const TextLayout layout = LayoutText(*font, DecodeUtf8("a中\n"), settings, rect);
  EXPECT_EQ(layout.CaretPosition(0), layout.chars[0].pen);
  EXPECT_NEAR(layout.CaretPosition(2).x, Width(U"a中"), 1e-3f);  // before the new line
  // The trailing new line opens a second line with no characters, so its start has to come from
  // lineStarts.
  EXPECT_EQ(layout.CaretPosition(3), layout.lineStarts[1]);      // after it: the next line
  EXPECT_LT(layout.CaretPosition(3).y, layout.CaretPosition(0).y);
  const TextLayout empty = LayoutText(*font, {}, settings, rect);
  // Empty text still has a caret place, where the first character's pen would be.
  EXPECT_EQ(empty.CaretPosition(0), Vec2(0.0f, 400.0f - font->Ascent(40.0f)));
}

// A text with a key shows its table's entry with the placeholders filled, follows a new table
// when relabelled, and shows the key itself (with one warning) where the table has no entry.
TEST(UiTextKey, AKeyShowsItsTablesTextAndFollowsANewTable) {
  const TempDir temp("unpark-text");
  const std::filesystem::path dir = temp.Path();
  std::filesystem::create_directories(dir / "Text");
  // Each temporary stream closes at the end of its statement, so the tables are on disk before
  // Load reads them.
  std::ofstream(dir / "Text/aa.json") << R"({"day": "Day {0} of {1}", "back": "Back", "odd": "{1}{0}{2}{x}{}"})";
  std::ofstream(dir / "Text/bb.json") << R"({"day": "第{0}天，共{1}天", "back": "返回"})";
  HeadlessPlatform platform;
  Engine engine{platform, dir.string()};
  ASSERT_TRUE(engine.Strings().Load(engine.Assets(), "aa"));
  Node* root = engine.GetScene().CreateNode("Root");
  ui::Text* day = engine.GetScene().CreateNode("Day", root)->AddComponent<ui::Text>();
  ui::Text* back = engine.GetScene().CreateNode("Back", root)->AddComponent<ui::Text>();
  ui::Text* plain = engine.GetScene().CreateNode("Plain", root)->AddComponent<ui::Text>();
  day->SetKey("day", {"3", "7"});
  back->key = "back";
  // Assigning the key directly needs this call to refresh the text, whereas SetKey shows the entry
  // at once.
  back->Relabel();
  plain->SetText("42");
  EXPECT_EQ(day->text, "Day 3 of 7");
  EXPECT_EQ(back->text, "Back");
  EXPECT_EQ(engine.Strings().Format("odd", {"a", "b"}), "ba{2}{x}{}") << "an argument short, or no number: left as it is";

  ASSERT_TRUE(engine.Strings().Load(engine.Assets(), "bb"));
  // Relabelling from the root reaches all three children; day still has the arguments 3 and 7 from
  // its SetKey call.
  RelabelTexts(*root);
  EXPECT_EQ(day->text, "第3天，共7天");
  EXPECT_EQ(back->text, "返回");
  EXPECT_EQ(plain->text, "42") << "a text without a key stays as set";

  day->SetKey("gone");
  EXPECT_EQ(day->text, "gone");
  EXPECT_FALSE(engine.Strings().Load(engine.Assets(), "cc")) << "no such table";
  // The failed load also dropped the "bb" table, or this would still give 返回.
  EXPECT_EQ(engine.Strings().Get("back"), "back") << "an empty table shows keys";
}
