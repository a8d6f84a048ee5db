#pragma once
// A level's lot as cells, read the way the level builder reads a level image: one pixel a cell,
// x from the left, y from the bottom row; black is empty, white a railing or a piece of scenery,
// red a cell of the pedestrian's path, every other colour one car. Cars are numbered in the
// builder's scan order (columns from the right, each from the bottom), so car i here is car i of
// the game and of the recorded solutions.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/image.h"

namespace miner {

/// The longest side of a lot in cells: a car slides at most 15 cells in one flick.
inline constexpr int kMaxSide = 16;
/// The most cars a lot may hold (a position packs four bits a car into 64).
inline constexpr int kMaxCars = 14;

/// One car: two cells wide, 2..4 long, sliding along its own axis only.
struct CellCar {
  bool alongZ = true;                                  ///< runs along image y (the builder's Z); else along x
  int lane = 0;                                        ///< the first of its two columns (along z) or rows (along x)
  int pos = 0;                                         ///< its lowest cell along its axis at the start
  int length = 3;                                      ///< cells along its axis, 2..4
  std::array<std::uint8_t, 4> color = {0, 0, 0, 255};  ///< its colour in the level image
};

/// What a cell of the lot holds apart from the cars.
enum class Ground : std::uint8_t { kEmpty, kWhite, kPath };

/// A lot: its size, its ground, its cars and the pedestrian's path in walking order.
struct CellLot {
  int width = 0;
  int height = 0;
  std::vector<Ground> ground;  ///< width * height, index y * width + x
  std::vector<CellCar> cars;   ///< in the builder's scan order
  std::vector<int> path;       ///< cell indices in walking order; empty when nobody walks

  Ground At(int x, int y) const { return ground[static_cast<size_t>(y * width + x)]; }
  /// The cells of car c at position pos, as indices.
  std::vector<int> CellsOf(const CellCar& c, int pos) const;
  /// Cars sorted into the builder's scan order (call after adding cars by hand).
  void SortCars();
  /// Orders the path cells (any order) into walking order from the end the builder starts at.
  /// False when they are not one simple 4-connected path of two cells or more.
  bool OrderPath();
};

/// The lot of a level image, or false with error set (a car that is not a 2-wide block 2..4
/// long, a side over kMaxSide, too many cars, a path that is not simple).
bool LotFromImage(const engine::Image& image, CellLot& lot, std::string& error);

/// The level image of a lot (exact colours; the lot's far corner must be non-black for the
/// builder to see its full size, which the caller sees to).
engine::Image LotToImage(const CellLot& lot);

/// The lot as text, top row first: '.' empty, '#' white, '*' path, 'a'.. car i.
std::string LotText(const CellLot& lot);

}  // namespace miner
