// The wait for the road and the road countdown.
#include "engine/render/animation_clip_player.h"
#include "engine/runtime/engine.h"
#include "game/audio/audio_manager.h"
#include "game/play/car.h"
#include "game/play/level_events.h"

engine::Routine Car::CheckIfInRoad() {
  // The routine belongs to the road segment, so the car may be gone by the time it resumes.
  const engine::Ref<Car> self(this);
  return engine::Routine().WaitSeconds(0.05f).Then([self] {
    Car* car = self.Get();
    if (!car || car->moveInRoad) return;
    AudioManager::Get().PlaySourceEffect(SoundType::CarHorn);
    LevelEvents::Get().carWaiting.Invoke(*car);
    if (car->animationSelf) car->animationSelf->Play("YSelf");
  });
}

void Car::UpdateRoadProgress() {
  if (isInRoad && moveInRoad && !isPass)
    roadProgress -= GetEngine().GetTime().deltaTime;
  else if (isPass)
    roadProgress = -10.0f;
}
