#pragma once
// The shop's two-page scroll: the car page (normalized position 0) and the theme page (1) side
// by side in one horizontal scroll view. A drag turns to the page in its direction, however
// short; a drag that ends where it began turns to the theme page. Between drags the view glides
// to its page, closing the distance at smooting per second (an exponential approach).
//
// Sits on the shop's child "Scroll View" beside its ScrollRect. The shop page sets dotToggles
// (two toggles: child 0 the car page's dot, child 1 the theme page's) and onPageShown, through
// which it shows what belongs to each page.

#include <functional>

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace engine {
class Node;
namespace ui {
class ScrollRect;
}
}  // namespace engine

class ScrollViewTool : public engine::Component {
 public:
  /// The page the view glides to: 0 the car page, 1 the theme page. The code panel reads it.
  float targetPos = 0.0f;
  /// The horizontal scroll view on this node.
  engine::ui::ScrollRect* scrollRect = nullptr;
  /// The two page dots.
  engine::Node* dotToggles = nullptr;
  /// Told the page (0 cars, 1 themes) each time the view turns to one or is put back on the cars.
  std::function<void(int page)> onPageShown;

  /// Finds the scroll view and listens to its drags.
  void Awake() override;
  /// The glide towards targetPos while no drag is on.
  void Update() override;

  /// Puts the view on the car page at once, with its dot (and onPageShown told).
  void ReSetScroll();
  /// What a drag's start and end do (the scroll view's own drag events call these).
  void OnBeginDrag();
  void OnEndDrag();

 private:
  /// The glide's target and the dots for page 0 (cars) or 1 (themes), then onPageShown.
  void ShowPage(int page);

  bool isDrag = false;
  float lastPos = 0.0f;
  /// Rate of the glide, per second.
  float smooting = 10.0f;
};
