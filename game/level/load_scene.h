#pragma once
// The level builder: reads a level image cell by cell, sorts the cells into cars, railings and
// the pedestrian's path, works out the lot's extent and centre, and builds the lot under the
// level root's five containers "Car", "Theme" (third child), "Road", "Railing" and "Woman" (the
// pedestrian, then her path drawn on the ground).
//
// Level image colours (compared exactly on all four channels): black (0, 0, 0, 1) is an empty
// cell, white a railing cell, red (1, 0, 0, 1) a cell of the pedestrian's path, any other colour
// a cell of a car (all cells of one colour make one car). Cell (x, y), y = 0 the bottom row, lies
// at world (x - xMax / 2, 0, y - yMax / 2).

#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/image.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "game/level/cell_color_map.h"

class Car;

namespace engine {
class Node;
}

class LoadScene : public engine::Component {
 public:
  /// The one level builder of the main scene, set in Awake.
  static LoadScene* Instance;
  /// The LoadScene of the main scene, which always holds one: asserts it is there.
  static LoadScene& Get() {
    assert(Instance && "the main scene has no LoadScene");
    return *Instance;
  }

  /// The largest lot, in cells either way. Shipped levels are under 16 x 16; a full lot of this
  /// size is some 65,000 pieces and builds in well under a second (tools/measure_lot_build.py).
  /// LoadLevel refuses a larger image.
  static constexpr int kMaxLotSide = 256;
  /// Why an image of width x height cells cannot be a lot ("300x20 cells, more than the
  /// 256 x 256 a lot may have"); empty when it can.
  static std::string LotSizeProblem(int width, int height);

  /// True while no car of the current level has touched another car or a prop
  /// (LevelEvents::carTouched).
  bool isSteady = false;
  /// The moves made in the current level: flicks that moved a car (a car that rested elsewhere
  /// or reached the road; LevelEvents::carMoved). 0 when the level is built; a revive keeps it.
  std::int32_t moves = 0;
  /// The level image being built.
  std::shared_ptr<const engine::Image> texture;
  /// Every non-black cell (x, y) with its colour, in scan order.
  CellColorMap textureInfoDic;
  /// The keys of textureInfoDic, in the same order.
  std::vector<engine::Vec2> textureVectors;
  /// The distinct car colours in the order the scan first meets them; a colour's position is
  /// its car's index.
  std::vector<engine::Rgba> carColors;
  /// The white cells as (x, y, 0), in scan order.
  std::vector<engine::Vec3> railingList;
  /// The red cells in scan order; the ordered walking path once the pedestrian is built.
  std::vector<engine::Vec2> womanList;
  /// The cars of the current level in car index order.
  std::vector<engine::Ref<Car>> cars;
  /// The lot's extent: the largest x and y among the non-black cells (cells).
  float xMax = 0.0f;
  float yMax = 0.0f;

  /// Publishes Instance and keeps isSteady and moves from the level's events.
  void Awake() override;
  void OnDestroy() override;

  /// Builds a level from its image (see the file comment), then raises LevelEvents::levelBuilt;
  /// null or invalid images are logged and ignored.
  void LoadLevel(std::shared_ptr<const engine::Image> textureLevel);
  void LoadLevel(const engine::Image& textureLevel);
  /// Destroys every child of the level root's first five children (the containers). The lists
  /// are left as they are; the next LoadLevel makes them anew.
  void ClaenLevel();
  /// Sets xMax and yMax from textureVectors and returns (xMax / 2, yMax / 2).
  engine::Vec2 GetCenter();
  /// The step test of the pedestrian path: false when newList already holds pos or womanList
  /// does not; otherwise appends pos to newList and returns true.
  bool CheckPos(std::vector<engine::Vec2>& newList, engine::Vec2 pos);

  /// The five builders, run by LoadLevel in this order.
  void LoadCar();
  void LoadTheme();
  void LoadRoad();
  void LoadRailing();
  void LoadWoman();

  /// Whether the current level is won: it has cars and every one has been counted out. True from
  /// the last car's count until the next level is built, while the won page is on its way; the
  /// restart and skip buttons must do nothing then, or the level would be won twice or skipped.
  bool IsLevelWon() const;

  /// (xMax / 2, yMax / 2) as of the last LoadLevel.
  engine::Vec2 Center() const { return center; }

 private:
  /// Draws the pedestrian's path on the ground: a group "WalkPath" under parent with one
  /// "Scene/WalkPath" tile per point, turned the way she walks. The tiles have no collider, so
  /// rays and cars pass over them, and they go with the container when the level is cleared.
  void LoadWalkPath(engine::Node& parent, const std::vector<engine::Vec3>& path);
  /// The level root's container child of that name; logged and null when missing.
  engine::Node* Container(const char* name) const;

  engine::Vec2 center{0.0f, 0.0f};
};
