#pragma once
// A car of the lot: its record, and the loading of the body model of the chosen skin.
//
// The car's node (made from the template "Car/<length>x2") is tagged "Car" and carries this
// component, a box collider and a rigid body. Child 0 is the body holder: the skin model goes
// inside it, hits animate it, and its own box collider is enabled only on the road. Children 1
// and 2 each carry a particle burst; another child carries the exit trigger; an animation player
// somewhere below holds the clip "YSelf".
//
// Up-or-right means +z for a Z car and +x for an X car; down-or-left the opposite.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/component.h"
#include "engine/tween/tween_handle.h"

namespace engine {
class AnimationClipPlayer;
}

/// The axis a car's long side lies along.
enum class CarState : std::int32_t {
  X = 0,  ///< along world x
  Z = 1,  ///< along world z
};

class Car : public engine::Component {
 public:
  /// The first animation player among the children, found in Awake; holds "YSelf".
  engine::AnimationClipPlayer* animationSelf = nullptr;
  /// Screen position of the pointer at the press (pixels; z unused).
  engine::Vec3 downPos{0.0f};
  /// The car's rest position: taken at the press, after every completed move while
  /// ifPlayAnimation holds, and after the body model is loaded.
  engine::Vec3 oldPos{0.0f};
  /// A press is pending that has not started a slide yet.
  bool isDrag = false;
  /// Progress per second of the current move (1 = the whole move in one second).
  float speed = 1.0f;
  /// Start and end of the current move, world units.
  engine::Vec3 startPos{0.0f};
  engine::Vec3 endPos{0.0f};
  /// Progress of the current move, 0..1.
  float moveTime = 0.0f;
  /// Every collider the four distance rays reported at the last distance computation: One and
  /// Two towards up-or-right, Three and Four towards down-or-left.
  std::vector<engine::RaycastHit> hitsOne;
  std::vector<engine::RaycastHit> hitsTwo;
  std::vector<engine::RaycastHit> hitsThree;
  std::vector<engine::RaycastHit> hitsFour;
  /// Counted out at the exit.
  bool isPass = false;
  /// Entered the road round the lot; from then on no input and no lot collisions.
  bool isInRoad = false;
  /// Length of one slide in world units, and its speed in units per second.
  float secondMove = 15.0f;
  /// The car's axis.
  CarState carState = CarState::X;
  /// The car's length in cells (2, 3 or 4).
  std::int32_t carLenth = 0;
  /// A move (slide or knock-back) is under way.
  bool canMove = false;
  /// The car pressed last; null when none (or it was destroyed).
  static Car* nowSelectCar;
  /// Seconds of road travel left.
  float roadProgress = 0.0f;
  /// Driving along the road.
  bool moveInRoad = false;
  /// The car's path along the road, world positions.
  std::vector<engine::Vec3> roadPosList;
  /// Free distance towards up-or-right, updated only when that side is blocked (world units).
  float moveDistanceUpOrRight = 0.0f;
  /// Free distance towards down-or-left.
  float moveDistanceDownOrLeft = 0.0f;
  /// Names of the objects each distance ray hit, in report order (for inspection only).
  std::vector<std::string> One;
  std::vector<std::string> Two;
  std::vector<std::string> Three;
  std::vector<std::string> Four;
  /// False from the moment the car struck a pedestrian until it is revived.
  bool ifPlayAnimation = true;
  /// The tilt of this car when another car runs into it.
  engine::TweenHandle hitTwee;

  /// Finds animationSelf and takes carState from the node's yaw (Z when yaw mod 180 is not 0).
  void Awake() override;
  void OnDestroy() override;

  /// Puts the model of the chosen skin, "Car/<NowCar + 1>/<carLenth>x2", into the body holder
  /// (replacing the model there) and records the car's position as oldPos.
  void UpdateCar();

  /// The axis a yaw in degrees gives a car: Z when the yaw modulo 180 is not 0, else X.
  static CarState StateFromYaw(float yawDegrees);
};
