#pragma once
// Body colours for the cars of a lot: which cars touch, and a palette colour per car such that
// two touching cars never wear the same one. The level builder picks them once per level; a car
// keeps its colour when the shop puts another skin on it.

#include <vector>

#include "engine/core/math.h"

namespace engine {
class Random;
}

/// For each car (its cells, one list per car index), the indices of the cars that touch it:
/// a cell of theirs lies beside a cell of its own, end to end or side by side (corners do not
/// count). Ascending, without repeats.
std::vector<std::vector<int>> TouchingCars(const std::vector<std::vector<engine::Vec2>>& cells);

/// How far apart two colours look (a weighted distance of their red, green and blue; 0 for the
/// same colour, about 3 for black against white). Alpha is not looked at.
float ColorDistance(const engine::Rgba& a, const engine::Rgba& b);

/// Two colours closer than this read as one at a glance on the lot (orange red beside red,
/// sky blue beside blue); touching cars are kept at least this far apart when the palette allows.
inline constexpr float kLookAlike = 0.6f;

/// A palette index per car, drawn at random, such that touching cars (touching[i] as from
/// TouchingCars) never share an index, and are kept kLookAlike apart where a choice allows it.
/// A lot is a planar map, so any palette of four colours or more always suffices; with a smaller
/// palette the cars sharing one are as few as the search finds. -1 for every car when the
/// palette is empty.
std::vector<int> PickCarColors(const std::vector<std::vector<int>>& touching, const std::vector<engine::Rgba>& palette,
                               engine::Random& rng);
