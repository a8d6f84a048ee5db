// Pressing, dragging and releasing a car; the move step; the distance rays; the revive.
#include <algorithm>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "engine/core/ray.h"
#include "engine/physics/collider.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "game/audio/audio_manager.h"
#include "game/play/car.h"
#include "game/play/level_events.h"
#include "game/ui/ui_manager.h"

namespace {

// Whether the panel stack leaves the lot uncovered (the home page on top).
bool LotTakesInput() { return UIManager::Get().LotTakesInput(); }

// The pointer's movement since the press, pixels.
engine::Vec2 DragSince(const engine::Engine& engine, engine::Vec3 downPos) {
  return engine.GetInput().Pointer().position - engine::Vec2(downPos.x, downPos.y);
}

// One distance ray: every collider it passes, the car's own left out, names appended to names.
std::vector<engine::RaycastHit> CastSide(const Car& car, engine::Vec3 origin, engine::Vec3 direction,
                                         std::vector<std::string>& names) {
  std::vector<engine::RaycastHit> hits =
      car.GetEngine().Physics().RaycastAll(engine::Ray{origin, direction}, engine::kUnlimitedDistance);
  // The car's root collider holds the origins and so is never reported; a child's collider (the
  // body's, on the road) is left out here whatever its size.
  const engine::Node& self = car.GetNode();
  std::erase_if(hits, [&self](const engine::RaycastHit& hit) {
    const engine::Node& node = hit.collider->GetNode();
    return &node == &self || node.IsChildOf(self);
  });
  for (const engine::RaycastHit& hit : hits) names.push_back(hit.collider->GetNode().Name());
  return hits;
}

// One half of the distance computation: the two rays along direction, 0.7 to either side of the
// centre line. True when the side is free (each ray holds at most one hit, the road past the
// lot); otherwise distance becomes the nearest hit that is not road, less half the car's length.
bool MeasureSide(Car& car, engine::Vec3 direction, std::vector<engine::RaycastHit>& a,
                 std::vector<engine::RaycastHit>& b, std::vector<std::string>& namesA, std::vector<std::string>& namesB,
                 float& distance) {
  const engine::Vec3 side =
      car.carState == CarState::Z ? engine::Vec3(0.7f, 0.0f, 0.0f) : engine::Vec3(0.0f, 0.0f, 0.7f);
  const engine::Vec3 at = car.GetTransform().Position();
  a = CastSide(car, at + side, direction, namesA);
  b = CastSide(car, at - side, direction, namesB);
  if (a.size() <= 1 && b.size() <= 1) return true;
  std::vector<float> distances;
  for (const auto* hits : {&a, &b})
    for (const engine::RaycastHit& hit : *hits)
      if (!hit.collider->GetNode().CompareTag("Road")) distances.push_back(hit.distance);
  // Integer division on purpose: a car of length 3 keeps 1 unit, as one of length 2.
  if (!distances.empty())
    distance = *std::min_element(distances.begin(), distances.end()) - static_cast<float>(car.carLenth / 2);
  return false;
}

}  // namespace

void Car::OnMouseDown() {
  if (isInRoad || canMove || !LotTakesInput()) return;
  oldPos = GetTransform().Position();
  nowSelectCar = this;
  isDrag = true;
  const engine::Vec2 at = GetEngine().GetInput().Pointer().position;
  downPos = engine::Vec3(at.x, at.y, 0.0f);
}

void Car::OnMouseDrag() {
  const engine::Vec2 d = DragSince(GetEngine(), downPos);
  if (!(glm::length(d) > 1.0f) || !isDrag) return;
  // One press starts one slide: the way is decided here, at the first pixel past the radius.
  isDrag = false;
  engine::Vec3 offset{0.0f};
  if (carState == CarState::X)
    offset.x = d.x > 0.0f ? secondMove : -secondMove;
  else
    offset.z = d.y > 0.0f ? secondMove : -secondMove;
  isFlick = true;
  flickFrom = GetTransform().Position();
  SetNewMove(flickFrom + offset, 0.0f);
}

void Car::OnMouseUp() {
  if (!LotTakesInput()) return;
  isDrag = false;
  GetDistance();
  const engine::Vec2 d = DragSince(GetEngine(), downPos);
  const bool alongZ = carState == CarState::Z;
  if (hitsOne.size() == 1 && hitsTwo.size() == 1) {
    if ((alongZ && d.y > 0.0f) || (!alongZ && d.x > 0.0f)) AudioManager::Get().PlaySourceEffect(SoundType::CarDrift);
    return;
  }
  if (hitsThree.size() == 1 && hitsFour.size() == 1)
    if ((alongZ && d.y < 0.0f) || (!alongZ && d.x < 0.0f)) AudioManager::Get().PlaySourceEffect(SoundType::CarDrift);
}

void Car::Update() {
  if (canMove) {
    moveTime += GetEngine().GetTime().deltaTime * speed;
    // Start plus a share of the way, not a blend of both ends: a coordinate the move does not
    // change stays exactly as it was. The knock-back reads the sign of the motion since the last
    // rest, and a trace of rounding across the slide would push the car sideways instead.
    GetTransform().SetPosition(startPos + (endPos - startPos) * std::min(moveTime, 1.0f));
    if (moveTime >= 1.0f) {
      canMove = false;
      if (ifPlayAnimation) oldPos = GetTransform().Position();
    }
  }
  // A knock-back restarts the move within the same contact call, so the car is seen at rest only
  // once the slide has ended: against a blocker, on the road, or stopped by the pedestrian.
  if (isFlick && !canMove) CountFlick();
  UpdateRoadProgress();
}

void Car::CountFlick() {
  isFlick = false;
  if (isInRoad || glm::distance(GetTransform().Position(), flickFrom) >= 0.5f)
    LevelEvents::Get().carMoved.Invoke(*this);
}

void Car::SetNewMove(engine::Vec3 target, float setSpeed) {
  canMove = true;
  moveTime = 0.0f;
  startPos = GetTransform().Position();
  endPos = target;
  const float distance = glm::distance(startPos, target);
  // A slide always has length; the guard only keeps a zero-length one from dividing by zero.
  speed = setSpeed != 0.0f ? setSpeed : distance > 0.0f ? secondMove / distance : 1.0f;
}

void Car::GetDistance() {
  One.clear();
  Two.clear();
  Three.clear();
  Four.clear();
  GetMoveDistanceUpOrRight();
  GetMoveDistanceDownOrLeft();
}

void Car::GetMoveDistanceUpOrRight() {
  const engine::Vec3 u = carState == CarState::Z ? engine::Vec3(0.0f, 0.0f, 1.0f) : engine::Vec3(1.0f, 0.0f, 0.0f);
  if (!MeasureSide(*this, u, hitsOne, hitsTwo, One, Two, moveDistanceUpOrRight)) return;
  LevelEvents::Get().freeSideFound.Invoke(*this, true);
}

void Car::GetMoveDistanceDownOrLeft() {
  const engine::Vec3 u = carState == CarState::Z ? engine::Vec3(0.0f, 0.0f, -1.0f) : engine::Vec3(-1.0f, 0.0f, 0.0f);
  if (!MeasureSide(*this, u, hitsThree, hitsFour, Three, Four, moveDistanceDownOrLeft)) return;
  LevelEvents::Get().freeSideFound.Invoke(*this, false);
}

Car* Car::GetCarFromArray(const std::vector<engine::RaycastHit>& hits) const {
  for (const engine::RaycastHit& hit : hits) {
    Car* car = hit.collider->GetNode().GetComponent<Car>();
    if (!car) continue;
    // Only the first car reported counts; a parallel one never blocks across the lane.
    if (car->isInRoad || car->carState == carState) return nullptr;
    return car;
  }
  return nullptr;
}

void Car::ReSetCar() {
  if (engine::Node* body = GetNode().GetChild(0)) {
    body->GetTransform().SetLocalPosition(engine::Vec3(0.0f));
    body->GetTransform().SetLocalEulerAngles(engine::Vec3(0.0f));
  }
  ifPlayAnimation = true;
  isFlick = false;
  if (!isInRoad) GetTransform().SetPosition(oldPos);
}
