#include "engine/scene/template.h"
namespace engine {
bool LoadSceneFile(Engine&, std::string_view) { return false; }
}  // namespace engine
