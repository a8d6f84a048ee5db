#pragma once
// The game's sliding rules over the cells of a lot. A flicked car moves along its own axis until
// the cell ahead holds another car or a white cell, or until it leaves the lot onto the road,
// where it is gone; a flick that changes nothing is no move. The pedestrian walks her path back
// and forth: a flick that crosses her path is timed for when she stands clear of the car's two
// lanes (one end of her path must run three cells outside them); a car that comes to rest on her
// path stops her, she walks up to it and waits in front of it for as long as it stands there, and
// a car flicked into the cell she waits on runs into her: the level is lost. The level bot proves
// in the game that these rules are the game's, level by level.

#include <cstdint>
#include <vector>

#include "tools/miner/cell_lot.h"

namespace miner {

/// A set of cells of a lot of up to 16 x 16.
struct Mask {
  std::uint64_t w[4] = {0, 0, 0, 0};
  void Set(int cell) { w[cell >> 6] |= std::uint64_t{1} << (cell & 63); }
  bool Test(int cell) const { return (w[cell >> 6] >> (cell & 63)) & 1; }
  bool Any() const { return (w[0] | w[1] | w[2] | w[3]) != 0; }
  Mask operator|(const Mask& o) const { return {{w[0] | o.w[0], w[1] | o.w[1], w[2] | o.w[2], w[3] | o.w[3]}}; }
  Mask operator&(const Mask& o) const { return {{w[0] & o.w[0], w[1] & o.w[1], w[2] & o.w[2], w[3] & o.w[3]}}; }
  Mask Without(const Mask& o) const { return {{w[0] & ~o.w[0], w[1] & ~o.w[1], w[2] & ~o.w[2], w[3] & ~o.w[3]}}; }
  Mask& operator|=(const Mask& o) { return *this = *this | o; }
  bool Meets(const Mask& o) const {
    return ((w[0] & o.w[0]) | (w[1] & o.w[1]) | (w[2] & o.w[2]) | (w[3] & o.w[3])) != 0;
  }
};

/// A position: four bits a car (its position along its axis, 15 once it has left) and, in the
/// top byte, the pedestrian: 0 while she walks her whole path, else 1 + 2k + (d > 0) while she
/// waits on path cell k facing cell k + d, where a car stands.
using State = std::uint64_t;

inline constexpr int kGone = 15;
inline int CarPos(State s, int i) { return static_cast<int>((s >> (4 * i)) & 15); }
inline State WithCar(State s, int i, int pos) {
  return (s & ~(State{15} << (4 * i))) | (static_cast<State>(pos) << (4 * i));
}
inline int Her(State s) { return static_cast<int>(s >> 56); }
inline State WithHer(State s, int her) { return (s & ~(State{255} << 56)) | (static_cast<State>(her) << 56); }

/// How a flick meets the pedestrian.
enum class Kind : std::uint8_t {
  kPlain,   ///< meets nothing of hers (or she waits elsewhere)
  kCross,   ///< crosses or runs along her path; timed for when she stands clear
  kPark,    ///< comes to rest on her path: she walks up to it and waits
  kHit,     ///< runs into her where she waits: the level is lost, no position follows
  kUnsafe,  ///< meets her path where she can never be waited clear: a level must have none
};

/// One flick and where it leads (a park can lead to two positions: which end of her path she
/// waited on is the player's timing).
struct Flick {
  int car = 0;
  int step = 1;  ///< +1 towards higher x or y, -1 the other way
  Kind kind = Kind::kPlain;
  int nexts = 0;
  State next[2] = {0, 0};
  bool leaves = false;  ///< the car leaves the lot
};

/// The rules for one lot.
class CellRules {
 public:
  explicit CellRules(const CellLot& lot);

  const CellLot& Lot() const { return lot_; }
  int Cars() const { return static_cast<int>(lot_.cars.size()); }
  bool HasPath() const { return !pathBits_.empty(); }
  /// The start position and the won one (every car gone, she walks).
  State Start() const;
  State Goal() const;
  /// Every flick that changes something from s, in the order cars, then +1 before -1.
  void Flicks(State s, std::vector<Flick>& out) const;
  /// Cells the cars stand on in s (scenery included).
  Mask Occupied(State s) const;
  /// Whether a flick of car i along its axis that way leaves the lot from s (cars only).
  bool CanLeave(State s, int i) const;
  /// Cars whose lanes meet her path where she never stands clear of them (a level must have none).
  int UnsafeCars() const;

  /// Positions before s in the rules without the pedestrian: every (car, position) from which
  /// one flick leads to s. Used to search a lot's whole position space back from the won one.
  void Before(State s, std::vector<State>& out) const;

 private:
  struct Slide {
    bool moves = false;
    int pos = kGone;
    Mask swept;
  };
  Slide SlideCar(const Mask& occ, State s, int i, int step) const;
  int WalkUp(const std::vector<bool>& covered, int k, int d) const;

  CellLot lot_;
  Mask static_;
  Mask red_;
  std::vector<int> limit_;
  std::vector<std::vector<Mask>> line_;  // per car, the two cells across its axis at each step along it
  std::vector<std::vector<Mask>> body_;  // per car and position
  std::vector<Mask> lanes_;
  std::vector<Mask> pathBits_;
  std::vector<std::vector<int>> clearEnds_;
};

}  // namespace miner
