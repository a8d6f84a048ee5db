#pragma once
// The exit barrier's arm. It sits on the arm's node, hinged at the top of the post beside the
// exit: closed across the exit lane at a roll of -90 degrees, upright (open) at 0. It swings up
// while a car on the road comes within 10 units and back down once none is near.

#include "engine/scene/component.h"

namespace engine {
class Engine;
class Node;
}  // namespace engine

class Barrier : public engine::Component {
 public:
  /// The roll the arm swings towards, degrees: -90 closed, 0 open.
  float x = -90.0f;
  /// The arm's roll now, degrees.
  float y = -90.0f;

  /// Picks the target roll from the road's cars and eases the arm towards it (rate 5 per second).
  void Update() override;

  /// Makes the barrier (template "Scene/Barrier") at the exit's outer edge, left of the lane, as
  /// a child of the exit segment, so it goes when the level is cleared. exitSegment is the exit
  /// road piece as the level builder laid it (scaled 3 x 1 x 3). Returns the barrier's node.
  static engine::Node* StandAtExit(engine::Engine& engine, engine::Node& exitSegment);
};
