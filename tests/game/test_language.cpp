// The two languages on the real main scene: the choice follows the system until the player
// switches it in the settings drawer, is saved, and every page reads wholly in one language.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/string_table.h"
#include "engine/runtime/scene_loading.h"
#include "engine/ui/text.h"
#include "game/data/language.h"
#include "game/data/save_records.h"
#include "game/pages/home_page.h"
#include "game/ui/ui_panel_type.h"
#include "tests/support/main_scene.h"

namespace {

// Names the language it switches to, in that language: the one text meant for the other reader.
constexpr const char* kSwitchKey = "settings.language";

bool HasChinese(const std::string& text) {
  // U+3000..U+9FFF (CJK punctuation and ideographs) and U+FF00..U+FFEF (full-width forms) all
  // start with the UTF-8 lead bytes E3..E9 or EF BC..EF BF.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]), next = static_cast<unsigned char>(text[i + 1]);
    if ((b >= 0xE3 && b <= 0xE9) || (b == 0xEF && next >= 0xBC && next <= 0xBF)) return true;
  }
  return false;
}

bool HasEnglishWord(const std::string& text) {
  int run = 0;
  for (const char c : text) {
    run = ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) ? run + 1 : 0;
    if (run >= 2) return true;
  }
  return false;
}

// Problems with the shown texts below root for a page in language: a key the table lacks or a
// placeholder left open, Chinese on an English page, English on a Chinese one. A text the two
// tables write alike without Chinese ("Lv {0}") belongs to both; a Chinese one copied into the
// English table is still untranslated.
std::vector<std::string> TextProblems(engine::Engine& engine, engine::Node& root, const std::string& language,
                                      const engine::StringTable& other) {
  std::vector<std::string> problems;
  const engine::StringTable& table = engine.Strings();
  for (engine::ui::Text* text : root.GetComponentsInChildren<engine::ui::Text>(false)) {
    const std::string& shown = text->text;
    const std::string where = text->GetNode().Name() + " '" + shown + "'";
    if (!text->key.empty() && !table.Has(text->key)) problems.push_back(where + ": no text for " + text->key);
    if (shown.find('{') != std::string::npos) problems.push_back(where + ": a placeholder left open");
    if (text->key == kSwitchKey) continue;
    const bool neutral = !text->key.empty() && other.Has(text->key) && other.Get(text->key) == table.Get(text->key) &&
                         !HasChinese(shown);
    if (neutral) continue;
    if (language == "en" && HasChinese(shown)) problems.push_back(where + ": Chinese on an English page");
    if (language == "zh" && HasEnglishWord(shown)) problems.push_back(where + ": English on a Chinese page");
  }
  return problems;
}

std::string Shown(engine::ui::Text* text) { return text ? text->text : "(none)"; }

engine::ui::Text* LevelTitle(MainScene& game) {
  auto* home = dynamic_cast<HomePage*>(game.Ui().GetPanel(UIPanelType::HOME_PAGE));
  return home ? home->titleLevelNum : nullptr;
}

}  // namespace

TEST(Language, TheSystemsFirstLanguageWeHaveWins) {
  struct Case {
    std::vector<std::string> locales;
    const char* language;
  };
  const Case cases[] = {
      {{"zh-CN"}, "zh"}, {{"zh-Hant-TW"}, "zh"}, {{"ZH_cn"}, "zh"},       {{"zh"}, "zh"},
      {{"en-US"}, "en"}, {{"fr-FR"}, "en"},      {{"fr", "zh-CN"}, "zh"}, {{"en-GB", "zh-CN"}, "en"},
      {{}, "en"},        {{""}, "en"},           {{"zhx-Latn"}, "en"},
  };
  for (const Case& c : cases) {
    std::string all;
    for (const std::string& l : c.locales) all += l + " ";
    EXPECT_EQ(LanguageForLocales(c.locales), c.language) << all;
  }
}

// A first start and an old save follow the system; the player's choice outlasts a restart and
// wins over the system.
TEST(Language, TheRecordsChoiceWinsOverTheSystem) {
  struct Case {
    const char* what;
    std::vector<std::string> locales;
    std::vector<std::string> sets;
    const char* shown;
  };
  const Case cases[] = {
      {"first start, English system", {"en-US"}, {}, "Level 1"},
      {"first start, Chinese system", {"zh-CN"}, {}, "关卡 1"},
      {"no choice stored, English system", {"en-US"}, {"language="}, "Level 1"},
      {"Chinese chosen, English system", {"en-US"}, {"language=zh"}, "关卡 1"},
      {"English chosen, Chinese system", {"zh-CN"}, {"language=en"}, "Level 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainSceneOptions options;
    options.locales = c.locales;
    options.sets = c.sets;
    options.sets.push_back("days=1,0,0,0,0,0,0");
    MainScene game(options);
    EXPECT_EQ(Shown(LevelTitle(game)), c.shown);
  }
}

// The switch in the settings drawer turns every page at once, is saved, and every page then
// reads wholly in the new language: each is opened in turn on the real scene and read back.
TEST(Language, EveryPageReadsInTheLanguageChosen) {
  TempDir dir("unpark-language");
  MainSceneOptions options;
  options.dataDir = dir.Path();
  options.sets = {"days=1,0,0,0,0,0,0", "level=6", "key=3", "coin=5000"};
  const UIPanelType pages[] = {UIPanelType::HOME_PAGE,  UIPanelType::WIN_PAGE,   UIPanelType::LOSE_PAGE,
                               UIPanelType::SHOP_PAGE,  UIPanelType::SKIN_PAGE,  UIPanelType::TREASURE_PAGE,
                               UIPanelType::SIGN_PAGE,  UIPanelType::SIGN_PANEL, UIPanelType::QUIT_PAGE,
                               UIPanelType::CODE_PANEL, UIPanelType::HOUSE_PAGE};
  const char* loose[] = {"UI/AlertPanel", "UI/QuitHint", "UI/SaveNotice"};

  auto readEverything = [&](MainScene& game, const std::string& language) {
    SCOPED_TRACE("language " + language);
    EXPECT_EQ(game.Engine().Strings().Language(), language);
    engine::StringTable other;
    other.Load(game.Engine().Assets(), language == "zh" ? "en" : "zh");
    for (const UIPanelType type : pages) {
      SCOPED_TRACE(UIPanelTypeName(type));
      if (type != UIPanelType::HOME_PAGE) game.Ui().PushPanel(type);
      game.RunSeconds(1.5f);
      BasePanel* panel = game.Ui().GetPanel(type);
      ASSERT_NE(panel, nullptr);
      for (const std::string& p : TextProblems(game.Engine(), panel->GetNode(), language, other)) ADD_FAILURE() << p;
      while (game.Ui().mPanelStack.size() > 1) game.Ui().PopCurrentPanel();
      if (game.Ui().TopPanel() != game.Ui().GetPanel(UIPanelType::HOME_PAGE)) {
        game.Ui().PopAllPanel();
        game.Ui().PushPanel(UIPanelType::HOME_PAGE);
      }
      game.RunFrames(2);
    }
    engine::Node* canvas = game.Engine().GetScene().Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    for (const char* path : loose) {
      SCOPED_TRACE(path);
      engine::Node* made = engine::Instantiate(game.Engine(), path, canvas);
      ASSERT_NE(made, nullptr);
      made->SetActive(true);
      for (const std::string& p : TextProblems(game.Engine(), *made, language, other)) ADD_FAILURE() << p;
      game.Engine().GetScene().Destroy(made);
    }
    game.RunFrames(1);
  };

  {
    MainScene game(options);
    readEverything(game, "zh");
    // Open the drawer and press the switch, as a player does.
    game.Ui().PushPanel(UIPanelType::SIGN_PAGE);
    game.RunSeconds(1.0f);
    game.TapButton("settingBtn");
    game.RunSeconds(0.6f);
    game.TapButton("langBtn");
    game.RunFrames(1);
    // Pages already made, the one on top included, read English at once.
    EXPECT_EQ(game.Data().Language(), "en");
    for (const UIPanelType type : pages) {
      SCOPED_TRACE(UIPanelTypeName(type));
      BasePanel* panel = game.Ui().GetPanel(type);
      ASSERT_NE(panel, nullptr);
      for (engine::ui::Text* text : panel->GetNode().GetComponentsInChildren<engine::ui::Text>(true))
        EXPECT_FALSE(HasChinese(text->text) && text->key != kSwitchKey)
            << text->GetNode().Name() << " '" << text->text << "'";
    }
    EXPECT_EQ(Shown(LevelTitle(game)), "Level 6");
    game.Ui().PopAllPanel();
    game.Ui().PushPanel(UIPanelType::HOME_PAGE);
    readEverything(game, "en");
  }
  // The choice is in the record: a restart on a Chinese system keeps English.
  MainScene again(options);
  EXPECT_EQ(again.Data().Language(), "en");
  EXPECT_EQ(Shown(LevelTitle(again)), "Level 6");
}
