#pragma once
// Places the UI's pictures on a few large square pages, so that a canvas of many sprites draws
// from one texture. Each picture keeps a border of one texel copied from its own edge, so a
// sample at its edge blends with the picture itself, as clamping a texture of its own does.
// Only the placement lives here; the canvas renderer owns the pages' textures.

#include <cstdint>
#include <vector>

#include "engine/assets/image.h"

namespace engine::ui {

class UiAtlasPacker {
 public:
  /// Every page begins with a white texel at (kWhite, kWhite), bordered like a picture, so that
  /// untextured shapes draw from whichever page their neighbours use.
  static constexpr int kWhite = 1;

  /// side: texels per side of a page; maxPages: how many pages it may open.
  UiAtlasPacker(int side, int maxPages) : side_(side), maxPages_(maxPages) {}

  struct Slot {
    int page = -1;     ///< -1: no room (or too large for a page)
    int x = 0, y = 0;  ///< the picture's first texel, inside its border
  };
  /// Finds room for a width × height picture and its border on the open pages, opening another
  /// when none has room and the limit allows it.
  Slot Place(int width, int height);
  /// Forgets every placement but the white texel's (the pages stay open).
  void Clear();

  int Side() const { return side_; }
  int Pages() const { return static_cast<int>(pages_.size()); }

 private:
  // Rows of pictures ("shelves"), filled left to right, opened bottom to top.
  struct Page {
    int shelfY = 0, shelfHeight = 0, cursorX = 0;
  };
  bool PlaceOn(Page& page, int w, int h, Slot& slot) const;
  void Open(Page& page) const;
  int side_;
  int maxPages_;
  std::vector<Page> pages_;
};

/// The picture's pixels with a border of one texel repeating its edge: (w + 2) × (h + 2) RGBA.
std::vector<std::uint8_t> WithBorder(const Image& picture);

}  // namespace engine::ui
