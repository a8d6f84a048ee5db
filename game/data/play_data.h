#pragma once
// The player record: level, coins, owned and chosen skins and themes, sign-in, daily tasks,
// keys and settings. The game manager holds the one instance; it is stored in "Car.bin".
//
// Every field except `tasks` is reached through a property X() / SetX(v). Setting a property
// stores the value and then saves both files at once through GameManager::Instance->SaveData(),
// even when the value does not change. Changes made inside an array or a task (Cars()[i] = true,
// tasks[0].progress++) do not save by themselves: the caller sets a property afterwards or calls
// SaveData() itself.

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/task.h"

class PlayData {
 public:
  /// Number of car skins, scene themes, sign-in days and daily tasks; they tie the record to the
  /// content and never change.
  static constexpr int kCarCount = 12;
  static constexpr int kThemeCount = 9;
  static constexpr int kDayCount = 7;
  static constexpr int kTaskCount = 3;

  using CarArray = std::array<bool, kCarCount>;
  using ThemeArray = std::array<bool, kThemeCount>;
  using DayArray = std::array<bool, kDayCount>;
  using TaskArray = std::array<Task, kTaskCount>;

  /// A new save: level 1, skin 0 and theme 0 owned and chosen, sound on, the three tasks.
  PlayData() = default;

  /// The level the player is on (the next one to build); 1 or more.
  std::int32_t Level() const { return level; }
  void SetLevel(std::int32_t value);
  /// Coins owned.
  std::int32_t Coin() const { return coin; }
  void SetCoin(std::int32_t value);
  /// The car skin in use, 0..11.
  std::int32_t NowCar() const { return nowCar; }
  void SetNowCar(std::int32_t value);
  /// The scene theme in use, 0..8 (the field nowTheme).
  std::int32_t NowHouse() const { return nowTheme; }
  void SetNowHouse(std::int32_t value);
  /// Car skin i is owned. The reference lets a caller change one entry without saving.
  CarArray& Cars() { return cars; }
  const CarArray& Cars() const { return cars; }
  void SetCars(const CarArray& value);
  /// Scene theme i is owned.
  ThemeArray& House() { return house; }
  const ThemeArray& House() const { return house; }
  void SetHouse(const ThemeArray& value);
  /// The reward of sign-in day i has been taken.
  DayArray& Days() { return days; }
  const DayArray& Days() const { return days; }
  void SetDays(const DayArray& value);
  /// The calendar days the game was started on, as "month/day" ("12/1"), one entry per day.
  std::vector<std::string>& DaysList() { return daysList; }
  const std::vector<std::string>& DaysList() const { return daysList; }
  void SetDaysList(const std::vector<std::string>& value);
  /// At most this many days are kept in DaysList, the newest: the calendar counts only up to
  /// kDayCount of them, and a player who never takes day seven must not grow the record for ever.
  static constexpr int kDaysListMax = 31;
  /// The full date of the latest day a daily reset ran on, "year/month/day" ("2026/3/7"); empty
  /// in records written before it was kept. DaysList's keys carry no year, so this is what tells a
  /// new day (a clock set back leaves it where it was).
  const std::string& LastDay() const { return lastDay; }
  void SetLastDay(const std::string& value);
  /// Fill of the skin-progress bar, 0..1.
  float SkinProgress() const { return skinProgress; }
  void SetSkinProgress(float value);
  /// Experience gained by building in the house game.
  std::int32_t HouseExperience() const { return houseExperience; }
  void SetHouseExperience(std::int32_t value);
  /// Sound effects on.
  bool IsSound() const { return isSound; }
  void SetIsSound(bool value);
  /// Vibration on.
  bool IsShock() const { return isShock; }
  void SetIsShock(bool value);
  /// The language the player chose: "zh", "en", or "" to follow the system (every save before
  /// the switch existed reads as "").
  const std::string& Language() const { return language; }
  void SetLanguage(std::string value);
  /// The languages the game's texts are written in: "zh" (its own) and "en".
  static bool IsLanguage(std::string_view value) { return value == "zh" || value == "en"; }
  /// Chest keys held.
  std::int32_t Key() const { return key; }
  void SetKey(std::int32_t value);

  // The counters grow through these, never by a sum at the caller: a sum of a stored value
  // (anything up to the top of the range, "--set level=2147483647" included) and a reward would
  // overflow. Each result is held within floor..kCounterMax; each saves like a property write.
  /// The most a counter (level, coins, keys, house experience, task progress) holds.
  static constexpr std::int32_t kCounterMax = INT32_MAX;
  /// value + by, held within floor..kCounterMax.
  static std::int32_t Grown(std::int32_t value, std::int64_t by, std::int32_t floor = 0);
  /// The level moves on by `by` (at least level 1).
  void AddLevel(std::int64_t by);
  /// Coins gained (by > 0) or spent (by < 0; the caller checked the price); never below 0.
  void AddCoin(std::int64_t by);
  /// Keys gained or used; never below 0.
  void AddKey(std::int64_t by);
  /// House experience gained; never below 0.
  void AddHouseExperience(std::int64_t by);
  /// The car-skin redemption code has been used.
  bool IfCodeCar() const { return ifCodeCar; }
  void SetIfCodeCar(bool value);
  /// The theme redemption code has been used.
  bool IfCodeHouse() const { return ifCodeHouse; }
  void SetIfCodeHouse(bool value);
  /// The fewest moves (flicks that moved a car) each level image was won in: entry i is image
  /// i + 1, 0 where it has not been won; no longer than the highest image won. Kept per image,
  /// so a level played again in a later round of the images keeps its best.
  const std::vector<std::int32_t>& BestMoves() const { return bestMoves; }
  void SetBestMoves(const std::vector<std::int32_t>& value);
  /// The best of level image `image` (1-based); 0 when it has not been won.
  std::int32_t BestMovesOf(int image) const;
  /// A win of level image `image` in `moves` moves: kept as its best when it has none or more
  /// (no save; the win sequence's next write saves it). Returns the best it had before, 0 when
  /// none. A best below `fewest` (the image's fewest moves, 0 when unknown) is from a lot that
  /// was made anew since, and counts as none. Images below 1 and counts below 1 keep nothing.
  std::int32_t NoteMoves(int image, std::int32_t moves, std::int32_t fewest = 0);

  // The payout of a won level (play_data_payout.cpp). The win sequence stores it as owed in the
  // save that raises the key count and the level; the won page makes it and forgets it in one
  // save, and a start that finds it still owed (the game was left in between) makes it then.
  /// The coins a won level pays, drawn uniformly from this range (inclusive).
  static constexpr std::int32_t kLevelCoinMin = 14;
  static constexpr std::int32_t kLevelCoinMax = 25;
  /// The level whose payout is owed, 0 when none; its car count and whether no car touched.
  std::int32_t PendingWinLevel() const { return pendingWinLevel; }
  std::int32_t PendingWinCars() const { return pendingWinCars; }
  bool PendingWinSteady() const { return pendingWinSteady; }
  /// The win of the current level (of `cars` cars, steady when no car touched): its payout owed,
  /// a key more and the next level, in one save, so a game killed at any moment either replays
  /// the level unpaid or stands on the next one with the win owed.
  void RecordWin(std::int32_t cars, bool steady);
  /// Forgets the owed payout without saving: the payout that replaces it saves right after.
  void ClearPendingWin();
  /// Adds coins without saving: the property write that follows saves them with it, so a reward
  /// and its used-flag land in one write.
  void AddCoinsUnsaved(std::int32_t amount) { coin = Grown(coin, amount); }
  /// The same for keys (a chest's key goes in the save of its prize); never below 0.
  void AddKeysUnsaved(std::int32_t by) { key = Grown(key, by); }
  /// Advances the daily tasks by one won level of `cars` cars (no save): task 0 by 1, task 1 by
  /// cars, task 2 by 1 when steady.
  void AdvanceTasks(std::int32_t cars, bool steady);
  /// Takes task i's reward when it reached its target and was not taken: isGet set, progress
  /// held at the target, the coins added (no save). Returns the coins paid (0 when none).
  std::int32_t TakeTaskReward(int i);
  /// The skin-progress bar after a won level: a quarter more, at most full.
  static float NextSkinProgress(float progress);
  /// Makes the owed payout at start-up: levelCoin coins, the tasks and their rewards, the bar;
  /// forgets it, then saves once. Returns the coins paid, 0 when nothing was owed.
  std::int32_t PayPendingWin(std::int32_t levelCoin);

  bool operator==(const PlayData&) const = default;

 private:
  friend class SaveRecords;

  // The order of these fields is the order of the stored record.
  std::int32_t level = 1;
  std::int32_t coin = 0;
  std::int32_t nowCar = 0;
  std::int32_t nowTheme = 0;
  CarArray cars = {true};
  ThemeArray house = {true};
  DayArray days = {};
  float skinProgress = 0.0f;
  std::vector<std::string> daysList;

 public:
  /// The daily tasks in their fixed order: levels won, cars driven out, clean levels.
  TaskArray tasks = {Task("完成关卡数量", 0, 5, 150, false), Task("开出汽车数量", 0, 50, 50, false),
                     Task("平稳通过关卡数", 0, 10, 250, false)};

 private:
  std::int32_t houseExperience = 0;
  bool isSound = true;
  bool isShock = false;
  std::int32_t key = 0;
  bool ifCodeCar = false;
  bool ifCodeHouse = false;
  std::int32_t pendingWinLevel = 0;
  std::int32_t pendingWinCars = 0;
  bool pendingWinSteady = false;
  std::string lastDay;
  std::vector<std::int32_t> bestMoves;
  std::string language;
};
