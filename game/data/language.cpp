#include "game/data/language.h"

#include <cctype>

#include "engine/platform/platform.h"
#include "engine/platform/preferences.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/text.h"
#include "game/data/play_data.h"

namespace {

// The language subtag of a locale, lower case: "zh" of "zh-Hant-TW" or "ZH_cn".
std::string LanguageSubtag(const std::string& locale) {
  std::string out;
  for (const char c : locale) {
    if (c == '-' || c == '_' || c == '.' || c == '@') break;
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

}  // namespace

std::string LanguageForLocales(const std::vector<std::string>& locales) {
  // The first locale the game has texts for wins: a player who lists French, then Chinese,
  // reads Chinese rather than falling back at once.
  for (const std::string& locale : locales) {
    const std::string language = LanguageSubtag(locale);
    if (language == "zh") return "zh";
    if (language == "en") return "en";
  }
  return "en";
}

std::string ResolveLanguage(engine::Engine& engine, const std::string& choice) {
  if (PlayData::IsLanguage(choice)) return choice;
  return LanguageForLocales(engine.GetPlatform().PreferredLocales());
}

void ApplyLanguage(engine::Engine& engine, const std::string& choice) {
  const std::string language = ResolveLanguage(engine, choice);
  engine::Preferences& prefs = engine.GetPlatform().Prefs();
  if (prefs.GetString(kLanguagePreference) != choice) prefs.SetString(kLanguagePreference, choice);
  if (engine.Strings().Language() == language) return;
  engine.GetPlatform().ShowingLanguage(language);
  engine.Strings().Load(engine.Assets(), language);
  for (engine::Node* root : engine.GetScene().Roots()) engine::ui::RelabelTexts(*root);
}
