#pragma once
// The shop's two-page scroll: the car page (normalized position 0) and the theme page (1) side
// by side in one horizontal scroll view. A drag turns to the page in its direction, however
// short; a drag that ends where it began turns to the theme page. Between drags the view glides
// to its page, closing the distance at smooting per second (an exponential approach).
//
// Sits on the shop's child "Scroll View" beside its ScrollRect. The shop page sets shopPage and
// dotToggles (two toggles: child 0 the car page's dot, child 1 the theme page's).

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace engine {
class Node;
namespace ui {
class ScrollRect;
}
}  // namespace engine

class ShopPage;

class ScrollViewTool : public engine::Component {
 public:
  /// The page the view glides to: 0 the car page, 1 the theme page. The code panel reads it.
  float targetPos = 0.0f;
  /// The horizontal scroll view on this node.
  engine::ui::ScrollRect* scrollRect = nullptr;
  /// The two page dots.
  engine::Node* dotToggles = nullptr;
  /// The shop this scroll belongs to.
  ShopPage* shopPage = nullptr;

  /// Finds the scroll view and listens to its drags.
  void Awake() override;
  /// The glide towards targetPos while no drag is on.
  void Update() override;

  /// Puts the view on the car page at once, with its title, coin box, buttons and dot.
  void ReSetScroll();
  /// What a drag's start and end do (the scroll view's own drag events call these).
  void OnBeginDrag();
  void OnEndDrag();

 private:
  /// Title, coin box, buy buttons and dots for page 0 (cars) or 1 (themes).
  void ShowPage(int page);

  bool isDrag = false;
  float lastPos = 0.0f;
  /// Rate of the glide, per second.
  float smooting = 10.0f;
};
