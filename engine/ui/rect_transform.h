#pragma once
// The placement of a UI node inside its parent's rectangle: anchors (fractions of the parent's
// rect), a pivot (fraction of the own rect), the pivot's offset from the anchors and the size
// beyond the anchors' span. Rotation and scale come from the node's Transform.
//
// The node's Transform keeps the result: its local position is the pivot's position in the
// parent's local space, rewritten whenever the layout values or the parent's rect change. A
// change made to the Transform itself (a position tween, SetParent keeping the world position)
// is taken back into the anchored position, so both views stay one placement.
//
// A root node that carries a Canvas is placed by the canvas: its rect is the whole canvas.

#include <array>
#include <optional>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/ui/ui_rect.h"

namespace engine {
class Node;
}

namespace engine::ui {
class Canvas;

class RectTransform : public Component {
 public:
  /// Lower-left and upper-right anchors as fractions of the parent's rect: (0.5, 0.5) both for a
  /// fixed-size box at the centre, (0, 0) and (1, 1) to stretch over the whole parent.
  Vec2 AnchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vec2 v);
  Vec2 AnchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vec2 v);
  /// The point the node is placed, rotated and scaled about, as a fraction of its own rect.
  Vec2 Pivot() const { return pivot_; }
  void SetPivot(Vec2 v);
  /// The pivot's offset from the anchors' reference point, in the parent's units.
  Vec2 AnchoredPosition() const;
  void SetAnchoredPosition(Vec2 v);
  /// The size beyond the span of the anchors: the size itself for unstretched anchors.
  Vec2 SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vec2 v);
  /// Sets the width (axis 0) or height (axis 1) to size, keeping the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);

  /// The rect in the node's own space; the pivot is the origin.
  UiRect Rect() const;
  /// Width and height in canvas units.
  Vec2 Size() const { return Rect().size; }

  /// The rect's corners through the node's world matrix (screen pixels for a canvas node):
  /// lower-left, upper-left, upper-right, lower-right.
  std::array<Vec3, 4> WorldCorners() const;
  /// The screen-aligned box around the world corners.
  UiRect ScreenBounds() const;
  /// A screen point (pixels, origin bottom-left) in the node's local space; nullopt while the
  /// node is scaled to nothing.
  std::optional<Vec2> ScreenToLocal(Vec2 screen) const;
  /// Whether a screen point lies inside the rect.
  bool ContainsScreenPoint(Vec2 screen) const;

  /// Places the node in its parent's rect (parentRect in the parent's local space), then its
  /// descendants. The canvas calls this every frame; setters call it as needed.
  void Layout(const UiRect& parentRect);
  /// Lays out every RectTransform below node, each in its parent's rect.
  static void LayoutChildren(Node& node);
  /// The rect of a node, or an empty rect at its origin when it has no RectTransform.
  static UiRect RectOf(const Node& node);

 private:
  void Place(const UiRect& parentRect);
  void SyncFromTransform() const;
  void SyncFromTransform(const UiRect& parentRect) const;
  void Relayout();
  Vec2 AnchorReference(const UiRect& parentRect) const;
  UiRect ParentRect() const;
  /// The rect in the node's own space, given the parent's rect.
  UiRect RectIn(const UiRect& parentRect) const;
  /// The canvas when this is a canvas's root node (its rect is the canvas), else null.
  const Canvas* CanvasRoot() const;
  static void LayoutChildren(Node& node, const UiRect& rect);

  Vec2 anchorMin_{0.5f};
  Vec2 anchorMax_{0.5f};
  Vec2 pivot_{0.5f};
  mutable Vec2 anchoredPosition_{0.0f};
  Vec2 sizeDelta_{100.0f, 100.0f};
  // The local position this component last wrote; a different one was set by someone else.
  mutable Vec2 written_{0.0f};
  mutable bool placed_ = false;
};

}  // namespace engine::ui
