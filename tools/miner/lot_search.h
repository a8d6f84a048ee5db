#pragma once
// Searches over a lot's positions: every position the player can reach from the start (with the
// fewest flicks, the dead ends, a shortest solution and what a player meets along it), and the
// lot's whole position space back from the won position, to find its deepest start.

#include <cstddef>
#include <vector>

#include "tools/miner/cell_rules.h"

namespace miner {

/// One flick of a solution.
struct Move {
  int car = 0;
  int step = 1;
  bool crossesPath = false;
};

/// A flick into a dead end that the level bot can show: played after `after` flicks of the
/// recorded solution, the car parks on her path, she walks up behind it, and flicked back it
/// runs into her.
struct Trap {
  int after = -1;  ///< -1: none
  int car = 0;
  int step = 1;
};

/// What the search finds from a lot's start, and what it means to a player.
struct LotMeasures {
  bool complete = false;  ///< false when the reachable positions passed the limit
  bool winnable = false;
  size_t states = 0;           ///< reachable positions
  size_t deadEnds = 0;         ///< reachable positions from which the lot can no longer be emptied
  int crossings = 0;           ///< flicks between reachable positions that cross her path
  int unsafeMoves = 0;         ///< flicks that meet her where she cannot be waited out
  bool parkedShorter = false;  ///< parking on her path would win in fewer flicks
  bool pathAvoidable = false;  ///< the lot can be emptied without meeting her path
  int minMoves = 0;            ///< fewest flicks, without parking on her path
  std::vector<Move> solution;  ///< a shortest one (the one the level tool's search finds first)
  int rounds = -1;             ///< all free cars out at once, round after round; -1 when that sticks
  Trap startTrap;              ///< a first flick into a dead end, as the level tool picks it

  int repositioning = 0;          ///< flicks beyond one per car
  int decisions = 0;              ///< points on the solution where no car can leave and a legal flick is wrong
  bool greedyWins = false;        ///< a player who only ever flicks out a car whose way is free
  bool greedyForcedWins = false;  ///< ... who also plays the only possible flick when stuck
  double randomWin = 1.0;         ///< chance that a uniformly random flicker empties the lot
  double randomFlicks = 0.0;      ///< its expected flicks when it wins (0 when not computed)
  std::vector<int> trapsOffered;  ///< solution steps before which a flick into a dead end is on offer
  Trap trap;                      ///< the one the level bot plays: the first past the start, else at it
};

/// Searches from the lot's start (at most limit positions) and measures it; randomChance also
/// works out the random flicker's chance and expected flicks.
LotMeasures Measure(const CellLot& lot, size_t limit, bool randomChance);

/// The deepest positions of a lot's cars (the pedestrian left out): all of its positions back
/// from the won one, by breadth-first search over the flicks that lead into each.
struct DeepResult {
  bool complete = false;           ///< false when the space passed the cap
  size_t positions = 0;            ///< positions searched (cars gone included)
  int depth = 0;                   ///< the most flicks any position with every car in the lot needs
  std::vector<State> deepest;      ///< some positions of that depth with every car in the lot
  std::vector<State> nearDeepest;  ///< some positions one flick less deep
};
DeepResult SearchDeepest(const CellLot& lot, size_t cap, size_t keep);

}  // namespace miner
