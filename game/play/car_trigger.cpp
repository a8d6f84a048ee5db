/*
 * Turns overlaps with road segments into steering tweens and, at the segment flagged isOver, into
 * a delayed exit routine. OnTriggerEnter drops an overlap unless the parent's Car has moveInRoad
 * set, which RoadManager::SetCar does before it enables this component. The routine looks the car
 * up again after its wait and raises carReachedExit before carPassed.
 */
#include "game/play/car_trigger.h"

#include "engine/physics/collider.h"
#include "engine/render/particle_burst.h"
#include "engine/routine/routine_manager.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/tween/tween_manager.h"
#include "game/audio/audio_manager.h"
#include "game/play/car.h"
#include "game/play/level_events.h"
#include "game/play/road.h"

Car* CarTrigger::OwnCar() const {
  engine::Node* parent = GetNode().Parent();
  return parent ? parent->GetComponent<Car>() : nullptr;
}

void CarTrigger::OnTriggerEnter(engine::Collider& other) {
  Car* car = OwnCar();
  if (!car || !other.GetNode().CompareTag("Road") || !car->moveInRoad) return;
  const Road* road = other.GetNode().GetComponent<Road>();
  if (!road) return;
  if (road->isOver) engine::StartRoutine(*this, CarWin(other));
  GetEngine().Tweens().Rotate(&car->GetNode(), road->eulerAngles, 0.3f);
}

engine::Routine CarTrigger::CarWin(engine::Collider& other) {
  // The routine resumes half a second after this call, so it holds a Ref to the node instead of
  // the collider reference; if the segment is gone by then, only the burst is skipped.
  const engine::Ref<engine::Node> exit(&other.GetNode());
  return engine::Routine()
      .Then([] {
        LevelEvents::Get().boardChanged.Invoke();
        AudioManager::Get().PlaySourceEffect(SoundType::CarOver);
      })
      .WaitSeconds(0.5f)
      .Then([this, exit] {
        Car* car = OwnCar();
        if (!car) return;
        if (engine::Node* segment = exit.Get())
          if (auto* burst = segment->GetComponentInChildren<engine::ParticleBurst>()) burst->Play();
        LevelEvents& events = LevelEvents::Get();
        events.carReachedExit.Invoke(*car);
        // Entering the exit twice must not count the car twice, nor win the level twice.
        if (car->isPass) return;
        // Set before carPassed is raised, so listeners already see the car as counted.
        car->isPass = true;
        events.carPassed.Invoke(*car);
      });
}
