/*
 * Turns a level image into cell data and back, and prints the same data as text. LotFromImage
 * groups pixels by exact colour, trims the lot to its last non-black column and row, fills the
 * ground, checks the shape of each car, then has OrderPath put the red cells in walking order.
 * LotToImage and LotText go the other way, both laying cars over the ground with CellsOf. They
 * share one cell index, y * width + x, so width has to be set before an index is worked out.
 */
#include "tools/miner/cell_lot.h"

#include <algorithm>
#include <map>
#include <set>

namespace miner {

namespace {

using Color = std::array<std::uint8_t, 4>;
constexpr Color kBlack = {0, 0, 0, 255};
constexpr Color kWhite = {255, 255, 255, 255};
constexpr Color kRed = {255, 0, 0, 255};

}  // namespace

// No bounds are checked, so the caller keeps pos to pos + length - 1 inside the lot. With width 8,
// a car along z with lane 2, pos 1 and length 2 gives 10, 11, 18, 19.
std::vector<int> CellLot::CellsOf(const CellCar& c, int pos) const {
  std::vector<int> out;
  for (int k = 0; k < c.length; ++k)
    for (int d = 0; d < 2; ++d)
      out.push_back(c.alongZ ? (pos + k) * width + c.lane + d : (c.lane + d) * width + pos + k);
  return out;
}

void CellLot::SortCars() {
  // The builder meets a car first at its rightmost column, lowest cell there.
  auto key = [](const CellCar& c) {
    // A car along z with lane 2 has its right column at 3; one along x with pos 1 and length 4
    // reaches column 4, so it sorts first (-4 < -3).
    const int maxX = c.alongZ ? c.lane + 1 : c.pos + c.length - 1;
    const int minY = c.alongZ ? c.pos : c.lane;
    return std::pair(-maxX, minY);
  };
  std::stable_sort(cars.begin(), cars.end(), [&](const CellCar& a, const CellCar& b) { return key(a) < key(b); });
}

bool CellLot::OrderPath() {
  if (path.empty()) return true;
  const std::set<int> red(path.begin(), path.end());
  auto neighbours = [&](int p) {
    const int x = p % width, y = p / width;
    std::vector<int> out;
    if (y + 1 < height) out.push_back(p + width);
    if (y > 0) out.push_back(p - width);
    // The tests on x keep the last cell of a row from being joined to the first of the next row,
    // whose index is just one higher.
    if (x + 1 < width) out.push_back(p + 1);
    if (x > 0) out.push_back(p - 1);
    return out;
  };
  // The builder's scan order: columns from the right, each from the bottom.
  std::vector<int> scan(path.begin(), path.end());
  std::sort(scan.begin(), scan.end(),
            [&](int a, int b) { return std::pair(-(a % width), a / width) < std::pair(-(b % width), b / width); });
  int start = 0;
  bool found = false;
  // An end is a red cell with exactly one red neighbour. A closed loop or a lone cell has none and
  // is refused below.
  for (int p : scan) {
    int n = 0;
    for (int q : neighbours(p)) n += red.count(q) ? 1 : 0;
    if (n == 1) {
      start = p;
      found = true;
      break;
    }
  }
  if (!found || red.size() < 2) return false;
  std::vector<int> walk = {start};
  std::set<int> seen = {start};
  for (size_t k = 0; k < red.size(); ++k) {
    for (int q : neighbours(walk.back())) {
      if (red.count(q) && !seen.count(q)) {
        walk.push_back(q);
        seen.insert(q);
        break;
      }
    }
  }
  // A shorter walk means that some red cells are cut off from the start or lie on a branch it did
  // not take.
  if (walk.size() != red.size()) return false;
  // Reaching every cell is not enough: a path folded so that two stretches touch can be walked in
  // full, yet has a cell with three red neighbours.
  for (int p : walk) {
    int n = 0;
    for (int q : neighbours(p)) n += red.count(q) ? 1 : 0;
    if (n > 2) return false;
  }
  path = walk;
  return true;
}

bool LotFromImage(const engine::Image& image, CellLot& lot, std::string& error) {
  lot = CellLot();
  if (!image.IsValid()) {
    error = "no image";
    return false;
  }
  int xMax = 0, yMax = 0;
  std::vector<Color> colors;
  std::map<Color, std::vector<std::pair<int, int>>> cells;
  // Scanned this way, colors takes each new colour, and so each car, in the same order that
  // SortCars gives.
  for (int x = image.Width() - 1; x >= 0; --x) {
    for (int y = 0; y < image.Height(); ++y) {
      const std::uint8_t* b = image.PixelBytes(x, y);
      const Color c = {b[0], b[1], b[2], b[3]};
      if (c == kBlack) continue;
      xMax = std::max(xMax, x);
      yMax = std::max(yMax, y);
      if (c != kWhite && c != kRed && !cells.count(c)) colors.push_back(c);
      cells[c].push_back({x, y});
    }
  }
  // Black columns on the right and black rows at the top are dropped; those on the left and at the
  // bottom stay. An all-black image becomes an empty 1 x 1 lot and is accepted.
  lot.width = xMax + 1;
  lot.height = yMax + 1;
  if (lot.width > kMaxSide || lot.height > kMaxSide) {
    error = "a side over 16 cells";
    return false;
  }
  lot.ground.assign(static_cast<size_t>(lot.width * lot.height), Ground::kEmpty);
  for (auto [x, y] : cells[kWhite]) lot.ground[static_cast<size_t>(y * lot.width + x)] = Ground::kWhite;
  for (auto [x, y] : cells[kRed]) {
    lot.ground[static_cast<size_t>(y * lot.width + x)] = Ground::kPath;
    lot.path.push_back(y * lot.width + x);
  }
  if (colors.size() > static_cast<size_t>(kMaxCars)) {
    error = "too many cars";
    return false;
  }
  for (const Color& color : colors) {
    const auto& cc = cells[color];
    std::set<int> xs, ys;
    for (auto [x, y] : cc) {
      xs.insert(x);
      ys.insert(y);
    }
    CellCar car;
    car.color = color;
    // The builder's rule: fewer than three distinct columns makes a car that runs along z.
    car.alongZ = xs.size() < 3;
    const std::set<int>& across = car.alongZ ? xs : ys;
    const std::set<int>& along = car.alongZ ? ys : xs;
    car.lane = *across.begin();
    car.pos = *along.begin();
    car.length = static_cast<int>(cc.size() / 2);
    // Two adjacent lines across, an unbroken run along and two cells a step together prove a full
    // rectangle: a 2 x 3 block has 6 cells, so length 3 and 6 == 2 * 3. Touching cars of one
    // colour are taken as one shape.
    const bool ok = across.size() == 2 && *across.rbegin() == car.lane + 1 && along.size() >= 2 && along.size() <= 4 &&
                    *along.rbegin() - car.pos + 1 == static_cast<int>(along.size()) && cc.size() == 2 * along.size();
    if (!ok) {
      error = "a car that is not a 2-wide block 2..4 long";
      return false;
    }
    lot.cars.push_back(car);
  }
  if (!lot.OrderPath()) {
    error = "the red cells are not one simple path";
    return false;
  }
  return true;
}

// For the image to read back as the same lot, cars need colours that differ from each other and
// from black, white and red, because LotFromImage tells them apart by colour alone.
engine::Image LotToImage(const CellLot& lot) {
  std::vector<std::uint8_t> rgba(static_cast<size_t>(lot.width * lot.height * 4), 0);
  auto put = [&](int cell, const Color& c) { std::copy(c.begin(), c.end(), rgba.begin() + cell * 4); };
  for (int i = 0; i < lot.width * lot.height; ++i) {
    const Ground g = lot.ground[static_cast<size_t>(i)];
    put(i, g == Ground::kWhite ? kWhite : g == Ground::kPath ? kRed : kBlack);
  }
  for (const CellCar& car : lot.cars)
    for (int cell : lot.CellsOf(car, car.pos)) put(cell, car.color);
  return engine::Image(lot.width, lot.height, std::move(rgba));
}

std::string LotText(const CellLot& lot) {
  std::string grid(static_cast<size_t>(lot.width * lot.height), '.');
  for (int i = 0; i < lot.width * lot.height; ++i) {
    const Ground g = lot.ground[static_cast<size_t>(i)];
    if (g != Ground::kEmpty) grid[static_cast<size_t>(i)] = g == Ground::kWhite ? '#' : '*';
  }
  for (size_t c = 0; c < lot.cars.size(); ++c)
    for (int cell : lot.CellsOf(lot.cars[c], lot.cars[c].pos)) grid[static_cast<size_t>(cell)] = char('a' + c);
  std::string out;
  for (int y = lot.height - 1; y >= 0; --y) out += grid.substr(static_cast<size_t>(y * lot.width), lot.width) + "\n";
  return out;
}

}  // namespace miner
