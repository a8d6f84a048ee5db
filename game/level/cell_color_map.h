#pragma once
// The non-black cells of a level image with their colours, kept in the order they were added
// (the scan order of the level builder decides car indices and where the pedestrian starts).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/math.h"

/// An insertion-ordered map from a cell (x, y) to its colour.
class CellColorMap {
 public:
  using Entry = std::pair<engine::Vec2, engine::Rgba>;

  /// Adds a cell, or replaces the colour of a cell already held (keeping its place).
  void Add(engine::Vec2 cell, engine::Rgba color) {
    const auto [it, fresh] = index_.try_emplace(Key(cell), entries_.size());
    if (fresh)
      entries_.emplace_back(cell, color);
    else
      entries_[it->second].second = color;
  }
  bool Contains(engine::Vec2 cell) const { return index_.count(Key(cell)) != 0; }
  /// The colour of a cell, or null when the map does not hold it.
  const engine::Rgba* Find(engine::Vec2 cell) const {
    const auto it = index_.find(Key(cell));
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  /// The cells in insertion order.
  std::vector<engine::Vec2> Keys() const {
    std::vector<engine::Vec2> keys;
    keys.reserve(entries_.size());
    for (const Entry& e : entries_) keys.push_back(e.first);
    return keys;
  }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() {
    entries_.clear();
    index_.clear();
  }
  /// Entries in insertion order.
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }
  const Entry& operator[](std::size_t i) const { return entries_[i]; }

 private:
  // The two coordinates' bits side by side (-0 taken as 0): a hashed look-up keeps building a lot
  // linear in its cells.
  static std::uint64_t Key(engine::Vec2 v) {
    const float x = v.x + 0.0f, y = v.y + 0.0f;
    std::uint32_t bx = 0, by = 0;
    std::memcpy(&bx, &x, sizeof bx);
    std::memcpy(&by, &y, sizeof by);
    return static_cast<std::uint64_t>(bx) << 32 | by;
  }

  std::vector<Entry> entries_;
  std::unordered_map<std::uint64_t, std::size_t> index_;
};
