/*
 * Finds or makes the house nodes on waking, then switches their child models on and off to match a
 * HouseData record. Awake caches the references the other methods work on, and those test them for
 * null, so a missing node only leaves its part undone. Show and Hide trade this view with the main
 * camera through node activity and root scale, and IsShown reads that state back instead of
 * keeping a flag.
 */
#include "game/house/house_scene.h"

#include <string>

#include "engine/core/log.h"
#include "engine/runtime/camera.h"
#include "engine/runtime/scene_loading.h"
#include "engine/scene/node.h"
#include "game/data/house_data.h"
#include "game/manager/game_manager.h"

HouseScene* HouseScene::Instance = nullptr;

void HouseScene::Awake() {
  Instance = this;
  cameraAndLight_ = engine::Ref<engine::Node>(GetNode().Find("SheXiangJi"));
  engine::Node* houses = GetNode().Find("Houses");
  if (!houses && !content.empty()) {
    houses = engine::Instantiate(GetEngine(), content, &GetNode());
    if (houses) houses->SetName("Houses");
  }
  houses_ = engine::Ref<engine::Node>(houses);
  if (!cameraAndLight_) engine::LogWarning("house", "HouseScene: no child \"SheXiangJi\" (camera and light)");
  if (!houses_) engine::LogWarning("house", "HouseScene: no child \"Houses\"");
  for (size_t i = 0; i < trans.size(); ++i) {
    engine::Node* house = houses_ ? houses_->Find(kHouseNames[i]) : nullptr;
    if (!house) engine::LogWarning("house", std::string("HouseScene: no house node \"Houses/") + kHouseNames[i] + "\"");
    trans[i] = engine::Ref<engine::Node>(house);
  }
  // The holder follows the house camera; before the camera wakes, the scene starts hidden.
  const bool cameraOn = cameraAndLight_ && cameraAndLight_->ActiveInHierarchy();
  SetContentActive(cameraOn);
}

void HouseScene::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void HouseScene::UpdateHouse() { UpdateHouse(GameManager::Get().houseData); }

void HouseScene::UpdateHouse(const HouseData& data) {
  for (size_t i = 0; i < trans.size(); ++i) {
    engine::Node* house = trans[i].Get();
    // The fixed child indexes below need three children; a house with fewer is left as it is.
    if (!house || house->ChildCount() < 3) continue;
    const HData& h = data.hDatas[i];
    house->GetChild(2)->SetActive(h.houseLevelNum < 0);

    engine::Node* levels = house->GetChild(0);
    // A negative level equals no k, so an unbuilt house has every level model off; level 2 leaves
    // only child 2 on.
    for (int k = 0; k < levels->ChildCount(); ++k) levels->GetChild(k)->SetActive(k == h.houseLevelNum);

    engine::Node* extras = house->GetChild(1);
    engine::Node* max = extras->Find("max");
    for (int k = 0; k < extras->ChildCount(); ++k) {
      engine::Node* child = extras->GetChild(k);
      // Stopping here keeps the flags off "max" itself, whose children follow houseTwoNum: 1 turns
      // on children 0 and 1, a negative value none.
      if (child == max) break;
      child->SetActive(k < static_cast<int>(h.otherNum.size()) && h.otherNum[k]);
    }
    if (max)
      for (int j = 0; j < max->ChildCount(); ++j) max->GetChild(j)->SetActive(h.houseTwoNum >= j);
  }
}

bool HouseScene::IsShown() const {
  const engine::Vec3 scale = GetTransform().LocalScale();
  return scale.x != 0.0f && cameraAndLight_ && cameraAndLight_->ActiveInHierarchy();
}

void HouseScene::Show() {
  // The models are chosen before the camera goes on, so the holder wakes with the right ones
  // active.
  UpdateHouse();
  if (cameraAndLight_) cameraAndLight_->SetActive(true);
  if (engine::Camera* main = GameManager::Get().mainCamera) main->GetNode().SetActive(false);
  GetTransform().SetLocalScale(engine::Vec3(1.0f));
}

void HouseScene::Hide() {
  GetTransform().SetLocalScale(engine::Vec3(0.0f));
  if (cameraAndLight_) cameraAndLight_->SetActive(false);
  if (engine::Camera* main = GameManager::Get().mainCamera) main->GetNode().SetActive(true);
}

void HouseScene::SetContentActive(bool active) {
  if (houses_ && houses_->ActiveSelf() != active) houses_->SetActive(active);
}
