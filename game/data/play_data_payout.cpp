// The payout of a won level on the player record: the owed payout the win sequence stores, the
// daily tasks it advances and the rewards they pay, and the start-up's payment of a payout that
// the won page never made.

#include <algorithm>

#include "engine/core/log.h"
#include "game/app/game_manager.h"
#include "game/data/play_data.h"

namespace {

// As every property write: both files at once, through the one game manager.
void Save() {
  if (GameManager::Instance) GameManager::Instance->SaveData();
}

}  // namespace

void PlayData::RecordWin(std::int32_t cars, bool steady) {
  pendingWinLevel = std::max(level, 1);
  pendingWinCars = std::max(cars, 0);
  pendingWinSteady = steady;
  key = Grown(key, 1);
  level = Grown(level, 1, 1);
  Save();
}

void PlayData::ClearPendingWin() {
  pendingWinLevel = 0;
  pendingWinCars = 0;
  pendingWinSteady = false;
}

void PlayData::AdvanceTasks(std::int32_t cars, bool steady) {
  tasks[0].progress = Grown(tasks[0].progress, 1);
  tasks[1].progress = Grown(tasks[1].progress, cars);
  if (steady) tasks[2].progress = Grown(tasks[2].progress, 1);
}

std::int32_t PlayData::TakeTaskReward(int i) {
  ::Task& task = tasks[static_cast<size_t>(i)];
  if (task.progress < task.target) return 0;
  task.progress = task.target;
  if (task.isGet) return 0;
  task.isGet = true;
  coin = Grown(coin, task.coin);
  return task.coin;
}

float PlayData::NextSkinProgress(float progress) { return std::clamp(progress + 0.25f, 0.0f, 1.0f); }

std::int32_t PlayData::PayPendingWin(std::int32_t levelCoin) {
  if (pendingWinLevel <= 0) return 0;
  const std::int32_t wonLevel = pendingWinLevel;
  AdvanceTasks(pendingWinCars, pendingWinSteady);
  std::int32_t paid = levelCoin;
  coin = Grown(coin, levelCoin);
  for (int i = 0; i < kTaskCount; ++i) paid = Grown(paid, TakeTaskReward(i));
  // With every theme owned the bar has nothing left to offer (the won page leaves it as well).
  if (!std::all_of(house.begin(), house.end(), [](bool owned) { return owned; }))
    skinProgress = NextSkinProgress(skinProgress);
  ClearPendingWin();
  Save();
  engine::LogInfo("save", "level " + std::to_string(wonLevel) + " was won but not paid before the game was left; " +
                              std::to_string(paid) + " coins paid now");
  return paid;
}
