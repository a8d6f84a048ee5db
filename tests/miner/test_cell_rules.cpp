// The level miner's cell rules and searches, against lots whose answers the level tool's own
// solver (tools/content/levels.py) gives, and against the shipped level set and its records; and
// the traps it lays.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/png_codec.h"
#include "tools/miner/lot_builder.h"
#include "tools/miner/lot_search.h"

using namespace miner;

namespace {

/// A lot drawn as text, top row first: '.' empty, '#' white, '*' her path, a letter a car.
CellLot LotOf(const std::vector<std::string>& rows) {
  CellLot lot;
  lot.height = static_cast<int>(rows.size());
  lot.width = static_cast<int>(rows[0].size());
  lot.ground.assign(static_cast<size_t>(lot.width * lot.height), Ground::kEmpty);
  std::map<char, std::vector<std::pair<int, int>>> cells;
  for (int r = 0; r < lot.height; ++r)
    for (int x = 0; x < lot.width; ++x) {
      const char c = rows[static_cast<size_t>(r)][static_cast<size_t>(x)];
      const int y = lot.height - 1 - r, i = y * lot.width + x;
      if (c == '#') lot.ground[static_cast<size_t>(i)] = Ground::kWhite;
      if (c == '*') {
        lot.ground[static_cast<size_t>(i)] = Ground::kPath;
        lot.path.push_back(i);
      }
      if (c != '.' && c != '#' && c != '*') cells[c].push_back({x, y});
    }
  for (const auto& [name, cc] : cells) {
    int minX = 99, minY = 99, maxX = -1;
    for (auto [x, y] : cc) minX = std::min(minX, x), minY = std::min(minY, y), maxX = std::max(maxX, x);
    CellCar car;
    car.alongZ = maxX - minX + 1 < 3;
    car.lane = car.alongZ ? minX : minY;
    car.pos = car.alongZ ? minY : minX;
    car.length = static_cast<int>(cc.size() / 2);
    lot.cars.push_back(car);
  }
  lot.SortCars();
  EXPECT_TRUE(lot.OrderPath());
  return lot;
}

// Shipped lots of the level set before the miner (levels 3, 30, 41 and 84), with what the level
// tool's solver finds for them.
const std::vector<std::string> kMakeWay = {".......#", "....#...", "........", "........", "....bb..", "#cccbb..",
                                           "#cccbb..", ".ddaaaa.", ".ddaaaa#", ".dd.....", ".#......"};
const std::vector<std::string> kTrapAtCorner = {"....####", "hh..ccc.", "hh..ccc.", ".*****..", ".*fff...", ".*fff#..",
                                                "#.....#.", "....#bb.", "#eeeebb.", ".eeeebb.", "..ggaaa#", "..ggaaa#",
                                                ".#ggdd..", "....dd..", "........", "...#...."};
const std::vector<std::string> kPathAcross = {"..fff..#", "..fff.#.", ".#..#cc.", "#eeeecc.", ".eeeecc.", "..ggbbb#",
                                              "..ggbbb#", "..gg#aa.", ".#...aa.", "....#...", "..*#dd..", "..*.dd..",
                                              "..******", ".hh.....", ".hh.....", "........"};
const std::vector<std::string> kTwoMakeWay = {
    ".....####", "lliiibbbb", "lliiibbbb", "ll..#....", ".*****...", ".*hhh#aaa", ".*hhh#aaa", "..kk..ee.",
    "#.kk#.ee.", ".....ff..", ".#gggff..", ".#gggff..", "..jjdddd.", "..jjdddd#", "..jj#.cc.", "..#...cc."};

}  // namespace

TEST(CellRules, KnownLotsAsTheLevelToolSolvesThem) {
  struct Case {
    const char* name;
    const std::vector<std::string>& rows;
    int minMoves;
    size_t states, deadEnds;
    int trapCar, trapStep;  // the first flick into a dead end the tool records; -1: none
  };
  const Case cases[] = {
      {"a car makes way and comes back", kMakeWay, 5, 9, 0, -1, 0},
      {"a trap at the corner of her path", kTrapAtCorner, 9, 357, 119, 7, -1},
      {"her path across the lot", kPathAcross, 9, 864, 432, 7, 1},
      {"two cars make way", kTwoMakeWay, 14, 8976, 3216, 11, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LotMeasures m = Measure(LotOf(c.rows), 100000, false);
    ASSERT_TRUE(m.complete && m.winnable);
    EXPECT_EQ(m.minMoves, c.minMoves);
    EXPECT_EQ(m.states, c.states);
    EXPECT_EQ(m.deadEnds, c.deadEnds);
    EXPECT_EQ(m.startTrap.after >= 0 ? m.startTrap.car : -1, c.trapCar);
    if (c.trapCar >= 0) {
      EXPECT_EQ(m.startTrap.step, c.trapStep);
    }
    EXPECT_EQ(m.unsafeMoves, 0);
    EXPECT_FALSE(m.parkedShorter);
    EXPECT_EQ(static_cast<int>(m.solution.size()), m.minMoves);
    EXPECT_EQ(m.repositioning, c.minMoves - static_cast<int>(LotOf(c.rows).cars.size()));
  }
}

TEST(CellRules, WhatGreedyAndStuckPlayersMeet) {
  // One free car: the greedy player wins. Level 3 as it was: when no car can leave, one flick is
  // legal, so playing it wins. The car that must make way with room to slide the wrong way too:
  // two flicks are legal and only one helps, so neither greedy player wins and that is a decision.
  const LotMeasures free = Measure(LotOf({"......", "..aa..", "..aa..", "..aa..", "......"}), 1000, true);
  EXPECT_TRUE(free.greedyWins);
  EXPECT_TRUE(free.greedyForcedWins);
  EXPECT_EQ(free.decisions, 0);
  const LotMeasures forced = Measure(LotOf(kMakeWay), 1000, false);
  EXPECT_FALSE(forced.greedyWins);
  EXPECT_TRUE(forced.greedyForcedWins);
  EXPECT_EQ(forced.decisions, 0);
  const LotMeasures way = Measure(LotOf({"..#.......", "..ww......", "..ww......", "..wwxxx..#", "..wwxxx...",
                                         "....yy....", ".qqqyy....", "#qqqyy....", "....##...."}),
                                  1000, false);
  EXPECT_FALSE(way.greedyWins);
  EXPECT_FALSE(way.greedyForcedWins);
  EXPECT_EQ(way.repositioning, 1);
  EXPECT_GE(way.decisions, 1);
  // With her traps a random flicker can lose; it wins sometimes, never always.
  const LotMeasures trap = Measure(LotOf(kTrapAtCorner), 100000, true);
  EXPECT_GT(trap.randomWin, 0.0);
  EXPECT_LT(trap.randomWin, 1.0);
  EXPECT_GE(trap.randomFlicks, trap.minMoves);
  EXPECT_FALSE(trap.trapsOffered.empty());
  EXPECT_GE(trap.trap.after, 0);
}

TEST(LotBuilder, LaysATrapThatOpensOnTheWay) {
  // Three cars that leave upwards through the open top of the lot. A trap laid where every car
  // and every piece brought in is free from the start is on offer at the first flick; one that
  // waits behind a car standing in its lane opens only once that car is out.
  CellLot lot = LotOf({"..........", "..........", "..........", "..........", "..........", "..........", "..........",
                       "..........", "..........", "aa..bb..cc", "aa..bb..cc", "aa..bb..cc", "##########"});
  for (std::uint64_t seed : {1, 2}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    BuiltLot built;
    built.lot = lot;
    built.measures = Measure(lot, 100000, false);
    built.ok = true;
    BuildLimits limits;
    limits.reachCap = 15000;
    std::mt19937_64 rng(seed);
    ASSERT_TRUE(LayTrap(built, limits, rng));
    const LotMeasures m = Measure(built.lot, 100000, false);
    ASSERT_TRUE(m.complete && m.winnable);
    EXPECT_EQ(m.unsafeMoves, 0);
    EXPECT_FALSE(m.pathAvoidable);
    EXPECT_FALSE(m.parkedShorter);
    ASSERT_FALSE(m.trapsOffered.empty());
    EXPECT_GT(m.trapsOffered[0], 0) << LotText(built.lot);
    EXPECT_GE(m.trap.after, m.trapsOffered[0]);
  }
}

TEST(LotBuilder, ACarHeldByACarDoesNotRestWithHerPathAhead) {
  // The car above stops on the car below in one lane; in the other lane her path runs right
  // ahead of it, or one lane further over.
  const struct {
    std::vector<std::string> rows;
    bool rests;
  } cases[] = {
      {{"..aa..", "..aa..", "..aa..", "bbb*..", "bbb*..", "...*.."}, true},
      {{"..aa..", "..aa..", "..aa..", "bbb.*.", "bbb.*.", "....*."}, false},
      {{"..aa..", "..aa..", "..aa..", "..#*..", "...*..", "...*.."}, false},
  };
  for (const auto& c : cases) {
    const CellLot lot = LotOf(c.rows);
    EXPECT_EQ(RestsAgainstHerPath(lot, Measure(lot, 10000, false)), c.rests) << LotText(lot);
  }
}

TEST(LotBuilder, PlainLotKeepsTheCarsOfItsBrief) {
  // A plain lot is changed a piece at a time and each car costs its score a little: it must not
  // thin out below its brief.
  LotBrief brief;
  brief.width = 6;
  brief.height = 9;
  brief.cars = 4;
  BuildLimits limits;
  limits.steps = 60;
  for (std::uint64_t seed = 1; seed <= 4; ++seed) {
    std::mt19937_64 rng(seed);
    const BuiltLot b = BuildLot(brief, limits, rng);
    ASSERT_TRUE(b.ok);
    EXPECT_GE(b.lot.cars.size(), 4u) << "seed " << seed << "\n" << LotText(b.lot);
  }
}

TEST(LotSearch, DeepestStartIsTheHardestPlacementOfTheCars) {
  // Every placement of the cars, solved forwards one by one, against the search back from the
  // won position over the whole space.
  CellLot lot = LotOf(kMakeWay);
  const DeepResult deep = SearchDeepest(lot, 1000000, 4);
  ASSERT_TRUE(deep.complete);
  int hardest = 0;
  std::vector<int> pos(lot.cars.size());
  std::function<void(size_t)> place = [&](size_t i) {
    if (i == lot.cars.size()) {
      CellLot at = lot;
      for (size_t k = 0; k < pos.size(); ++k) at.cars[k].pos = pos[k];
      std::vector<int> taken;
      for (const CellCar& c : at.cars)
        for (int cell : at.CellsOf(c, c.pos)) {
          if (at.ground[static_cast<size_t>(cell)] == Ground::kWhite) return;
          if (std::find(taken.begin(), taken.end(), cell) != taken.end()) return;
          taken.push_back(cell);
        }
      const LotMeasures m = Measure(at, 100000, false);
      if (m.winnable) hardest = std::max(hardest, m.minMoves);
      return;
    }
    const CellCar& c = lot.cars[i];
    for (int p = 0; p + c.length <= (c.alongZ ? lot.height : lot.width); ++p) {
      pos[i] = p;
      place(i + 1);
    }
  };
  place(0);
  EXPECT_EQ(deep.depth, hardest);
  ASSERT_FALSE(deep.deepest.empty());
  for (size_t i = 0; i < lot.cars.size(); ++i) lot.cars[i].pos = CarPos(deep.deepest[0], static_cast<int>(i));
  EXPECT_EQ(Measure(lot, 100000, false).minMoves, hardest);
}

TEST(CellRules, ShippedLevelsAreWhatTheirRecordsSay) {
  std::ifstream in(UNPARK_SOURCE_DIR "/assets/Level/levels.json");
  const nlohmann::json record = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
  ASSERT_TRUE(record.is_object());
  std::set<std::string> forms;
  for (const nlohmann::json& level : record["levels"]) {
    const int n = level["level"].get<int>();
    SCOPED_TRACE("level " + std::to_string(n));
    std::ifstream png(UNPARK_SOURCE_DIR "/assets/Level/" + std::to_string(n) + ".png", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(png)), {});
    std::string error;
    CellLot lot;
    ASSERT_TRUE(LotFromImage(engine::DecodePng(bytes, error), lot, error)) << error;
    const LotMeasures m = Measure(lot, 1000000, false);
    ASSERT_TRUE(m.complete && m.winnable);
    EXPECT_TRUE(forms.insert(CanonicalText(lot)).second) << "the same lot as an earlier level after mirroring";
    EXPECT_FALSE(RestsAgainstHerPath(lot, m)) << LotText(lot);
    EXPECT_EQ(m.minMoves, level["minMoves"].get<int>());
    EXPECT_EQ(m.states, level["states"].get<size_t>());
    EXPECT_EQ(m.deadEnds, level["deadEnds"].get<size_t>());
    EXPECT_EQ(m.unsafeMoves, 0);
    ASSERT_EQ(m.solution.size(), level["solution"].size());
    for (size_t i = 0; i < m.solution.size(); ++i) {
      EXPECT_EQ(m.solution[i].car, level["solution"][i]["car"].get<int>()) << "flick " << i;
      EXPECT_EQ(m.solution[i].crossesPath, level["solution"][i].value("crossesPath", false)) << "flick " << i;
    }
  }
}
