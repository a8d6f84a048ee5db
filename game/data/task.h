#pragma once
// One daily task inside the player record: a text, today's progress towards a target, and the
// coins it pays once the reward is taken.

#include <cstdint>
#include <string>
#include <utility>

class Task {
 public:
  /// An empty task; the player record starts with its three named tasks instead.
  Task() = default;
  /// The five values in field order: text, progress, target, coins, reward taken.
  Task(std::string n, std::int32_t p, std::int32_t t, std::int32_t c, bool f)
      : name(std::move(n)), progress(p), target(t), coin(c), isGet(f) {}

  /// The task's text as the won page shows it ("完成关卡数量").
  std::string name;
  /// Progress today (levels or cars), reset to 0 on the first start of a day.
  std::int32_t progress = 0;
  /// Progress needed to complete the task (5, 50, 10).
  std::int32_t target = 0;
  /// Coins paid when the reward is taken (150, 50, 250).
  std::int32_t coin = 0;
  /// Whether the reward has been taken today.
  bool isGet = false;

  bool operator==(const Task&) const = default;
};
