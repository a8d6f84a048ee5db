#pragma once
// A car of the lot: its record and its life in play. One class, split by topic:
//   car.cpp           the record: creation, the body model of the chosen skin
//   car_moving.cpp    press, drag and release; the move step; the distance rays; the revive
//   car_contacts.cpp  contacts with cars and props: the knock-back and the reactions
//   car_road.cpp      the wait for the road and the road countdown
//
// What a car does that others care about (a crash, a free side, a flick counted, the road, the
// exit) it tells through LevelEvents; it never names a page or the hint search.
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
#include "engine/core/object.h"
#include "engine/physics/physics_world.h"
#include "engine/routine/routine.h"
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
  /// The body colour the level builder chose for this car: an index into GameManager::carColors,
  /// different from every touching car's. The skin model wears it (InitCarColor); -1 until
  /// chosen, and the model then draws a colour itself.
  std::int32_t colorIndex = -1;
  /// A move (slide or knock-back) is under way.
  bool canMove = false;
  /// The car pressed last; null when none (or it was destroyed).
  static engine::Ref<Car> nowSelectCar;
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
  /// The slide under way began with a flick not counted yet: it counts as one of the level's
  /// moves (LoadScene::moves) once the car rests half a cell or more from flickFrom, or reaches
  /// the road. A flick into a blocker that knocks the car straight back is no move.
  bool isFlick = false;
  /// Where the car stood when the flick started its slide.
  engine::Vec3 flickFrom{0.0f};

  /// Finds animationSelf and takes carState from the node's yaw (Z when yaw mod 180 is not 0).
  void Awake() override;

  /// Puts the model of the chosen skin, "Car/<NowCar + 1>/<carLenth>x2", into the body holder
  /// (replacing the model there) and records the car's position as oldPos.
  void UpdateCar();

  /// The axis a yaw in degrees gives a car: Z when the yaw modulo 180 is not 0, else X.
  static CarState StateFromYaw(float yawDegrees);

  // Moving (car_moving.cpp).
  /// A press on the car's collider: remembered while the lot takes input and the car rests.
  void OnMouseDown() override;
  /// The first frame the pointer is more than a pixel from the press decides the slide's way.
  void OnMouseDrag() override;
  /// The release: the distance rays, and the drift sound when the release points a free way.
  void OnMouseUp() override;
  /// The move step, then the road countdown.
  void Update() override;
  /// Starts a move to target: setSpeed 0 moves at secondMove units per second; any other value
  /// is the progress rate per second (knock-backs use 7.5).
  void SetNewMove(engine::Vec3 target, float setSpeed);
  /// Recasts the four distance rays and the free distances; a free side is reported
  /// (LevelEvents::freeSideFound, which the hint search takes as its tipCar).
  void GetDistance();
  void GetMoveDistanceUpOrRight();
  void GetMoveDistanceDownOrLeft();
  /// The first car among hits (report order) when it lies across this car and is still in the
  /// lot; null otherwise.
  Car* GetCarFromArray(const std::vector<engine::RaycastHit>& hits) const;
  /// After a revive: the body upright at its place, reactions on, and back to oldPos unless the
  /// car is on the road.
  void ReSetCar();

  // Contacts (car_contacts.cpp).
  /// Every physics step while a car or prop touches this car's trigger: the knock-back, and
  /// the reactions of both cars when this one was moving.
  void OnTriggerStay(engine::Collider& other) override;
  /// The car run into: it tilts away from direction (which points at the car that ran into it)
  /// and shows an unhappy face.
  void BeHit(engine::Vec3 direction);
  /// The car that ran into something: crash sound, particles at that end, the shake.
  void HitOther(engine::Vec3 direction);

  // The road (car_road.cpp).
  /// The waiting check, started on the road segment the car entered: a car still waiting after
  /// 0.05 s honks, shows an unhappy face and shakes.
  engine::Routine CheckIfInRoad();

 private:
  /// The count of a flick whose slide has ended (see isFlick).
  void CountFlick();
  /// The road countdown of the per-frame call.
  void UpdateRoadProgress();
};
