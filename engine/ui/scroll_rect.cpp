/*
 * Moves a content rect inside a viewport rect in answer to drags, then lets it coast, spring back
 * or stop. Bounds brings both rects into the viewport's space, and the rest works on the content
 * box's lower-left corner there. Drag events place the content from where the drag began;
 * LateUpdate then either measures the speed of a held content or moves a released one. MoveContent
 * writes each result as an anchored position, and velocity_ carries the finger's speed over into
 * the coasting.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {

// How far the content follows a finger that pulls it beyond an end by `over`: less and less,
// never more than a viewport's length.
float Rubber(float over, float viewSize) {
  if (viewSize <= 0.0f) return 0.0f;
  // With over = 100 and viewSize = 200 the inner term is 0.275, so the content follows (1 - 1 /
  // 1.275) * 200, about 43 units. The sign of over is kept.
  return (1.0f - 1.0f / (std::fabs(over) * 0.55f / viewSize + 1.0f)) * viewSize * (over < 0.0f ? -1.0f : 1.0f);
}

// A critically damped spring from current to target taking about smoothTime seconds.
float Spring(float current, float target, float& velocity, float smoothTime, float dt) {
  // A smoothTime of 0 would divide by zero in omega.
  smoothTime = std::max(1e-4f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  // Stands in for exp(-x): 1 / 2.715 = 0.368 at x = 1. It stays between 0 and 1 however long the
  // frame, so the spring cannot blow up.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float push = (velocity + omega * change) * dt;
  velocity = (velocity - omega * push) * decay;
  float out = target + (change + push) * decay;
  // True when the step carried past the target: from 0 towards 10, an out of 10.5 becomes 10 with
  // no speed left.
  if ((target > current) == (out > target)) {
    out = target;
    velocity = 0.0f;
  }
  return out;
}

}  // namespace

// Resolves both rects together and keeps them until a path changes, so content and viewport may be
// reassigned at any time.
RectTransform* ScrollRect::Content() const {
  // Looked up again while missing: code may add them after the scroll view.
  if (!content_ || !viewport_ || resolvedContent_ != content || resolvedViewport_ != viewport) {
    resolvedContent_ = content;
    resolvedViewport_ = viewport;
    const Node* c = content.empty() ? nullptr : GetNode().Find(content);
    const Node* v = viewport.empty() ? &GetNode() : GetNode().Find(viewport);
    content_ = c ? c->GetComponent<RectTransform>() : nullptr;
    viewport_ = v ? v->GetComponent<RectTransform>() : nullptr;
    const std::string paths = content + "|" + viewport;
    // The lookup repeats on each call while a rect is missing; remembering the pair of paths keeps
    // that from flooding the log.
    if ((!content_ || !viewport_) && warned_ != paths) {
      warned_ = paths;
      LogWarning("ui", "scroll view '" + GetNode().Name() + "': no content rect at '" + content +
                           "' or no viewport rect at '" + viewport + "'");
    }
  }
  return content_.Get();
}

RectTransform* ScrollRect::Viewport() const {
  // Refreshes both references; the returned content is not needed here.
  Content();
  return viewport_.Get();
}

std::string ScrollRect::MovementTypeName() const {
  switch (movementType) {
    case MovementType::Unrestricted:
      return "Unrestricted";
    case MovementType::Clamped:
      return "Clamped";
    default:
      return "Elastic";
  }
}

void ScrollRect::SetMovementTypeName(std::string name) {
  if (name == "Unrestricted")
    movementType = MovementType::Unrestricted;
  else if (name == "Elastic")
    movementType = MovementType::Elastic;
  else if (name == "Clamped")
    movementType = MovementType::Clamped;
  else
    LogWarning("ui", "unknown scroll movement type '" + name + "'");
}

// On false the outputs may be unset or half filled, so callers must not use them. A rotated
// content counts with the box around its corners.
bool ScrollRect::Bounds(UiRect& contentBox, UiRect& view) const {
  const RectTransform* c = Content();
  const RectTransform* v = Viewport();
  if (!c || !v) return false;
  view = v->Rect();
  Vec2 lo(1e30f), hi(-1e30f);
  for (const Vec3& corner : c->WorldCorners()) {
    const auto local = v->ScreenToLocal(Vec2(corner));
    if (!local) return false;
    lo = glm::min(lo, *local);
    hi = glm::max(hi, *local);
  }
  contentBox = {lo, hi - lo};
  return true;
}

float ScrollRect::NormalizedPosition(int axis) const {
  UiRect box, view;
  if (!Bounds(box, view)) return 0.0f;
  const float hidden = box.size[axis] - view.size[axis];
  // Content that fits has no range to divide by, so the reading is just one end or the other.
  if (hidden <= 1e-4f) return view.min[axis] > box.min[axis] ? 1.0f : 0.0f;
  // A 500-unit content in a 200-unit viewport hides 300; with its corner 150 below the viewport's,
  // this reads 0.5.
  return (view.min[axis] - box.min[axis]) / hidden;
}

void ScrollRect::SetNormalizedPosition(int axis, float value) {
  UiRect box, view;
  if (!Bounds(box, view)) return;
  const float hidden = box.size[axis] - view.size[axis];
  if (hidden <= 1e-4f) return;
  Vec2 delta(0.0f);
  // The reading above solved for the corner. Value is not clamped, so one outside 0..1 puts the
  // content past an end.
  delta[axis] = view.min[axis] - value * hidden - box.min[axis];
  MoveContent(delta);
}

Vec2 ScrollRect::Overshoot(Vec2 min, const UiRect& box, const UiRect& view) const {
  Vec2 out(0.0f);
  if (movementType == MovementType::Unrestricted) return out;
  for (int a = 0; a < 2; ++a) {
    if (!Axis(a)) continue;
    // Content smaller than the viewport rests at the viewport's lower-left edge.
    const float hi = view.min[a];
    // The corner may lie between lo and hi: for a viewport from 0 to 200 and a content of 500,
    // between -300 and 0, so a min of 40 returns -40. The std::min keeps lo <= hi, which
    // std::clamp requires.
    const float lo = std::min(hi, view.Max()[a] - box.size[a]);
    out[a] = std::clamp(min[a], lo, hi) - min[a];
  }
  return out;
}

void ScrollRect::MoveContent(Vec2 delta) {
  RectTransform* c = Content();
  const RectTransform* v = Viewport();
  if (!c || !v || delta == Vec2(0.0f)) return;
  // The zero w drops the translation: delta is a direction, not a point. It goes through world
  // space into the content parent's space, where anchored positions are measured.
  const Vec3 world = Vec3(v->GetNode().GetTransform().LocalToWorld() * Vec4(delta, 0.0f, 0.0f));
  const Node* parent = c->GetNode().Parent();
  const Vec3 local = parent ? Vec3(parent->GetTransform().WorldToLocal() * Vec4(world, 0.0f)) : world;
  c->SetAnchoredPosition(c->AnchoredPosition() + Vec2(local));
}

void ScrollRect::OnBeginDrag(const PointerEvent& event) {
  UiRect box, view;
  const RectTransform* v = Viewport();
  // Without usable rects dragging_ stays false, and the drag's later events are ignored.
  if (!v || !Bounds(box, view)) return;
  // Measured from where the press went down, so the content keeps to the finger although the
  // drag only starts once the finger has moved past the threshold.
  const auto local = v->ScreenToLocal(event.pressPosition);
  if (!local) return;
  pointerStart_ = *local;
  contentStart_ = box.min;
  velocity_ = Vec2(0.0f);
  dragging_ = true;
  onBeginDrag.Invoke();
}

void ScrollRect::OnDrag(const PointerEvent& event) {
  if (!dragging_) return;
  UiRect box, view;
  const RectTransform* v = Viewport();
  if (!v || !Bounds(box, view)) return;
  const auto local = v->ScreenToLocal(event.position);
  if (!local) return;
  Vec2 delta = *local - pointerStart_;
  if (!horizontal) delta.x = 0.0f;
  if (!vertical) delta.y = 0.0f;
  // Worked out from the drag's start rather than the last event, so the damping below never builds
  // up on itself.
  Vec2 target = contentStart_ + delta;
  const Vec2 over = Overshoot(target, box, view);
  for (int a = 0; a < 2; ++a) {
    if (over[a] == 0.0f) continue;
    // over points back to the end. Adding it alone lands on the end; taking off its damped part
    // leaves some stretch: 100 past the end of a 200-unit viewport, the content rests about 43
    // past it.
    if (movementType == MovementType::Elastic)
      target[a] += over[a] - Rubber(over[a], view.size[a]);
    else if (movementType == MovementType::Clamped)
      target[a] += over[a];
  }
  MoveContent(target - box.min);
}

void ScrollRect::OnEndDrag(const PointerEvent&) {
  if (!dragging_) return;
  dragging_ = false;
  onEndDrag.Invoke();
}

void ScrollRect::LateUpdate() {
  const float dt = GetEngine().GetTime().deltaTime;
  UiRect box, view;
  // A frame without time has no speed to measure, and dt is a divisor below.
  if (dt <= 0.0f || !Bounds(box, view)) return;
  const Vec2 min = box.min;
  if (!dragging_) {
    const Vec2 over = Overshoot(min, box, view);
    Vec2 pos = min;
    for (int a = 0; a < 2; ++a) {
      if (!Axis(a)) {
        velocity_[a] = 0.0f;
        continue;
      }
      // The spring takes over velocity_, so a flick runs past the end before it turns back.
      if (movementType == MovementType::Elastic && over[a] != 0.0f) {
        pos[a] = Spring(min[a], min[a] + over[a], velocity_[a], elasticity, dt);
      } else if (inertia) {
        // Raising the rate to dt makes the slowdown independent of the frame rate: at 0.135, a
        // speed of 1000 is about 367 after half a second.
        velocity_[a] *= std::pow(decelerationRate, dt);
        if (std::fabs(velocity_[a]) < 1.0f) velocity_[a] = 0.0f;
        pos[a] += velocity_[a] * dt;
      } else {
        velocity_[a] = 0.0f;
      }
    }
    if (movementType == MovementType::Clamped) {
      // Checked after the move, so a flick that would cross an end stops exactly on it in the same
      // frame.
      const Vec2 back = Overshoot(pos, box, view);
      for (int a = 0; a < 2; ++a)
        if (back[a] != 0.0f) velocity_[a] = 0.0f;
      pos += back;
    }
    MoveContent(pos - min);
  } else if (inertia && hasLast_) {
    // The finger's speed, smoothed over a few frames, becomes the flick's.
    const Vec2 measured = (min - lastMin_) / dt;
    // At 60 frames per second each frame takes in about a sixth of the difference; the cap keeps a
    // long frame from overshooting the measured speed.
    velocity_ += (measured - velocity_) * std::min(1.0f, dt * 10.0f);
  }
  // Measured again because the content may just have moved; this corner is the next frame's
  // starting point for the speed.
  UiRect after;
  if (Bounds(after, view)) {
    lastMin_ = after.min;
    hasLast_ = true;
  }
  const Vec2 normalized(NormalizedPosition(0), NormalizedPosition(1));
  // Compared once per frame, so moves by drag, spring or code are all reported here. The value is
  // stored before the handlers run.
  if (normalized != lastNormalized_) {
    lastNormalized_ = normalized;
    onValueChanged.Invoke(normalized);
  }
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  // Forgets the last corner, so a move made while disabled is not taken for finger speed.
  hasLast_ = false;
  velocity_ = Vec2(0.0f);
}

}  // namespace engine::ui
