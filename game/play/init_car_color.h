#pragma once
// Sits on a skin model: at creation, gives the model a body colour from the game manager's
// carColors, unless the chosen skin keeps the colours of its models. In a car of the lot it is
// the colour the level builder chose for that car (Car::colorIndex); elsewhere one drawn at random.

#include <cstdint>
#include <vector>

#include "engine/scene/component.h"

namespace engine {
class MeshRenderer;
}

class InitCarColor : public engine::Component {
 public:
  /// One entry per car skin (0..11): non-zero marks a skin whose body colour is drawn at random.
  std::vector<std::int32_t> carSkinNum{11, 0, 11, 11, 11, 11, 11, 0, 11, 0, 11, 11};
  /// The renderer of the model this component sits on (its own node's, else the first below).
  engine::MeshRenderer* meshRenderer = nullptr;

  void Awake() override;
};
