// What a page can read of the game in the browser: where the cars and the top panel's buttons
// are on the screen, and the panel stack. The browser tests use it to touch the game where a
// player would; it only reads, and changes nothing.
//
// The page calls Module.ccall('unpark_probe', 'string', [], []) and gets one JSON object:
//   {"screen": [w, h], "level": 1, "coin": 0, "panels": ["HomePage", ...],
//    "cars": [{"index": 0, "at": [x, y], "isInRoad": false, "isPass": false, "moving": false,
//              "clear": true}, ...],
//    "buttons": [{"name": "GetBtn", "at": [x, y], "size": [w, h], "interactable": true}, ...],
//    "heap": [bytes in use, top of the heap]}
// Points are drawable pixels with the origin at the bottom-left, the engine's screen convention.
// A car is "moving" while it slides, is knocked back or drives the road to the exit; "clear" says
// the pedestrian keeps out of its way for now, so a flick of it cannot meet her.

#ifdef __EMSCRIPTEN__

#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/runtime/camera.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/driver/headless_driver.h"
#include "game/level/load_scene.h"
#include "game/manager/game_manager.h"
#include "game/play/car.h"
#include "game/ui/base_panel.h"
#include "game/ui/ui_manager.h"

namespace {

void CollectButtons(const engine::Node& node, nlohmann::json& out) {
  if (!node.ActiveInHierarchy()) return;
  if (const auto* button = node.GetComponent<engine::ui::Button>())
    if (const auto* rect = node.GetComponent<engine::ui::RectTransform>()) {
      const engine::ui::UiRect r = rect->ScreenBounds();
      out.push_back({{"name", node.Name()},
                     {"at", {r.Center().x, r.Center().y}},
                     {"size", {r.Width(), r.Height()}},
                     {"interactable", button->IsInteractable()}});
    }
  for (const auto& child : node.Children()) CollectButtons(*child, out);
}

}  // namespace

extern "C" __attribute__((used)) const char* unpark_probe() {
  static std::string text;
  nlohmann::json r = {{"screen", nullptr},
                      {"panels", nlohmann::json::array()},
                      {"cars", nlohmann::json::array()},
                      {"buttons", nlohmann::json::array()}};
  if (GameManager::Instance) {
    r["level"] = GameManager::Instance->data.Level();
    r["coin"] = GameManager::Instance->data.Coin();
  }
  if (UIManager::Instance) {
    for (const BasePanel* panel : UIManager::Instance->mPanelStack) r["panels"].push_back(panel->ClassName());
    if (const BasePanel* top = UIManager::Instance->TopPanel()) CollectButtons(top->GetNode(), r["buttons"]);
  }
  if (LoadScene::Instance) {
    const engine::Camera* camera = LoadScene::Instance->GetEngine().MainCamera();
    if (camera) r["screen"] = {camera->ScreenSize().x, camera->ScreenSize().y};
    const auto& cars = LoadScene::Instance->cars;
    for (size_t i = 0; i < cars.size(); ++i) {
      const Car* car = cars[i].Get();
      if (!car || !camera) continue;
      const engine::Vec3 s = camera->WorldToScreenPoint(car->GetTransform().Position());
      r["cars"].push_back({{"index", i},
                           {"at", {s.x, s.y}},
                           {"isInRoad", car->isInRoad},
                           {"isPass", car->isPass},
                           {"moving", car->canMove || (car->isInRoad && !car->isPass)},
                           {"clear", HeadlessDriver::PedestrianClearOf(*car)}});
    }
  }
  // The C++ heap: bytes in use now, and the top of the heap as an address (static data and the
  // stack lie below it). The top only grows, so it is the most the game has ever held; the wasm
  // memory itself starts larger than the game needs.
  r["heap"] = {mallinfo().uordblks, reinterpret_cast<std::uintptr_t>(sbrk(0))};
  text = r.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return text.c_str();
}

#endif  // __EMSCRIPTEN__
