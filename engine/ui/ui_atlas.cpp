#include "engine/ui/ui_atlas.h"

#include <algorithm>
#include <cstring>

namespace engine::ui {

bool UiAtlasPacker::PlaceOn(Page& page, int w, int h, Slot& slot) const {
  if (page.cursorX + w > side_) {  // the next shelf
    page.shelfY += page.shelfHeight;
    page.shelfHeight = 0;
    page.cursorX = 0;
  }
  if (page.shelfY + h > side_) return false;
  slot.x = page.cursorX + 1;
  slot.y = page.shelfY + 1;
  page.cursorX += w;
  page.shelfHeight = std::max(page.shelfHeight, h);
  return true;
}

void UiAtlasPacker::Open(Page& page) const {
  page = Page();
  Slot white;
  PlaceOn(page, 3, 3, white);
}

UiAtlasPacker::Slot UiAtlasPacker::Place(int width, int height) {
  Slot slot;
  const int w = width + 2, h = height + 2;
  // A picture of more than half a page's height would leave most of its shelf empty.
  if (width <= 0 || height <= 0 || w > side_ || h > side_ / 2) return slot;
  for (size_t i = 0; i < pages_.size(); ++i) {
    // A page whose shelf is full may still have room above it: try a copy first, so a failed
    // try does not close the shelf.
    Page trial = pages_[i];
    if (PlaceOn(trial, w, h, slot)) {
      pages_[i] = trial;
      slot.page = static_cast<int>(i);
      return slot;
    }
  }
  if (Pages() >= maxPages_) return Slot();
  pages_.emplace_back();
  Open(pages_.back());
  if (!PlaceOn(pages_.back(), w, h, slot)) return Slot();
  slot.page = Pages() - 1;
  return slot;
}

void UiAtlasPacker::Clear() {
  for (Page& page : pages_) Open(page);
}

std::vector<std::uint8_t> WithBorder(const Image& picture) {
  const int w = picture.Width(), h = picture.Height();
  const int bw = w + 2, bh = h + 2;
  std::vector<std::uint8_t> out(static_cast<size_t>(bw) * static_cast<size_t>(bh) * 4u);
  const std::uint8_t* src = picture.Pixels().data();
  for (int y = 0; y < bh; ++y) {
    const int sy = std::clamp(y - 1, 0, h - 1);
    std::uint8_t* row = out.data() + static_cast<size_t>(y) * static_cast<size_t>(bw) * 4u;
    std::memcpy(row + 4, src + static_cast<size_t>(sy) * static_cast<size_t>(w) * 4u, static_cast<size_t>(w) * 4u);
    std::memcpy(row, row + 4, 4);
    std::memcpy(row + static_cast<size_t>(bw - 1) * 4u, row + static_cast<size_t>(w) * 4u, 4);
  }
  return out;
}

}  // namespace engine::ui
