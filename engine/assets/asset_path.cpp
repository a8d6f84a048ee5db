/*
 * Maps an asset kind to its message name and extension list, and checks or splits the text of a
 * game path without touching the disk.
 */
#include "engine/assets/asset_path.h"

namespace engine {

const char* AssetKindName(AssetKind kind) {
  switch (kind) {
    case AssetKind::Template: return "Template";
    case AssetKind::Json: return "Json";
    case AssetKind::Text: return "Text";
    case AssetKind::Image: return "Image";
    case AssetKind::Model: return "Model";
    case AssetKind::Sound: return "Sound";
  }
  return "Asset";
}

const std::vector<const char*>& AssetExtensions(AssetKind kind) {
  // Static, so the returned reference stays valid after the call.
  static const std::vector<const char*> json{".json"}, text{".txt"}, image{".png", ".rgba"}, model{".glb"},
      sound{".ogg", ".wav"};
  switch (kind) {
    case AssetKind::Template:
    case AssetKind::Json: return json;
    case AssetKind::Text: return text;
    case AssetKind::Image: return image;
    case AssetKind::Model: return model;
    case AssetKind::Sound: return sound;
  }
  return json;
}

std::string GamePathProblem(std::string_view path) {
  if (path.empty()) return "empty path";
  if (path.size() > kMaxGamePathLength) return "path longer than " + std::to_string(kMaxGamePathLength) + " bytes";
  if (path.front() == '/') return "absolute path";
  for (const char ch : path) {
    if (ch == '\\') return "backslash in path";
    if (ch == ':') return "':' in path";
    // The cast lets UTF-8 text through: where char is signed, bytes from 0x80 up are negative and
    // would compare below 0x20.
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) return "control character in path";
  }
  size_t start = 0;
  // The <= matters for a trailing slash: "a/" has size 2, start becomes 2, and the empty last part
  // is still seen and refused. For "a", start also becomes 2, past size 1, and the loop ends.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (part.empty()) return "empty part in path";
    if (part == "." || part == "..") return "'" + std::string(part) + "' in path";
    start = end + 1;
  }
  return {};
}

std::string_view GamePathLeaf(std::string_view path) {
  const size_t slash = path.rfind('/');
  // The result views the caller's characters, so it must not outlive them.
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace engine
