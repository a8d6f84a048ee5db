#include "game/play/woman.h"

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/tween/tween_manager.h"

using engine::Vec3;

void Woman::OnInit() { Move(); }

void Woman::Move() {
  if (posList.size() < 2) {
    engine::LogWarning("woman", "a walking path needs at least two points; the pedestrian stands");
    return;
  }
  lastIndex = nowIndex;
  const int last = static_cast<int>(posList.size()) - 1;
  if (nowIndex >= last)
    isAddIndex = false;
  else if (nowIndex <= 0)
    isAddIndex = true;
  nowIndex += isAddIndex ? 1 : -1;

  engine::TweenManager& tweens = GetEngine().Tweens();
  engine::Node* self = &GetNode();
  const Vec3 d = posList[lastIndex] - posList[nowIndex];
  if (d.z > 0.0f) tweenThree = tweens.Rotate(self, Vec3(0.0f, 180.0f, 0.0f), 0.3f);
  if (d.z < 0.0f) tweenThree = tweens.Rotate(self, Vec3(0.0f, 0.0f, 0.0f), 0.3f);
  if (d.x < 0.0f) tweenThree = tweens.Rotate(self, Vec3(0.0f, 90.0f, 0.0f), 0.3f);
  if (d.x > 0.0f) tweenThree = tweens.Rotate(self, Vec3(0.0f, -90.0f, 0.0f), 0.3f);

  // A car stands on the next point: she turns to it and waits where she is. The body's step
  // would carry her one unit ahead, into the car.
  if (IsCovered(nowIndex)) {
    CallOffStep();
    return;
  }
  engine::Node* body = GetNode().ChildCount() > 0 ? GetNode().GetChild(0) : nullptr;
  if (body) tweenOne = tweens.LocalMove(body, Vec3(0.0f, 0.0f, 1.0f), 0.5f);
  // The body steps one unit ahead first; the node catches up while the body returns.
  tweenTwo = tweens.Move(self, posList[nowIndex], 0.5f).SetDelay(0.5f).OnStart([this] {
    if (GetNode().ChildCount() > 0) GetEngine().Tweens().LocalMove(GetNode().GetChild(0), Vec3(0.0f), 0.5f);
  });
}

void Woman::CallOffStep() {
  tweenOne.Kill();
  tweenTwo.Kill();
  nowIndex = lastIndex;
  // What of the step has been taken is taken back, so she stands short of the car: the body to
  // its place, and the node to the point she left when its move had begun.
  engine::TweenManager& tweens = GetEngine().Tweens();
  if (engine::Node* body = GetNode().ChildCount() > 0 ? GetNode().GetChild(0) : nullptr;
      body && body->GetTransform().LocalPosition() != Vec3(0.0f))
    tweenOne = tweens.LocalMove(body, Vec3(0.0f), kStepBackSeconds);
  if (GetTransform().Position() != posList[static_cast<size_t>(lastIndex)])
    tweenTwo = tweens.Move(&GetNode(), posList[static_cast<size_t>(lastIndex)], kStepBackSeconds);
}

void Woman::Update() {
  if (posList.empty()) return;
  if (canMove) moveTime += GetEngine().GetTime().deltaTime;
  if (moveTime > 1.0f) {
    moveTime = 0.0f;
    Move();
  }
  ray = engine::Ray{posList[nowIndex] + Vec3(0.0f, 3.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f)};
  const auto hit = GetEngine().Physics().Raycast(ray);
  if (hit && hit->collider->GetNode().CompareTag("Car")) {
    // A car stands on the next cell: cancel the step and retry from this cell.
    canMove = false;
    if (nowIndex != lastIndex) CallOffStep();
  } else {
    canMove = true;
  }
}
