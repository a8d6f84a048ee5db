#pragma once
// The asset database: game paths ("Car/2x2", "Level/7", "Scenes/Main") resolved to files under
// the asset root by the kind asked for, loaded with limits, and cached.
//
// Every failure is a tagged message naming the game path and the file,
//   [assets] missing Json 'Car/9x2' (assets/Car/9x2.json)
// logged, counted and kept as LastError() for the asset checker and the tests; the load returns
// null. A failure is cached like a success, so a missing asset asked for every frame is reported
// once; ClearCache() forgets both.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_path.h"
#include "engine/assets/image.h"
#include "engine/assets/json_parse.h"
#include "engine/assets/png_codec.h"

namespace engine {

/// Limits applied to every file the database reads.
struct AssetLimits {
  JsonLimits json;                            ///< size and nesting of JSON documents
  ImageLimits image;                          ///< picture dimensions
  size_t maxTextBytes = 4u * 1024u * 1024u;   ///< .txt files
  size_t maxFileBytes = 32u * 1024u * 1024u;  ///< raw files (models, sounds) and PNG files
};

/// The raw bytes of a model or sound, with the file they came from (its extension tells the
/// format: a sound is .ogg or .wav).
struct AssetBytes {
  std::string file;
  std::vector<std::uint8_t> bytes;
};

class AssetDatabase {
 public:
  /// root: the folder holding the game paths, "assets" relative to the working directory in the
  /// game. Several folders joined by ':' are looked in first to last, so a test's fixture folder
  /// can stand over the game's assets ("tests/game/fixtures/assets:assets"). The roots are
  /// trusted; only game paths are checked.
  explicit AssetDatabase(std::string root, AssetLimits limits = {});

  /// The first root folder.
  const std::string& Root() const { return roots_.front(); }
  /// Every root folder, in look-up order.
  const std::vector<std::string>& Roots() const { return roots_; }
  const AssetLimits& Limits() const { return limits_; }
  void SetLimits(const AssetLimits& limits) { limits_ = limits; }

  /// The file a game path names for a kind: the first candidate that exists (a sound tries .ogg,
  /// then .wav). Null, with an error, for a refused path or when no candidate exists.
  std::optional<std::string> Resolve(std::string_view path, AssetKind kind);
  /// Whether the asset exists; never reports an error (a refused path does not exist).
  bool Exists(std::string_view path, AssetKind kind) const;

  /// A JSON document (kind Json or Template), parsed within the JSON limits.
  std::shared_ptr<const nlohmann::json> LoadJson(std::string_view path, AssetKind kind = AssetKind::Json);
  /// A template: LoadJson(path, AssetKind::Template).
  std::shared_ptr<const nlohmann::json> LoadTemplate(std::string_view path) {
    return LoadJson(path, AssetKind::Template);
  }
  /// A .txt file as UTF-8 text, without a byte order mark.
  std::shared_ptr<const std::string> LoadText(std::string_view path);
  /// A picture (PNG, or a raw picture of the web build), decoded to RGBA8 (see image.h for the row
  /// order).
  std::shared_ptr<const Image> LoadImage(std::string_view path);
  /// The bytes of a model or sound file (decoded by their own modules).
  std::shared_ptr<const AssetBytes> LoadBytes(std::string_view path, AssetKind kind);

  /// Forgets every cached value and cached failure; the next loads read the disk again.
  void ClearCache();
  /// Files read from disk so far; a cache hit does not count. Tests read it.
  int FileReads() const { return fileReads_; }

  /// Reports an asset problem found elsewhere (templates, scene files): logged under tag,
  /// counted, and kept as the last error / warning as "[tag] message".
  void ReportError(std::string_view tag, const std::string& message);
  void ReportWarning(std::string_view tag, const std::string& message);
  /// What went wrong so far, for the asset checker and tests.
  const std::string& LastError() const { return lastError_; }
  const std::string& LastWarning() const { return lastWarning_; }
  int ErrorCount() const { return errorCount_; }
  int WarningCount() const { return warningCount_; }
  void ClearErrors();

 private:
  /// The files a game path may be, in look-up order: every root with every extension of kind.
  std::vector<std::string> Candidates(std::string_view path, AssetKind kind) const;
  std::optional<std::string> ReadFile(std::string_view path, AssetKind kind, const std::string& file, size_t maxBytes);

  std::vector<std::string> roots_;
  AssetLimits limits_;
  // Keyed by "<kind>:<path>"; a null value is a cached failure.
  std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>> json_;
  std::map<std::string, std::shared_ptr<const std::string>, std::less<>> text_;
  std::map<std::string, std::shared_ptr<const Image>, std::less<>> images_;
  std::map<std::string, std::shared_ptr<const AssetBytes>, std::less<>> bytes_;
  int fileReads_ = 0;
  std::string lastError_;
  std::string lastWarning_;
  int errorCount_ = 0;
  int warningCount_ = 0;
};

}  // namespace engine
