#pragma once
// On a house model's collider: a press on it (not through the page's widgets) opens that house's
// build slots on the house page (HousePage::ShowDown).

#include "engine/scene/component.h"

class OnHouseClick : public engine::Component {
 public:
  /// The house number of the model, 0..3.
  int houseNum = 0;

  void OnMouseDown() override;
};
