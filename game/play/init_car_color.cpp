/*
 * Picks one colour and writes it to the first material of the model's renderer, once, in Awake.
 * The current skin number decides through carSkinNum whether to recolour at all; the colour index
 * then comes from a Car on the parent chain or from the random generator. A car's colorIndex must
 * therefore be set before this component wakes.
 */
#include "game/play/init_car_color.h"

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/render/mesh_renderer.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "game/manager/game_manager.h"
#include "game/play/car.h"

void InitCarColor::Awake() {
  meshRenderer = GetNode().GetComponent<engine::MeshRenderer>();
  if (!meshRenderer) meshRenderer = GetNode().GetComponentInChildren<engine::MeshRenderer>(true);
  GameManager& manager = GameManager::Get();
  const int skin = manager.data.NowCar();
  if (skin < 0 || skin >= static_cast<int>(carSkinNum.size())) {
    engine::LogWarning("car", "skin " + std::to_string(skin) + " has no entry in carSkinNum");
    return;
  }
  // Tested before the renderer and the palette, so a skin that keeps its colours needs neither and
  // logs nothing.
  if (carSkinNum[skin] == 0) return;
  if (!meshRenderer) {
    engine::LogWarning("car", "skin model '" + GetNode().Name() + "' has no renderer to colour");
    return;
  }
  const auto& colors = manager.carColors;
  if (colors.empty()) {
    engine::LogWarning("car", "GameManager has no carColors for the recolourable skin " + std::to_string(skin));
    return;
  }
  // A car of the lot wears the colour the level builder chose for it (touching cars differ);
  // a model on its own draws one.
  const Car* car = GetNode().GetComponentInParent<Car>();
  // Any negative index, including the -1 used when there is no car, leads quietly to the random
  // draw. With 6 colours, index 4 is used as it is, while 6 is logged and replaced by a draw.
  const int chosen = car ? car->colorIndex : -1;
  if (chosen >= static_cast<int>(colors.size()))
    engine::LogWarning("car", "car colour " + std::to_string(chosen) + " is past the " + std::to_string(colors.size()) +
                                  " carColors: a random one instead");
  const int k = chosen >= 0 && chosen < static_cast<int>(colors.size())
                    ? chosen
                    : GetEngine().GetPlatform().Rng().Range(0, static_cast<int>(colors.size()));
  meshRenderer->GetMaterial(0).color = colors[k];
}
