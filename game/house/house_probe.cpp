// What a browser test can read of the house scene: whether it is shown, and where its camera
// is. The page calls Module.ccall('unpark_house_probe', 'string', [], []) and gets
//   {"shown": true, "x": 30, "fov": 40, "zoom": 1, "isOn": false}
// (x: the camera's local x, world units; fov: its field of view now, degrees). Reads only.

#ifdef __EMSCRIPTEN__

#include <string>

#include <nlohmann/json.hpp>

#include "engine/runtime/camera.h"
#include "engine/scene/node.h"
#include "game/house/house_camra.h"
#include "game/house/house_scene.h"

extern "C" __attribute__((used)) const char* unpark_house_probe() {
  static std::string text;
  // The page may ask while the splash shows, before the main scene (and its house scene) exists:
  // that is "not shown", not a fault.
  nlohmann::json r = {{"shown", HouseScene::Instance && HouseScene::Instance->IsShown()}, {"isOn", HouseCamra::isOn}};
  if (const engine::Camera* camera = HouseCamra::houseCamera) {
    r["x"] = camera->GetNode().GetTransform().LocalPosition().x;
    r["fov"] = camera->fieldOfView;
    if (const auto* cam = camera->GetNode().GetComponent<HouseCamra>()) r["zoom"] = cam->Zoom();
  }
  text = r.dump();
  return text.c_str();
}

#endif  // __EMSCRIPTEN__
