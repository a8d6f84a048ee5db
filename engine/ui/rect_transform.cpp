#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/scene/node.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

void RectTransform::SetAnchorMin(Vec2 v) {
  SyncFromTransform();
  anchorMin_ = v;
  Relayout();
}

void RectTransform::SetAnchorMax(Vec2 v) {
  SyncFromTransform();
  anchorMax_ = v;
  Relayout();
}

void RectTransform::SetPivot(Vec2 v) {
  SyncFromTransform();
  pivot_ = v;
  Relayout();
}

Vec2 RectTransform::AnchoredPosition() const {
  SyncFromTransform();
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
  SyncFromTransform();
  anchoredPosition_ = v;
  Place(ParentRect());
}

void RectTransform::SetSizeDelta(Vec2 v) {
  SyncFromTransform();
  sizeDelta_ = v;
  Relayout();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  if (axis < 0 || axis > 1) return;
  const UiRect parent = ParentRect();
  Vec2 delta = sizeDelta_;
  delta[axis] = size - parent.size[axis] * (anchorMax_[axis] - anchorMin_[axis]);
  SetSizeDelta(delta);
}

UiRect RectTransform::Rect() const { return RectIn(CanvasRoot() ? UiRect{} : ParentRect()); }

UiRect RectTransform::RectIn(const UiRect& parentRect) const {
  const Canvas* canvas = CanvasRoot();
  Vec2 size = canvas ? canvas->Size() : parentRect.size * (anchorMax_ - anchorMin_) + sizeDelta_;
  // A rect turned inside out by its size delta has no area; it is not a negative box.
  size = glm::max(size, Vec2(0.0f));
  return {-pivot_ * size, size};
}

const Canvas* RectTransform::CanvasRoot() const {
  return GetNode().Parent() ? nullptr : GetNode().GetComponent<Canvas>();
}

std::array<Vec3, 4> RectTransform::WorldCorners() const {
  const UiRect r = Rect();
  const Transform& t = GetNode().GetTransform();
  return {t.TransformPoint(Vec3(r.min.x, r.min.y, 0.0f)), t.TransformPoint(Vec3(r.min.x, r.Max().y, 0.0f)),
          t.TransformPoint(Vec3(r.Max().x, r.Max().y, 0.0f)), t.TransformPoint(Vec3(r.Max().x, r.min.y, 0.0f))};
}

UiRect RectTransform::ScreenBounds() const {
  const auto c = WorldCorners();
  Vec2 lo(c[0]), hi(c[0]);
  for (const Vec3& p : c) {
    lo = glm::min(lo, Vec2(p));
    hi = glm::max(hi, Vec2(p));
  }
  return {lo, hi - lo};
}

std::optional<Vec2> RectTransform::ScreenToLocal(Vec2 screen) const {
  // The UI lies in planes facing the screen: invert the x/y part of the world matrix.
  const Mat4& m = GetNode().GetTransform().LocalToWorld();
  const float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
  const float det = a * d - b * c;
  if (std::fabs(det) < 1e-12f) return std::nullopt;
  const Vec2 p = screen - Vec2(m[3][0], m[3][1]);
  return Vec2((d * p.x - b * p.y) / det, (a * p.y - c * p.x) / det);
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  const std::optional<Vec2> local = ScreenToLocal(screen);
  return local && Rect().Contains(*local);
}

void RectTransform::Layout(const UiRect& parentRect) {
  Place(parentRect);
  // Each rect is worked out once from its parent's, on the way down, not again from the root.
  LayoutChildren(GetNode(), RectIn(parentRect));
}

void RectTransform::LayoutChildren(Node& node) { LayoutChildren(node, RectOf(node)); }

void RectTransform::LayoutChildren(Node& node, const UiRect& rect) {
  for (const auto& child : node.Children()) {
    if (RectTransform* rt = child->GetComponent<RectTransform>())
      rt->Layout(rect);
    else
      LayoutChildren(*child, UiRect{});
  }
}

UiRect RectTransform::RectOf(const Node& node) {
  const RectTransform* rt = node.GetComponent<RectTransform>();
  return rt ? rt->Rect() : UiRect{};
}

void RectTransform::Place(const UiRect& parentRect) {
  Node& node = GetNode();
  // A canvas places its own root.
  if (!node.Parent() && node.GetComponent<Canvas>()) return;
  SyncFromTransform(parentRect);
  Transform& t = node.GetTransform();
  const Vec3 local = t.LocalPosition();
  const Vec2 p = AnchorReference(parentRect) + anchoredPosition_;
  if (Vec2(local) != p) t.SetLocalPosition(Vec3(p, local.z));
  written_ = p;
  placed_ = true;
}

void RectTransform::SyncFromTransform() const {
  // Never placed: no node yet (templates read a fresh component's defaults), nothing to take in.
  if (placed_) SyncFromTransform(ParentRect());
}

void RectTransform::SyncFromTransform(const UiRect& parentRect) const {
  if (!placed_) return;
  const Vec2 local(GetNode().GetTransform().LocalPosition());
  if (local == written_) return;
  // Measured from the current parent's anchors, so a move to another parent that kept the world
  // position keeps it here too.
  anchoredPosition_ = local - AnchorReference(parentRect);
  written_ = local;
}

void RectTransform::Relayout() {
  Place(ParentRect());
  LayoutChildren(GetNode());
}

Vec2 RectTransform::AnchorReference(const UiRect& parentRect) const {
  const Vec2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  return parentRect.min + parentRect.size * anchor;
}

UiRect RectTransform::ParentRect() const {
  const Node* parent = GetNode().Parent();
  return parent ? RectOf(*parent) : UiRect{};
}

}  // namespace engine::ui
