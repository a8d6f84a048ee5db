/*
 * Gives every write to a player property the same two steps: store the value, then save. Save goes
 * through GameManager, whose SaveData writes the player and house records together. The values are
 * stored as given, with no range check and no test for a change.
 */
#include "game/core/play_data.h"

#include "engine/core/log.h"
#include "game/core/game_manager.h"

namespace {

// Every property write saves both files through the one game manager. Records used without a
// game manager (tools, tests of the records alone) just keep the value.
void Save() {
  // SaveData writes the manager's own records, so setting a property on a separate PlayData while
  // a manager exists does not save that object.
  if (GameManager::Instance) {
    GameManager::Instance->SaveData();
    return;
  }
  // Static, so the warning appears once per process however many properties are set.
  static bool told = false;
  if (!told) engine::LogWarning("save", "a PlayData property was set with no game manager: not saved");
  told = true;
}

}  // namespace

// Two setters in a row mean two full saves: after SetLevel(8) and before SetCoin(120), the files
// hold level 8 with the old coins.
void PlayData::SetLevel(std::int32_t value) {
  level = value;
  Save();
}

void PlayData::SetCoin(std::int32_t value) {
  coin = value;
  Save();
}

void PlayData::SetNowCar(std::int32_t value) {
  nowCar = value;
  Save();
}

void PlayData::SetNowHouse(std::int32_t value) {
  nowTheme = value;
  Save();
}

// The array is replaced whole, so changing one entry means passing a copy with that entry changed.
void PlayData::SetCars(const CarArray& value) {
  cars = value;
  Save();
}

void PlayData::SetHouse(const ThemeArray& value) {
  house = value;
  Save();
}

void PlayData::SetDays(const DayArray& value) {
  days = value;
  Save();
}

void PlayData::SetDaysList(const std::vector<std::string>& value) {
  daysList = value;
  Save();
}

void PlayData::SetLastDay(const std::string& value) {
  lastDay = value;
  Save();
}

void PlayData::SetSkinProgress(float value) {
  skinProgress = value;
  Save();
}

void PlayData::SetHouseExperience(std::int32_t value) {
  houseExperience = value;
  Save();
}

void PlayData::SetIsSound(bool value) {
  isSound = value;
  Save();
}

void PlayData::SetIsShock(bool value) {
  isShock = value;
  Save();
}

void PlayData::SetKey(std::int32_t value) {
  key = value;
  Save();
}

void PlayData::SetIfCodeCar(bool value) {
  ifCodeCar = value;
  Save();
}

void PlayData::SetIfCodeHouse(bool value) {
  ifCodeHouse = value;
  Save();
}
