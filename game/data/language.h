#pragma once
// Which language the game's texts are shown in, and the switch between them.
//
// The player's choice lives in the player record (PlayData::Language: "zh", "en", or "" to
// follow the system). The system's preference is read from the platform: Chinese for the first
// zh* the system names, English for an en* before it, and English when it names neither.
// The choice is mirrored in the preferences under kLanguagePreference, so what starts before
// the record is open (the splash scene, the web page's own screens) shows the same language.

#include <string>
#include <vector>

namespace engine {
class Engine;
}

/// The preference that mirrors the player's choice ("zh", "en", or "" for the system's).
inline constexpr const char* kLanguagePreference = "Language";

/// The game's language for the system's preferred locales, most preferred first ("zh-CN",
/// "en_US", "fr"): "zh" or "en".
std::string LanguageForLocales(const std::vector<std::string>& locales);

/// The language a choice resolves to on this platform: the choice itself when it is one of the
/// game's, else the system's.
std::string ResolveLanguage(engine::Engine& engine, const std::string& choice);

/// Shows the game in choice's language: loads its string table when another one is loaded,
/// relabels every text of the scene at once (open pages, hidden ones and the lot's labels),
/// tells the platform (Platform::ShowingLanguage) and mirrors choice in the preferences.
void ApplyLanguage(engine::Engine& engine, const std::string& choice);
