/*
 * Keeps one language's texts in a map filled from a JSON document, and looks them up with the key
 * as the fallback. Format chains the lookup into the placeholder filler, so a missing key still
 * passes through filling.
 */
#include "engine/assets/string_table.h"

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"

namespace engine {

bool StringTable::Load(AssetDatabase& assets, const std::string& language) {
  // Old texts and warnings go before the document is read, so a failed load leaves an empty table
  // under the new language name, and the revision grows even then.
  texts_.clear();
  warned_.clear();
  language_ = language;
  ++revision_;
  const std::string path = "Text/" + language;
  const std::shared_ptr<const nlohmann::json> document = assets.LoadJson(path);
  if (!document) return false;
  if (!document->is_object()) {
    LogError("text", "'" + path + "' is not an object of key -> text");
    return false;
  }
  for (const auto& [key, value] : document->items()) {
    if (value.is_string())
      texts_[key] = value.get<std::string>();
    else
      LogWarning("text", "'" + path + "': the value of '" + key + "' is not a string");
  }
  return true;
}

std::string StringTable::Get(std::string_view key) const {
  const auto found = texts_.find(std::string(key));
  if (found != texts_.end()) return found->second;
  // Indexing inserts false for a new key, so the first miss logs and later ones stay quiet until
  // the next load.
  bool& warned = warned_[std::string(key)];
  if (!warned) {
    warned = true;
    LogWarning("text", "no text for '" + std::string(key) + "' in 'Text/" + language_ + "'");
  }
  return std::string(key);
}

std::string StringTable::Format(std::string_view key, const std::vector<std::string>& args) const {
  return Fill(Get(key), args);
}

std::string StringTable::Fill(std::string_view text, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{') {
      const size_t close = text.find('}', i + 1);
      // Accepts one or two characters between the braces: "{0}" has distance 2 and "{12}" has 3,
      // while "{}" and "{100}" stay literal.
      if (close != std::string_view::npos && close > i + 1 && close - i <= 3) {
        size_t n = 0;
        bool digits = true;
        for (size_t k = i + 1; k < close; ++k) {
          if (text[k] < '0' || text[k] > '9') digits = false;
          n = n * 10 + static_cast<size_t>(text[k] - '0');
        }
        if (digits && n < args.size()) {
          out += args[n];
          // The loop's own increment then steps past the brace. Inserted text is never scanned
          // again, so an argument containing "{1}" appears as it is.
          i = close;
          continue;
        }
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace engine
