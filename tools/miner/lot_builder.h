#pragma once
// Building deep lots: a lot's cars and scenery are drawn at random to a brief, then changed a
// piece at a time (a car moved, turned, lengthened, added or taken away, scenery set or
// cleared), each change kept when the lot's deepest start asks for as much thought or more.
// Since the whole position space is searched, a design is only its lanes, car lengths and
// scenery; its start is the deepest position. A pedestrian's path is then laid where it makes
// timing and a trap part of the lot without making it shallower.

#include <cstdint>
#include <random>
#include <string>

#include "tools/miner/lot_search.h"

namespace miner {

/// What one lot should be.
struct LotBrief {
  int width = 8;
  int height = 12;
  int cars = 7;
  int scenery = 1;         ///< single cells of scenery inside the lot
  int railings = 1;        ///< runs of railing along the border
  int exits = 0;           ///< with a fence round the lot: its openings, two cells each (0: no fence)
  int gadgets = 1;         ///< cars that must make way and come back, placed as a known piece to start from
  bool cutCorner = false;  ///< a corner of the lot walled off: not a plain rectangle
  bool pedestrian = false;
  bool wallTop = false;  ///< the top row walled off: a lot's lower half, another lot stacked on it
};

/// A built lot with its measures and its score (more is more thought).
struct BuiltLot {
  bool ok = false;
  CellLot lot;
  LotMeasures measures;
  double score = 0.0;
  size_t positionsSearched = 0;  ///< positions of the whole-space searches behind it
  int lotsSearched = 0;          ///< designs whose whole space was searched
};

/// Limits of the search for one lot.
struct BuildLimits {
  size_t spaceCap = 1500000;  ///< positions of one design's whole space
  size_t reachCap = 40000;    ///< positions reachable from a level's start (the content check re-proves them)
  int designs = 2500;  ///< designs searched while deepening one lot (a count, so a run is the same on any machine)
  int steps = 120;     ///< changes tried per lot
  bool keepDecisions = true;  ///< a trap laid on a lot may not cost it a decision (else at most one)
};

/// A design drawn at random to the brief (its cars anywhere; the start is found by the search).
CellLot RandomLotDesign(const LotBrief& brief, std::mt19937_64& rng);
/// The design's deepest start, measured; ok is false when its space is too big or it cannot be won.
BuiltLot EvaluateDesign(const CellLot& design, const BuildLimits& limits);
/// Lays a pedestrian's path on a built lot where it keeps the lot as deep and fair (ok false when
/// no path fits).
void LayPedestrian(BuiltLot& built, const BuildLimits& limits, std::mt19937_64& rng);

/// Lays her path as a trap on a built lot: a car flicked the wrong way at some point of the
/// solution parks on her path and she boxes it in; one that opens on the way (once some cars are
/// out) is preferred. False (the lot unchanged) when no such path keeps the lot as deep and fair.
bool LayTrap(BuiltLot& built, const BuildLimits& limits, std::mt19937_64& rng);

/// Deepens a design piece by piece (a car, a white cell, or both at once), each step the first
/// found that asks for a flick or a decision more, until its deepest start needs targetRep
/// flicks beyond one per car or nothing nearby is deeper.
BuiltLot DeepenLot(const CellLot& seed, int targetRep, int rounds, const BuildLimits& limits, std::mt19937_64& rng);

/// Builds a deep lot to the brief: a car that must make way and come back, deepened with
/// DeepenLot, then more cars where they keep it as deep, then her path if the brief has one.
BuiltLot BuildDeepLot(const LotBrief& brief, const BuildLimits& limits, std::mt19937_64& rng);

/// Builds one lot to the brief (a plain one: random, changed a piece at a time) with the random generator rng.
BuiltLot BuildLot(const LotBrief& brief, const BuildLimits& limits, std::mt19937_64& rng);

/// Whether some car, at rest on the way of the solution m, stands held by a car ahead in one of
/// its two lanes with her path right ahead in the other. The game used to stop such a car a
/// little into the cell ahead, where she walked into it; it now rests on the cell, and no path
/// is laid so still, which keeps the set mined with the check as it is.
bool RestsAgainstHerPath(const CellLot& lot, const LotMeasures& m);

/// The lot's text with mirrored forms folded together, to tell repeated lots apart.
std::string CanonicalText(const CellLot& lot);

}  // namespace miner
