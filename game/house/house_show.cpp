/*
 * Restarts the pop-in from scale 0 on every enable, and on disable cancels it and resets the
 * scale.
 */
#include "game/house/house_show.h"

#include "engine/render/animation_clip_player.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/tween/tween_manager.h"

void HouseShow::Awake() { GetTransform().SetLocalScale(engine::Vec3(0.0f)); }

void HouseShow::OnEnable() {
  auto* animation = GetNode().GetComponent<engine::AnimationClipPlayer>();
  if (animation) animation->Stop();
  GetTransform().SetLocalScale(engine::Vec3(0.0f));
  tween_.Kill();
  // Looked up again through the Ref when the tween ends, as the player may be gone by then;
  // without one the model just grows.
  engine::Ref<engine::AnimationClipPlayer> played(animation);
  tween_ = GetEngine().Tweens().Scale(&GetNode(), 1.0f, kDuration).OnComplete([played] {
    if (auto* a = played.Get()) a->Play();
  });
}

void HouseShow::OnDisable() {
  tween_.Kill();
  GetTransform().SetLocalScale(engine::Vec3(0.0f));
  if (auto* animation = GetNode().GetComponent<engine::AnimationClipPlayer>()) animation->Stop();
}
