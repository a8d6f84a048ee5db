#pragma once
// Game paths: the names content files use for assets ("Car/2x2", "Level/7", "Scenes/Main").
// A game path names a file under the asset root without its extension; the kind of asset asked
// for picks the extension. Paths come from content files, so anything that could leave the root
// is refused before the file system sees it.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// What a game path is loaded as; the kind picks the file extension.
enum class AssetKind {
  Template,  ///< a node tree, .json
  Json,      ///< any JSON document (catalogues, settings, scene files), .json
  Text,      ///< UTF-8 text, .txt
  Image,     ///< picture: .png, else .rgba (the raw pictures the web loader writes, raw_picture.h)
  Model,     ///< glTF binary, .glb
  Sound,     ///< .ogg, else .wav
};

/// "Template", "Json", ... as used in messages.
const char* AssetKindName(AssetKind kind);

/// The extensions tried for a kind, in order of preference (".ogg" before ".wav" for sounds).
const std::vector<const char*>& AssetExtensions(AssetKind kind);

/// Longest game path accepted, in bytes.
inline constexpr size_t kMaxGamePathLength = 256;

/// Why a game path is refused, or an empty string when it is acceptable. Refused: empty paths,
/// absolute paths, backslashes, drive letters (':'), empty parts ("a//b", "a/"), "." and ".."
/// parts, control characters, and paths longer than kMaxGamePathLength.
std::string GamePathProblem(std::string_view path);

/// The last part of a game path ("Car/2x2" -> "2x2").
std::string_view GamePathLeaf(std::string_view path);

}  // namespace engine
