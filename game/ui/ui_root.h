#pragma once
// The root rectangle of the user interface (the "Canvas" node): puts the home page on the empty
// panel stack at start-up, and gives its size to the pages that turn screen points into canvas
// points.

#include <cassert>
#include "engine/core/math.h"
#include "engine/scene/component.h"

class UIRoot : public engine::Component {
 public:
  /// The one UI root of the main scene, set in Awake.
  static UIRoot* Instance;
  /// The UIRoot of the main scene, which always holds one: asserts it is there.
  static UIRoot& Get() {
    assert(Instance && "the main scene has no UIRoot");
    return *Instance;
  }

  void Awake() override;
  void OnDestroy() override;

  /// Pushes the home page; the game manager's start routine calls it once, after the first
  /// level has been built.
  void OnInit();

  /// Width and height of the root rectangle in canvas units (1080 x 1920 on a 9:16 screen).
  engine::Vec2 Size() const;
};
