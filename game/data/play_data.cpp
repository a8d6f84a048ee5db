/*
 * Stores new values in the player record and saves after each one, so setting several properties
 * in a row costs one save apiece. The Add methods pass through Grown into a Set method, which puts
 * the range check before the store and the save. NoteMoves changes the best list without saving
 * and relies on a later property write.
 */
#include "game/data/play_data.h"

#include <algorithm>

#include "engine/core/log.h"
#include "game/app/game_manager.h"

namespace {

// Every property write saves both files through the one game manager. Records used without a
// game manager (tools, tests of the records alone) just keep the value.
void Save() {
  if (GameManager::Instance) {
    GameManager::Instance->SaveData();
    return;
  }
  // The flag outlives the call, so a tool that sets many properties logs the warning once rather
  // than per write.
  static bool told = false;
  if (!told) engine::LogWarning("save", "a PlayData property was set with no game manager: not saved");
  told = true;
}

}  // namespace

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

void PlayData::SetLanguage(std::string value) {
  language = std::move(value);
  Save();
}

void PlayData::SetKey(std::int32_t value) {
  key = value;
  Save();
}

// The sum is taken in 64 bits and narrowed only after the clamp: 2147483640 grown by 25 gives
// 2147483647, and 5 grown by -8 gives the floor, 0.
std::int32_t PlayData::Grown(std::int32_t value, std::int64_t by, std::int32_t floor) {
  // by is held well inside 64 bits first, so the sum itself never overflows.
  by = std::clamp<std::int64_t>(by, -(std::int64_t{1} << 40), std::int64_t{1} << 40);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value + by, floor, kCounterMax));
}

void PlayData::AddLevel(std::int64_t by) { SetLevel(Grown(level, by, 1)); }

void PlayData::AddCoin(std::int64_t by) { SetCoin(Grown(coin, by)); }

void PlayData::AddKey(std::int64_t by) { SetKey(Grown(key, by)); }

void PlayData::AddHouseExperience(std::int64_t by) { SetHouseExperience(Grown(houseExperience, by)); }

void PlayData::SetIfCodeCar(bool value) {
  ifCodeCar = value;
  Save();
}

void PlayData::SetIfCodeHouse(bool value) {
  ifCodeHouse = value;
  Save();
}

void PlayData::SetBestMoves(const std::vector<std::int32_t>& value) {
  bestMoves = value;
  Save();
}

std::int32_t PlayData::BestMovesOf(int image) const {
  if (image < 1 || image > static_cast<int>(bestMoves.size())) return 0;
  return bestMoves[static_cast<size_t>(image - 1)];
}

// With a best of 9, a win in 7 moves and fewest 5 stores 7 and returns 9. With fewest 10 the 9 is
// dropped, so a win in 12 stores 12 and returns 0.
std::int32_t PlayData::NoteMoves(int image, std::int32_t moves, std::int32_t fewest) {
  if (image < 1 || moves < 1) return 0;
  std::int32_t before = BestMovesOf(image);
  if (before < fewest) before = 0;
  // The list grows only for an image without an entry, where before is 0, so the next line fills
  // the new last slot and skipped images stay 0.
  if (static_cast<int>(bestMoves.size()) < image) bestMoves.resize(static_cast<size_t>(image), 0);
  if (before == 0 || moves < before) bestMoves[static_cast<size_t>(image - 1)] = moves;
  return before;
}
