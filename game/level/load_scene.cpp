/*
 * Turns a level image into a lot standing in the scene. One scan sorts the image's cells by colour
 * into lists; the extent and centre are then worked out, and five builders place the pieces from
 * those shared values without reading the image again. The car builder also empties the road
 * manager's car list, and the road builder has that manager measure the finished ring. Building
 * adds pieces without removing old ones, so clearing comes first when a lot already stands. Two
 * event listeners keep the steady flag and move count current during play, and the win test reads
 * the cars' own flags.
 */
#include "game/level/load_scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/render/mesh_renderer.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/scene_loading.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/bridge/ad_control.h"
#include "game/level/car_coloring.h"
#include "game/manager/game_manager.h"
#include "game/play/barrier.h"
#include "game/play/car.h"
#include "game/play/level_events.h"
#include "game/play/road.h"
#include "game/play/road_manager.h"
#include "game/play/woman.h"

using engine::Rgba;
using engine::Vec2;
using engine::Vec3;

LoadScene* LoadScene::Instance = nullptr;

namespace {

constexpr Rgba kBlack{0.0f, 0.0f, 0.0f, 1.0f};
constexpr Rgba kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Rgba kRed{1.0f, 0.0f, 0.0f, 1.0f};

std::array<float, 4> ColorKey(const Rgba& c) { return {c.r, c.g, c.b, c.a}; }

// Colours are looked up once per cell: hashed, so building a lot stays linear in its cells.
struct ColorKeyHash {
  // Equal keys must hash alike. The array's own comparison treats -0 and 0 as equal though their
  // bits differ, so each channel is normalised before its bits are mixed in.
  size_t operator()(const std::array<float, 4>& c) const {
    std::uint64_t h = 1469598103934665603ull;
    for (float channel : c) {
      channel += 0.0f;  // -0 and 0 are one colour
      std::uint32_t bits = 0;
      std::memcpy(&bits, &channel, sizeof bits);
      h = (h ^ bits) * 1099511628211ull;
    }
    // Where size_t has 32 bits this keeps the lower half of the hash, which costs only some
    // spread: the map still compares the full key.
    return static_cast<size_t>(h);
  }
};
using ColorIndex = std::unordered_map<std::array<float, 4>, int, ColorKeyHash>;

/// Places a freshly made piece: world rotation first, then world position.
void Place(engine::Node* node, Vec3 euler, Vec3 position) {
  node->GetTransform().SetEulerAngles(euler);
  node->GetTransform().SetPosition(position);
}

}  // namespace

std::string LoadScene::LotSizeProblem(int width, int height) {
  // Each side is tested on its own: 256x256 passes, 257x1 does not. Zero sizes are not reported
  // here; LoadLevel asks the image's IsValid first.
  if (width <= kMaxLotSide && height <= kMaxLotSide) return {};
  return std::to_string(width) + "x" + std::to_string(height) + " cells, more than the " + std::to_string(kMaxLotSide) +
         " x " + std::to_string(kMaxLotSide) + " a lot may have";
}

void LoadScene::Awake() {
  Instance = this;
  // The events must already be published when this runs; LevelFlow does that in its own Awake and
  // comes first in the scene file.
  LevelEvents& events = LevelEvents::Get();
  // OnDestroy does not take the listeners off again, so they hold a Ref and test it on each event
  // instead of capturing this.
  const engine::Ref<LoadScene> self(this);
  events.carTouched.AddListener([self](Car&) {
    if (LoadScene* level = self.Get()) level->isSteady = false;
  });
  events.carMoved.AddListener([self](Car&) {
    if (LoadScene* level = self.Get()) ++level->moves;
  });
}

void LoadScene::OnDestroy() {
  // Clears the pointer only if it still names this builder, so a late destroy cannot unpublish a
  // newer one.
  if (Instance == this) Instance = nullptr;
}

engine::Node* LoadScene::Container(const char* name) const {
  // Looks at direct children only, and the first one with the name wins.
  for (int i = 0; i < GetNode().ChildCount(); ++i)
    if (engine::Node* child = GetNode().GetChild(i); child->Name() == name) return child;
  engine::LogWarning("level", std::string("the level root has no container '") + name + "'");
  return nullptr;
}

void LoadScene::LoadLevel(const engine::Image& textureLevel) {
  // Makes the builder its own Image object, since texture is kept after the call and may outlive
  // the caller's reference.
  LoadLevel(std::make_shared<const engine::Image>(textureLevel));
}

void LoadScene::LoadLevel(std::shared_ptr<const engine::Image> textureLevel) {
  // Both checks come before anything is changed, so a refused image leaves the lists, the counters
  // and the standing lot as they were, and no Level_in message is sent.
  if (!textureLevel || !textureLevel->IsValid()) {
    engine::LogWarning("level", "LoadLevel without a level image: nothing is built");
    return;
  }
  if (const std::string problem = LotSizeProblem(textureLevel->Width(), textureLevel->Height()); !problem.empty()) {
    engine::LogError("level", "the level image is " + problem + ": nothing is built");
    return;
  }
  AdControl::Instance()->ShowBanner();
  const int level = GameManager::Get().data.Level();
  AdControl::Instance()->SendUMengMsg("Level_in", std::to_string(level));

  // The parameter is empty after this move; everything below has to read texture.
  texture = std::move(textureLevel);
  isSteady = true;
  moves = 0;
  carColors.clear();
  railingList.clear();
  womanList.clear();
  textureInfoDic.clear();

  // Right to left by column, bottom to top within a column: this order fixes the car indices
  // and the end of the path the pedestrian starts from.
  ColorIndex known;
  for (int x = texture->Width() - 1; x >= 0; --x) {
    for (int y = 0; y < texture->Height(); ++y) {
      const Rgba c = texture->GetPixel(x, y);
      if (c == kBlack) continue;
      const bool white = c == kWhite;
      const bool red = c == kRed;
      // White and red are ruled out before the insert, so they never take a car index. The insert
      // succeeds only for a colour not seen before: if the scan meets blue, green, blue, then
      // carColors is blue, green, and blue's car has index 0.
      if (!white && !red && known.emplace(ColorKey(c), static_cast<int>(carColors.size())).second)
        carColors.push_back(c);
      if (white) railingList.emplace_back(static_cast<float>(x), static_cast<float>(y), 0.0f);
      if (red) womanList.emplace_back(static_cast<float>(x), static_cast<float>(y));
      textureInfoDic.Add(Vec2(static_cast<float>(x), static_cast<float>(y)), c);
    }
  }
  textureVectors = textureInfoDic.Keys();
  // Has to come before the builders: they place everything by center, xMax and yMax, which would
  // otherwise still describe the previous lot.
  center = GetCenter();

  LoadCar();
  LoadTheme();
  LoadRoad();
  LoadRailing();
  LoadWoman();
  // Raised last, so listeners find the cars, the road and the pedestrian already in place.
  LevelEvents::Get().levelBuilt.Invoke();
}

void LoadScene::ClaenLevel() {
  // Containers are taken by position, not by name, so any child of the level root after the fifth
  // is left alone.
  const int containers = std::min(GetNode().ChildCount(), 5);
  for (int i = 0; i < containers; ++i) {
    engine::Node* container = GetNode().GetChild(i);
    // Destroy is deferred, so the children keep their places while this loop walks them.
    for (int k = 0; k < container->ChildCount(); ++k) GetNode().GetScene().Destroy(container->GetChild(k));
  }
}

// xMax and yMax are the indices of the last used column and row, not counts, which is why the road
// and theme code adds 1. Black columns on the right do not count: if the rightmost coloured cell
// of a 16-wide image is at x = 11, xMax is 11 and the centre 5.5, so columns 0 to 11 lie at world
// -5.5 to 5.5. With no cells both stay 0.
Vec2 LoadScene::GetCenter() {
  xMax = 0.0f;
  yMax = 0.0f;
  for (const Vec2& v : textureVectors) {
    if (v.x > xMax) xMax = v.x;
    if (v.y > yMax) yMax = v.y;
  }
  return {xMax * 0.5f, yMax * 0.5f};
}

bool LoadScene::IsLevelWon() const {
  // Needed because all_of is true for an empty list: a lot without cars would count as won.
  if (cars.empty()) return false;
  // A reference that no longer leads to a car counts as not passed, so it keeps the level from
  // being won.
  return std::all_of(cars.begin(), cars.end(), [](const engine::Ref<Car>& car) { return car && car->isPass; });
}

// The append is what makes a later test of the same cell fail, so a walk can enter a cell only
// once.
bool LoadScene::CheckPos(std::vector<Vec2>& newList, Vec2 pos) {
  if (std::find(newList.begin(), newList.end(), pos) != newList.end()) return false;
  if (std::find(womanList.begin(), womanList.end(), pos) == womanList.end()) return false;
  newList.push_back(pos);
  return true;
}

void LoadScene::LoadCar() {
  // Both lists are emptied before the early return, so a lot without cars does not keep those of
  // the level before.
  cars.clear();
  RoadManager::Get().cars.clear();
  engine::Node* parent = Container("Car");
  if (!parent || carColors.empty()) return;

  // One pass over the cells, grouped by car index, keeps each car's cells in map order.
  ColorIndex index;
  for (int i = 0; i < static_cast<int>(carColors.size()); ++i) index.emplace(ColorKey(carColors[i]), i);
  std::vector<std::vector<Vec2>> cells(carColors.size());
  for (const auto& [cell, color] : textureInfoDic)
    if (const auto it = index.find(ColorKey(color)); it != index.end()) cells[it->second].push_back(cell);
  // Chosen for the lot as a whole, so that touching cars never wear the same body colour; each
  // car keeps its colour through skin changes until the level is built again.
  const std::vector<int> bodyColors =
      PickCarColors(TouchingCars(cells), GameManager::Get().carColors, GetEngine().GetPlatform().Rng());

  for (int i = 0; i < static_cast<int>(carColors.size()); ++i) {
    Vec2 carCenterInTexture{0.0f, 0.0f};
    // Only whether the car spans fewer than three columns matters, so the count stops at three.
    std::vector<float> carXNum;
    for (const Vec2& cell : cells[i]) {
      carCenterInTexture += cell;
      // Cells come column by column, so a car two columns wide stops at two entries however long
      // it is.
      if (carXNum.size() < 3 && std::find(carXNum.begin(), carXNum.end(), cell.x) == carXNum.end())
        carXNum.push_back(cell.x);
    }
    // At least 1 when LoadLevel has filled the lists, since each car colour was taken from a cell;
    // the division below relies on that.
    const int n = static_cast<int>(cells[i].size());
    carCenterInTexture /= static_cast<float>(n);
    const Vec2 d = carCenterInTexture - center;
    // Cars are two cells wide, so half the cell count is the length. Six cells at x = 4..5, y =
    // 2..4 give length 3 and the template "Car/3x2"; their mean is (4.5, 3), and with the centre
    // at (4, 5) the car stands at world (0.5, 0.5, -2).
    const int len = n / 2;

    engine::Node* node = engine::Instantiate(GetEngine(), "Car/" + std::to_string(len) + "x2", parent);
    // Fewer than three columns means the car runs along z and its template is turned by 90
    // degrees. The six-cell car above has two columns and is turned; three columns by two rows
    // would leave it along x.
    const bool alongZ = carXNum.size() < 3;
    Place(node, alongZ ? Vec3(0.0f, 90.0f, 0.0f) : Vec3(0.0f), Vec3(d.x, 0.5f, d.y));
    node->SetName(node->Name() + std::to_string(i));
    Car* car = node->GetComponent<Car>();
    // A piece without a Car component stays in the scene but is not listed, so from there on
    // positions in cars no longer match the car indices.
    if (!car) {
      engine::LogWarning("level", "the car template Car/" + std::to_string(len) + "x2 has no Car component");
      continue;
    }
    // State, length and colour are all set before UpdateCar runs.
    car->carState = alongZ ? CarState::Z : CarState::X;
    car->carLenth = len;
    car->colorIndex = bodyColors[static_cast<size_t>(i)];
    car->UpdateCar();
    cars.push_back(car);
  }
}

void LoadScene::LoadTheme() {
  engine::Node* parent = Container("Theme");
  if (!parent) return;
  const int theme = GameManager::Get().data.NowHouse();
  // Themes are stored from 0 but their folders are numbered from 1: theme 0 loads
  // "Scene/1/map_1/1" to "3".
  const std::string t = std::to_string(theme + 1);
  const std::string base = "Scene/" + t + "/map_" + t + "/";
  const float X = (xMax + 1.0f) * 0.5f;
  const float Y = (yMax + 1.0f) * 0.5f;
  // For xMax = 7 and yMax = 9, X is 4 and Y is 5: the first piece goes to (-1.5, 0, -1), the other
  // two to (-1.5, 0, 2.5).
  const Vec3 low(2.5f - X, 0.0f, 1.5f - (yMax - 4.0f) * 0.5f);
  const Vec3 high(2.5f - X, 0.0f, Y - 2.5f);
  engine::Instantiate(GetEngine(), base + "1", parent)->GetTransform().SetPosition(low);
  engine::Instantiate(GetEngine(), base + "2", parent)->GetTransform().SetPosition(high);
  engine::Instantiate(GetEngine(), base + "3", parent)->GetTransform().SetPosition(high);
}

void LoadScene::LoadRoad() {
  engine::Node* parent = Container("Road");
  if (!parent) return;
  const float X = (xMax + 1.0f) * 0.5f;
  const float Y = (yMax + 1.0f) * 0.5f;
  // The road is 3 units wide, so its middle line runs 1.5 outside the lot's edge.
  const float side = X + 1.5f;
  const float top = Y + 1.5f;
  const float width = xMax + 1.0f;
  const float depth = yMax + 1.0f;

  struct Segment {
    const char* templatePath;
    Vec3 rotation;
    Vec3 position;
    bool scaled;
    Vec3 scale;
    Vec3 heading;
  };
  // The pieces run clockwise seen from above, from near the top left corner round to the exit
  // piece in that corner. On an 8 by 10 lot (X = 4, Y = 5) the top side is filled without gaps:
  // piece 8 covers x from -7 to -4, piece 0 from -4 to -1, piece 1 from -1 to 4 and piece 2 from 4
  // to 7. The last column is the heading given to the Road, which is separate from the turn of the
  // piece itself.
  const Segment ring[9] = {
      {"Scene/RoadCorner", {0, -180, 0}, {1.5f - X, 0, top}, false, {}, {0, -180, 0}},
      {"Scene/Road", {0, -90, 0}, {1.5f, 0, top}, true, {3, 1, width - 3.0f}, {0, -180, 0}},
      {"Scene/RoadCorner", {0, 0, 0}, {side, 0, top}, false, {}, {0, -90, 0}},
      {"Scene/Road", {0, 0, 0}, {side, 0, 0}, true, {3, 1, depth}, {0, -90, 0}},
      {"Scene/RoadCorner", {0, 90, 0}, {side, 0, -top}, false, {}, {0, 0, 0}},
      {"Scene/Road", {0, 90, 0}, {0, 0, -top}, true, {3, 1, width}, {0, 0, 0}},
      {"Scene/RoadCorner", {0, 180, 0}, {-side, 0, -top}, false, {}, {0, 90, 0}},
      {"Scene/Road", {0, 0, 0}, {-side, 0, 0}, true, {3, 1, depth}, {0, 90, 0}},
      {"Scene/Road", {0, 0, 0}, {-side, 0, top}, true, {3, 1, 3}, {0, 90, 0}},
  };
  for (int i = 0; i < 9; ++i) {
    const Segment& s = ring[i];
    engine::Node* node = engine::Instantiate(GetEngine(), s.templatePath, parent);
    Place(node, s.rotation, s.position);
    if (s.scaled) node->GetTransform().SetLocalScale(s.scale);
    Road* road = node->GetComponent<Road>();
    if (!road) {
      engine::LogWarning("level", std::string("the road template ") + s.templatePath + " has no Road component");
      continue;
    }
    // The array position becomes the road index, so reordering the ring renumbers the road. Index,
    // heading and exit flag are set before Init.
    road->roadIndex = i;
    road->eulerAngles = s.heading;
    road->isOver = i == 8;
    road->Init();
    if (road->isOver) Barrier::StandAtExit(GetEngine(), *node);
  }

  // The marking strips repeat their picture once per two cells of the lot's width.
  const Vec2 stripTiles(1.0f, width * 0.5f);
  auto strip = [&](Vec3 rotation, Vec3 position) {
    engine::Node* node = engine::Instantiate(GetEngine(), "Scene/line", parent);
    Place(node, rotation, position);
    // The quarter turn lays the scaled length across the lot, leaving the strip 4 units deep.
    node->GetTransform().SetLocalScale(Vec3(4.0f, 1.0f, width));
    if (auto* renderer = node->GetComponentInChildren<engine::MeshRenderer>(true))
      renderer->GetMaterial(0).textureScale = stripTiles;
  };
  // Centred 2 units inside the bottom edge, so it covers the four lowest rows: with Y = 5, z from
  // -5 to -1.
  strip(Vec3(0.0f, 90.0f, 0.0f), Vec3(0.0f, 0.0f, 2.0f - Y));
  engine::Node* floor = engine::Instantiate(GetEngine(), "Scene/line1", parent);
  // The floor lies slightly below the strips, and the second strip slightly above the first, so
  // that no two of them share a plane and flicker.
  Place(floor, Vec3(0.0f, 90.0f, 0.0f), Vec3(0.0f, -0.001f, 0.0f));
  floor->GetTransform().SetLocalScale(Vec3(depth, 1.0f, width));
  // The upper strip is laid only from ten rows up; with Y = 5 it covers z from 1 to 5.
  if (yMax > 8.0f) strip(Vec3(0.0f, -90.0f, 0.0f), Vec3(0.0f, 0.001f, Y - 2.0f));

  // Called once all nine pieces are set up.
  RoadManager::Get().GetLength();
}

void LoadScene::LoadRailing() {
  if (railingList.empty()) return;
  engine::Node* parent = Container("Railing");
  if (!parent) return;
  engine::Random& rng = GetEngine().GetPlatform().Rng();
  for (const Vec3& cell : railingList) {
    // Any cell on the lot's outermost rows or columns gets a railing; the others get a randomly
    // picked prop.
    const bool inside = cell.x != 0.0f && cell.y != 0.0f && cell.x != xMax && cell.y != yMax;
    engine::Node* node = nullptr;
    Vec3 rotation(0.0f);
    if (inside) {
      // Draws from the same generator that LoadCar hands to PickCarColors, so changing the order
      // of the builders or of the cells changes the lot a given seed produces.
      node = engine::Instantiate(GetEngine(), "Scene/Scene/" + std::to_string(rng.Range(0, 7)), parent);
    } else {
      node = engine::Instantiate(GetEngine(), "Scene/Railing", parent);
      // Railings in the left and right columns are turned to run along z. The corner cells belong
      // to those columns and are turned too.
      if (cell.x == 0.0f || cell.x == xMax) rotation = Vec3(0.0f, 90.0f, 0.0f);
    }
    Place(node, rotation, Vec3(cell.x - center.x, 0.0f, cell.y - center.y));
  }
}

void LoadScene::LoadWoman() {
  if (womanList.empty()) return;
  engine::Node* parent = Container("Woman");
  if (!parent) return;

  // The red cells and the cells walked so far as grids over the red cells' box: each step test
  // is a look-up, and the walk is linear in the path. The answers are CheckPos's on the lists,
  // which still serve a hand-made list the grids cannot hold (cells off the whole numbers).
  float minX = womanList.front().x, maxX = minX, minY = womanList.front().y, maxY = minY;
  bool whole = true;
  for (const Vec2& cell : womanList) {
    minX = std::min(minX, cell.x);
    maxX = std::max(maxX, cell.x);
    minY = std::min(minY, cell.y);
    maxY = std::max(maxY, cell.y);
    whole = whole && cell.x == std::floor(cell.x) && cell.y == std::floor(cell.y);
  }
  // The size limit keeps each grid to at most 1024 by 1024 bytes, however far apart the cells of a
  // hand-made list lie.
  const bool gridded = whole && maxX - minX < 4.0f * kMaxLotSide && maxY - minY < 4.0f * kMaxLotSide;
  const int width = gridded ? static_cast<int>(maxX - minX) + 1 : 0;
  const int height = gridded ? static_cast<int>(maxY - minY) + 1 : 0;
  std::vector<std::uint8_t> red(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  std::vector<std::uint8_t> walked(red.size(), 0);
  // Gives the grid index of a cell, or -1 when it is outside the box or off the whole numbers. For
  // red cells spanning x = 3..6 and y = 2..4 the grid is 4 by 3, and cell (5, 3) gives 1 * 4 + 2 =
  // 6. Without a grid, width and height are 0 and the answer is always -1.
  auto at = [=](Vec2 p) -> std::ptrdiff_t {
    const float fx = p.x - minX, fy = p.y - minY;
    if (!(fx >= 0.0f && fy >= 0.0f && fx < static_cast<float>(width) && fy < static_cast<float>(height))) return -1;
    const int x = static_cast<int>(fx), y = static_cast<int>(fy);
    if (static_cast<float>(x) != fx || static_cast<float>(y) != fy) return -1;
    return static_cast<std::ptrdiff_t>(y) * width + x;
  };
  for (const Vec2& cell : womanList)
    if (const std::ptrdiff_t i = at(cell); i >= 0) red[static_cast<size_t>(i)] = 1;
  auto isRed = [&](Vec2 p) {
    if (!gridded) return std::find(womanList.begin(), womanList.end(), p) != womanList.end();
    const std::ptrdiff_t i = at(p);
    return i >= 0 && red[static_cast<size_t>(i)] != 0;
  };
  const Vec2 steps[4] = {{0.0f, 1.0f}, {0.0f, -1.0f}, {1.0f, 0.0f}, {-1.0f, 0.0f}};
  Vec2 start{0.0f, 0.0f};
  // An end of the path has exactly one red neighbour. The list is in scan order, so the end met
  // first is the one further right: for (2, 3), (3, 3), (4, 3) the walk starts at (4, 3).
  for (const Vec2& cell : womanList) {
    int neighbours = 0;
    for (const Vec2& step : steps) neighbours += isRed(cell + step) ? 1 : 0;
    if (neighbours == 1) {
      start = cell;
      break;
    }
  }

  std::vector<Vec2> newList{start};
  // The start counts as walked from the outset, so the path cannot lead back onto it.
  if (const std::ptrdiff_t i = at(start); i >= 0) walked[static_cast<size_t>(i)] = 1;
  // CheckPos(newList, pos), by grid when there is one.
  auto checkPos = [&](Vec2 pos) {
    if (!gridded) return CheckPos(newList, pos);
    const std::ptrdiff_t k = at(pos);
    if (k < 0 || !red[static_cast<size_t>(k)] || walked[static_cast<size_t>(k)]) return false;
    walked[static_cast<size_t>(k)] = 1;
    newList.push_back(pos);
    return true;
  };
  Vec2 current = start;
  for (size_t i = 0; i < womanList.size(); ++i) {
    bool stepped = false;
    // The first free red neighbour wins, tried in the order up, down, right, left. Where red cells
    // fork, this order picks the branch.
    for (const Vec2& step : steps) {
      if (checkPos(current + step)) {
        current += step;
        stepped = true;
        break;
      }
    }
    if (!stepped) break;  // stuck: the remaining rounds would find no step either
  }
  // The scan-order list gives way to the ordered path, which may hold fewer cells; the world
  // points below follow it one for one.
  womanList = newList;

  std::vector<Vec3> posList;
  posList.reserve(womanList.size());
  for (const Vec2& cell : womanList) posList.emplace_back(cell.x - center.x, 0.0f, cell.y - center.y);

  engine::Node* node = engine::Instantiate(GetEngine(), "Scene/Woman", parent);
  Woman* woman = node->GetComponent<Woman>();
  if (!woman) {
    engine::LogWarning("level", "the pedestrian template Scene/Woman has no Woman component");
    return;
  }
  // The path is handed over before OnInit, and she is put on its first point afterwards. That
  // point exists because the walk begins with the start cell already in the list.
  woman->posList = posList;
  woman->OnInit();
  node->GetTransform().SetPosition(posList.front());
  LoadWalkPath(*parent, posList);
}

void LoadScene::LoadWalkPath(engine::Node& parent, const std::vector<Vec3>& path) {
  engine::Node* group = GetNode().GetScene().CreateNode("WalkPath", &parent);
  for (size_t i = 0; i < path.size(); ++i) {
    // The footprints point the way she walks on: to the next cell, or on from the one before.
    Vec3 way(0.0f, 0.0f, 1.0f);
    // The last tile has no next cell and repeats the direction of the step before it; a path of
    // one point keeps the default +z.
    if (i + 1 < path.size())
      way = path[i + 1] - path[i];
    else if (i > 0)
      way = path[i] - path[i - 1];
    // With x as the first argument the angle is measured from +z, as a turn about y: a step along
    // +z gives 0 degrees, along +x 90, along -x -90.
    const float yaw = std::atan2(way.x, way.z) * 57.29577951f;
    engine::Node* tile = engine::Instantiate(GetEngine(), "Scene/WalkPath", group);
    Place(tile, Vec3(0.0f, yaw, 0.0f), Vec3(path[i].x, 0.0f, path[i].z));
  }
}
