/*
 * Keeps the game's settings as one JSON object in memory and mirrors it to a file. The constructor
 * loads the file once; from then on reads use memory alone, and each set or delete rewrites the
 * whole file through Save and Write. An empty path switches the file off at both ends, leaving a
 * store that lasts as long as the object.
 */
#include "engine/platform/preferences.h"

#include <cstdio>
#include <optional>

#include "engine/assets/json_parse.h"
#include "engine/core/file_read.h"
#include "engine/core/file_write.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// A few keys of short values; anything near this size is not ours.
constexpr size_t kMaxBytes = 1024u * 1024u;

}  // namespace

Preferences::Preferences(std::string path) : path_(std::move(path)) { LoadFromStore(); }

void Preferences::LoadFromStore() {
  const std::string text = Read();
  // Nothing to read is a normal start, so it is not reported as unreadable.
  if (text.empty()) return;
  std::string error;
  std::optional<nlohmann::json> parsed = ParseJson(text, error, {kMaxBytes, 16});
  // Values are looked up by key, so valid JSON with another root, such as an array, is turned down
  // as well.
  if (parsed && parsed->is_object()) {
    values_ = std::move(*parsed);
  } else {
    LogWarning("prefs", "unreadable preferences in '" + path_ + "', starting empty");
  }
}

std::string Preferences::Read() const {
  if (path_.empty()) return {};
  std::string text, why;
  const FileReadStatus status = ReadRegularFile(path_, kMaxBytes, text, &why);
  // A missing file is expected on a first run and stays quiet.
  if (status != FileReadStatus::Ok && status != FileReadStatus::Missing)
    LogWarning("prefs", "cannot use the preferences: " + why);
  return text;
}

void Preferences::Write(const std::string& text) const {
  if (path_.empty()) return;
  // Written beside the target and then renamed over it, so a write that fails halfway leaves the
  // old preferences in place. The same directory keeps both on one file system, which rename
  // needs.
  const std::string tmp = path_ + ".tmp";
  if (!WriteWholeFile(tmp, text)) {
    LogError("prefs", "cannot write '" + tmp + "'");
    return;
  }
  if (std::rename(tmp.c_str(), path_.c_str()) != 0) LogError("prefs", "cannot replace '" + path_ + "'");
}

// With its default settings dump() takes only UTF-8 strings, so text passed to SetString has to be
// UTF-8.
void Preferences::Save() { Write(values_.dump()); }

bool Preferences::HasKey(std::string_view key) const { return values_.contains(std::string(key)); }

std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(std::string(key));
  // A value of another type counts as absent: a stored number gives the fallback here.
  return it != values_.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
}

int Preferences::GetInt(std::string_view key, int fallback) const {
  auto it = values_.find(std::string(key));
  // Accepts any JSON number, so a stored 2.7 reads as 2.
  return it != values_.end() && it->is_number() ? it->get<int>() : fallback;
}

float Preferences::GetFloat(std::string_view key, float fallback) const {
  auto it = values_.find(std::string(key));
  return it != values_.end() && it->is_number() ? it->get<float>() : fallback;
}

void Preferences::SetString(std::string_view key, std::string_view value) {
  // Adds the key or replaces its value, even one of another type.
  values_[std::string(key)] = std::string(value);
  Save();
}

void Preferences::SetInt(std::string_view key, int value) {
  values_[std::string(key)] = value;
  Save();
}

void Preferences::SetFloat(std::string_view key, float value) {
  values_[std::string(key)] = value;
  Save();
}

void Preferences::DeleteKey(std::string_view key) {
  // An absent key is no error, and the file is written all the same.
  values_.erase(std::string(key));
  Save();
}

}  // namespace engine
