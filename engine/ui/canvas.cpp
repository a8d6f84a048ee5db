/*
 * Fits the canvas node to the screen, lays out the nodes below it and finds which graphic lies
 * under a point. Pointer input passes through a fresh layout, then a check for canvases drawn
 * above, and then to the router. The screen size stored by the last layout is what the size and
 * scale queries work from, so they change only when a layout runs with a new size.
 */
#include "engine/ui/canvas.h"

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/canvas_walk.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

Vec2 Canvas::ScreenSize() const { return screen_; }

float Canvas::ScaleFor(Vec2 screen) const {
  // The scaler is looked up on each call, so adding or disabling one counts from the next call.
  // Without one, a unit is a pixel.
  const CanvasScaler* scaler = GetNode().GetComponent<CanvasScaler>();
  return scaler && scaler->Enabled() ? scaler->ScaleFactorFor(screen) : 1.0f;
}

float Canvas::ScaleFactor() const { return ScaleFor(ScreenSize()); }

Vec2 Canvas::Size() const {
  const Vec2 screen = ScreenSize();
  return screen / ScaleFor(screen);
}

void Canvas::UpdateLayout(Vec2 screenSize) {
  screen_ = screenSize;
  Node& node = GetNode();
  if (!node.GetComponent<RectTransform>()) node.AddComponent<RectTransform>();
  const float scale = ScaleFor(screenSize);
  Transform& t = node.GetTransform();
  // The node sits at the middle of the screen: (540, 960) for 1080 x 1920.
  const Vec3 centre(screenSize * 0.5f, 0.0f);
  if (t.LocalPosition() != centre) t.SetLocalPosition(centre);
  if (t.LocalScale() != Vec3(scale)) t.SetLocalScale(Vec3(scale));
  if (t.LocalRotation() != Quat(1.0f, 0.0f, 0.0f, 0.0f)) t.SetLocalRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
  RectTransform::LayoutChildren(node);
}

void Canvas::UpdateLayout() {
  // With an engine the platform knows the screen; a scene on its own keeps the last size.
  UpdateLayout(GetNode().GetScene().HasEngine() ? GetEngine().GetPlatform().ScreenSize() : screen_);
}

Graphic* Canvas::Raycast(Vec2 screenPoint) const {
  Graphic* top = nullptr;
  WalkCanvas(GetNode(), WalkState{}, [&](const Node& node, const WalkState& state) {
    // Group flags and clip hold for the whole node, so one test here spares its components.
    if (!state.group.blocksRaycasts || !state.clip.Contains(screenPoint)) return;
    for (const auto& c : node.Components()) {
      auto* graphic = dynamic_cast<Graphic*>(c.get());
      if (!graphic || !graphic->raycastTarget || !graphic->IsActiveAndEnabled()) continue;
      const RectTransform* rt = graphic->Rect();
      // Later in drawing order is on top, so the last hit wins.
      if (rt && rt->ContainsScreenPoint(screenPoint)) top = graphic;
    }
  });
  return top;
}

bool Canvas::DispatchPointer(const Input& input) {
  UpdateLayout();
  const PointerState& pointer = input.Pointer();
  // Cover is tested only on the frame of a press; other frames reach the router as not covered.
  return router_.Dispatch(input, pointer.pressed && CoveredAt(pointer.position));
}

bool Canvas::CoveredAt(Vec2 screenPoint) const {
  // The engine asks canvases in the order they were enabled; drawing order decides here.
  bool above = false;
  for (const Node* root : GetNode().GetScene().Roots()) {
    if (root == &GetNode()) {
      above = true;
      continue;
    }
    const Canvas* other = root->GetComponent<Canvas>();
    if (!other || !other->IsActiveAndEnabled()) continue;
    // At equal sortingOrder the later root is drawn above, which matches the stable sort in
    // CanvasRenderer::Canvases.
    const bool drawnAbove = other->sortingOrder > sortingOrder || (other->sortingOrder == sortingOrder && above);
    if (drawnAbove && other->Raycast(screenPoint)) return true;
  }
  return false;
}

bool Canvas::IsPointerOver(Vec2 screenPoint) const { return Raycast(screenPoint) != nullptr; }

void Canvas::Awake() {
  if (GetNode().Parent()) LogWarning("ui", "canvas '" + GetNode().Name() + "' is not on a scene root; it is placed as one");
  // Sized from the start, so Awake and Start code of the widgets below read real rects.
  UpdateLayout();
}

void Canvas::OnEnable() {
  // Without an engine nothing is registered, and registered_ stays false so that OnDisable doesn't
  // ask for the engine either.
  if (!GetNode().GetScene().HasEngine()) return;
  GetEngine().AddPointerLayer(this);
  registered_ = true;
}

void Canvas::OnDisable() {
  router_.Cancel();
  if (registered_) GetEngine().RemovePointerLayer(this);
  registered_ = false;
}

// Only the topmost ancestor is asked, so a canvas further down the tree isn't found.
Canvas* Canvas::Of(const Node& node) {
  const Node* root = &node;
  while (root->Parent()) root = root->Parent();
  return root->GetComponent<Canvas>();
}

}  // namespace engine::ui
