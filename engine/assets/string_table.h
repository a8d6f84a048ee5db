#pragma once
// The texts a player sees, in one language: a JSON object of key -> text at the game path
// "Text/<language>" (assets/Text/en.json). Texts may hold numbered placeholders "{0}", "{1}"
// that the caller fills; the table never formats numbers itself, so they read the same in
// every language.
//
// A key the table lacks logs one tagged warning per key and shows as the key itself, so an
// untranslated text is visible on screen and in the log instead of silently blank.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AssetDatabase;

class StringTable {
 public:
  /// Reads "Text/<language>" ("zh", "en"). False, with the table left empty and the reason
  /// logged by the asset database, when the file is missing or not an object of strings.
  bool Load(AssetDatabase& assets, const std::string& language);
  /// The language loaded last ("" before any load).
  const std::string& Language() const { return language_; }
  /// Grows with every load: texts that resolved through an older table ask again.
  unsigned Revision() const { return revision_; }

  bool Has(std::string_view key) const { return texts_.find(std::string(key)) != texts_.end(); }
  /// The text for a key; the key itself (with a warning) when the table lacks it.
  std::string Get(std::string_view key) const;
  /// The text for a key with "{n}" replaced by args[n]; a placeholder without an argument stays.
  std::string Format(std::string_view key, const std::vector<std::string>& args) const;

  /// Fills "{n}" placeholders of a text; exposed for tests and tools.
  static std::string Fill(std::string_view text, const std::vector<std::string>& args);

 private:
  std::map<std::string, std::string> texts_;
  std::string language_;
  unsigned revision_ = 0;
  mutable std::map<std::string, bool> warned_;
};

}  // namespace engine
