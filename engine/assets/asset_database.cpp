/*
 * Turns a game path and an asset kind into a file under one of several root folders, and hands out
 * the decoded result as shared, read-only data. Each loader takes the same route: look in its
 * cache, resolve the path, read the file within a size limit, decode it, then store the outcome.
 * Failures are stored too, as null, so a bad asset costs one attempt and one report until the
 * cache is cleared. Problems end in a null result, with the latest message and a running count
 * kept for the caller.
 */
#include "engine/assets/asset_database.h"

#include "engine/assets/raw_picture.h"
#include "engine/core/file_read.h"
#include "engine/core/log.h"

namespace engine {
namespace {

constexpr const char* kTag = "assets";

// The kind is part of the key because one cache can serve several kinds: the same path asked for
// under two kinds must not share an entry.
std::string Key(AssetKind kind, std::string_view path) {
  std::string key = AssetKindName(kind);
  key += ':';
  key += path;
  return key;
}

std::string Describe(AssetKind kind, std::string_view path) {
  return std::string(AssetKindName(kind)) + " '" + std::string(path) + "'";
}

// Looks a key up; found tells whether the cache answered (a cached failure is a null value).
template <class Map>
typename Map::mapped_type Cached(const Map& map, const std::string& key, bool& found) {
  const auto it = map.find(key);
  found = it != map.end();
  return found ? it->second : nullptr;
}

}  // namespace

// Splits the root list at colons, dropping empty pieces and trailing slashes: "data/:mods" gives
// "data" and "mods". A lone "/" keeps its slash, and a list with nothing in it falls back to the
// working directory, so there is at least one root and none is empty.
AssetDatabase::AssetDatabase(std::string root, AssetLimits limits) : limits_(limits) {
  size_t from = 0;
  while (from <= root.size()) {
    size_t to = root.find(':', from);
    if (to == std::string::npos) to = root.size();
    std::string one = root.substr(from, to - from);
    while (one.size() > 1 && one.back() == '/') one.pop_back();
    if (!one.empty()) roots_.push_back(std::move(one));
    from = to + 1;
  }
  if (roots_.empty()) roots_.push_back(".");
}

// The order is the search priority: every extension is tried in one root before the next root, so
// an earlier root overrides a later one. The path is joined as it stands; callers check it with
// GamePathProblem first.
std::vector<std::string> AssetDatabase::Candidates(std::string_view path, AssetKind kind) const {
  std::vector<std::string> files;
  for (const std::string& root : roots_)
    for (const char* ext : AssetExtensions(kind)) {
      std::string file = root;
      if (file.back() != '/') file += '/';
      file += path;
      file += ext;
      files.push_back(std::move(file));
    }
  return files;
}

bool AssetDatabase::Exists(std::string_view path, AssetKind kind) const {
  // Unlike Resolve, a refused path or a missing file is just false here, with nothing reported.
  if (!GamePathProblem(path).empty()) return false;
  for (const std::string& file : Candidates(path, kind))
    if (IsRegularFile(file)) return true;
  return false;
}

std::optional<std::string> AssetDatabase::Resolve(std::string_view path, AssetKind kind) {
  if (const std::string problem = GamePathProblem(path); !problem.empty()) {
    ReportError(kTag, "refused " + Describe(kind, path) + ": " + problem);
    return std::nullopt;
  }
  std::string tried;
  for (std::string& file : Candidates(path, kind)) {
    if (IsRegularFile(file)) return file;
    tried += tried.empty() ? file : ", " + file;
  }
  ReportError(kTag, "missing " + Describe(kind, path) + " (" + tried + ")");
  return std::nullopt;
}

std::optional<std::string> AssetDatabase::ReadFile(std::string_view path, AssetKind kind, const std::string& file,
                                                   size_t maxBytes) {
  // Counted before the read, so failed reads are included while cache hits are not.
  ++fileReads_;
  std::string data;
  switch (ReadRegularFile(file, maxBytes, data)) {
    case FileReadStatus::Ok:
      return data;
    case FileReadStatus::TooLarge:
      ReportError(kTag,
                  Describe(kind, path) + " too large (" + file + "): more than " + std::to_string(maxBytes) + " bytes");
      return std::nullopt;
    case FileReadStatus::Missing:
    case FileReadStatus::NotRegular:
      ReportError(kTag, "cannot open " + Describe(kind, path) + " (" + file + ")");
      return std::nullopt;
    // Leaves the switch for the general "cannot read" report below it.
    case FileReadStatus::Failed:
      break;
  }
  ReportError(kTag, "cannot read " + Describe(kind, path) + " (" + file + ")");
  return std::nullopt;
}

std::shared_ptr<const nlohmann::json> AssetDatabase::LoadJson(std::string_view path, AssetKind kind) {
  const std::string key = Key(kind, path);
  bool found = false;
  // Tests found rather than hit: a cached failure is null and must be returned as well, not tried
  // again.
  if (auto hit = Cached(json_, key, found); found) return hit;
  std::shared_ptr<const nlohmann::json> value;
  if (const auto file = Resolve(path, kind))
    if (const auto text = ReadFile(path, kind, *file, limits_.json.maxBytes)) {
      std::string error;
      if (auto parsed = ParseJson(*text, error, limits_.json))
        value = std::make_shared<const nlohmann::json>(std::move(*parsed));
      else
        ReportError(kTag, "bad " + Describe(kind, path) + " (" + *file + "): " + error);
    }
  json_[key] = value;
  return value;
}

std::shared_ptr<const std::string> AssetDatabase::LoadText(std::string_view path) {
  const std::string key = Key(AssetKind::Text, path);
  bool found = false;
  if (auto hit = Cached(text_, key, found); found) return hit;
  std::shared_ptr<const std::string> value;
  if (const auto file = Resolve(path, AssetKind::Text))
    if (auto text = ReadFile(path, AssetKind::Text, *file, limits_.maxTextBytes)) {
      // Drops a UTF-8 byte order mark, so callers don't get three stray bytes before the first
      // character.
      if (text->compare(0, 3, "\xEF\xBB\xBF") == 0) text->erase(0, 3);
      value = std::make_shared<const std::string>(std::move(*text));
    }
  text_[key] = value;
  return value;
}

std::shared_ptr<const Image> AssetDatabase::LoadImage(std::string_view path) {
  const std::string key = Key(AssetKind::Image, path);
  bool found = false;
  if (auto hit = Cached(images_, key, found); found) return hit;
  std::shared_ptr<const Image> value;
  if (const auto file = Resolve(path, AssetKind::Image))
    if (const auto data = ReadFile(path, AssetKind::Image, *file, limits_.maxFileBytes)) {
      std::string error;
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(data->data());
      const std::span<const std::uint8_t> span(bytes, data->size());
      // The extension of the file that was found picks the decoder. The size test comes first
      // because size() - 5 would wrap round on a shorter name.
      const bool raw = file->size() > 5 && file->compare(file->size() - 5, 5, ".rgba") == 0;
      Image image = raw ? DecodeRawPicture(span, error, limits_.image) : DecodePng(span, error, limits_.image);
      if (image.IsValid())
        value = std::make_shared<const Image>(std::move(image));
      else
        ReportError(kTag, "bad " + Describe(AssetKind::Image, path) + " (" + *file + "): " + error);
    }
  images_[key] = value;
  return value;
}

std::shared_ptr<const AssetBytes> AssetDatabase::LoadBytes(std::string_view path, AssetKind kind) {
  const std::string key = Key(kind, path);
  bool found = false;
  if (auto hit = Cached(bytes_, key, found); found) return hit;
  std::shared_ptr<const AssetBytes> value;
  if (auto file = Resolve(path, kind))
    if (const auto data = ReadFile(path, kind, *file, limits_.maxFileBytes)) {
      auto asset = std::make_shared<AssetBytes>();
      // Moved only after ReadFile has used the name; it records which candidate supplied the
      // bytes.
      asset->file = std::move(*file);
      asset->bytes.assign(data->begin(), data->end());
      value = std::move(asset);
    }
  bytes_[key] = value;
  return value;
}

// Releases only the cache's own references, so assets still held elsewhere stay alive. Cached
// failures go too, and the next load tries the disk again.
void AssetDatabase::ClearCache() {
  json_.clear();
  text_.clear();
  images_.clear();
  bytes_.clear();
}

void AssetDatabase::ReportError(std::string_view tag, const std::string& message) {
  LogError(tag, message);
  lastError_ = "[" + std::string(tag) + "] " + message;
  ++errorCount_;
}

void AssetDatabase::ReportWarning(std::string_view tag, const std::string& message) {
  LogWarning(tag, message);
  lastWarning_ = "[" + std::string(tag) + "] " + message;
  ++warningCount_;
}

// Leaves the caches alone: an asset that has already failed still loads as null, without a new
// report, until ClearCache.
void AssetDatabase::ClearErrors() {
  lastError_.clear();
  lastWarning_.clear();
  errorCount_ = 0;
  warningCount_ = 0;
}

}  // namespace engine
