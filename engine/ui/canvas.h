#pragma once
// The root of a UI: a screen-space canvas on a scene root. It sizes itself to the screen (with a
// CanvasScaler on the same node: to a reference resolution), lays out every RectTransform below
// it, takes the pointer before the world does (it is one of the engine's pointer layers), and is
// drawn over the 3D scene by the CanvasRenderer.
//
// Canvas space: one unit is one reference pixel; the canvas node's transform maps it to screen
// pixels (origin bottom-left), so world positions of UI nodes are screen pixels.

#include "engine/runtime/engine.h"
#include "engine/scene/component.h"
#include "engine/ui/pointer_router.h"

namespace engine::ui {

class Graphic;

class Canvas : public Component, public PointerLayer {
 public:
  /// Canvases draw in increasing order (and take the pointer in decreasing order).
  int sortingOrder = 0;
  /// Screen pixels a press must move before it becomes a drag.
  float dragThreshold = 10.0f;

  /// The canvas's size in canvas units: 1080 x 1920 on a 9:16 screen with the default scaler.
  /// Pages turn screen points into canvas points with it.
  Vec2 Size() const;
  /// Screen pixels per canvas unit.
  float ScaleFactor() const;
  /// The screen size of the last layout (pixels): the platform's, refreshed every frame.
  Vec2 ScreenSize() const;

  /// Sizes the canvas for a screen (pixels) and places every node below it. The canvas does this
  /// when it wakes, before routing the pointer and before drawing.
  void UpdateLayout(Vec2 screenSize);
  /// UpdateLayout for the platform's screen size.
  void UpdateLayout();

  /// The topmost graphic that catches the pointer at a screen point, or null.
  Graphic* Raycast(Vec2 screenPoint) const;

  bool DispatchPointer(const Input& input) override;
  bool IsPointerOver(Vec2 screenPoint) const override;
  /// The pointer state machine (press, click, drag, selection) of this canvas.
  PointerRouter& Router() { return router_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  /// The canvas a node belongs to (on its root), or null.
  static Canvas* Of(const Node& node);

 private:
  float ScaleFor(Vec2 screen) const;
  bool CoveredAt(Vec2 screenPoint) const;

  Vec2 screen_{1080.0f, 1920.0f};
  bool registered_ = false;
  PointerRouter router_{*this};
};

}  // namespace engine::ui
