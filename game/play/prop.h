#pragma once
// A piece of scenery that stops cars and wobbles when one runs into it: railings and the
// scenery pieces inside the lot. The node is tagged "Prop" (the tag is what stops a sliding car,
// see car_contacts.cpp) and carries a trigger collider; child 0 is the part that wobbles.

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {
class Collider;
}

class Prop : public engine::Component {
 public:
  /// Whether the prop wobbles when hit; set on the template.
  bool canAnimation = false;

  /// A collider tagged "Car" entering: the wobble, away from that collider.
  void OnTriggerEnter(engine::Collider& other) override;
  /// The wobble: child 0 tilts 5 degrees away from the car, direction being the prop's
  /// position minus the car's, and back, in 0.4 s. Wobbles started while one runs add up.
  void BeHit(engine::Vec3 direction);
};
