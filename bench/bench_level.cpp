// One logic frame of the game in play: the real main scene on the headless platform (no drawing),
// cars flicked through the real input path, sliding, knocking into each other, queued on the road
// and driven out, the pedestrian walking.
//
//   BM_ShippedLevel/N  level N of assets/Level played with its recorded solution, over and over
//                      (the last move is left out, so the level is rebuilt rather than won)
//   BM_Lot/N           a lot with N cars in columns (64 x 64 up to 500 cars, 160 x 160 for
//                      5,000); the top car of a column is flicked out every 1.5 s, round the
//                      columns, and the lot rebuilt when it runs low
//   BM_LotStill/N      the same lot, nothing touched: every car parked
//   BM_LotSliding/N    the same lot with one more car, which slides up and down its column
//                      into a gap and knocks into the parked car beyond it, once a second
//
// Rebuilds run with the clock stopped. per_car staying flat as N grows shows the cost is linear;
// moving (colliders read again per step) and contacts show what the physics step works on.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/image.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/runtime/camera.h"
#include "engine/runtime/engine.h"
#include "game/app/main_scene.h"
#include "game/driver/car_flick.h"
#include "game/level/level_flow.h"
#include "game/level/load_scene.h"
#include "game/manager/game_manager.h"
#include "game/pages/home_page.h"
#include "game/play/car.h"
#include "game/ui/ui_manager.h"
#include "tests/support/headless_game.h"

using engine::Vec2;

namespace {

/// A flick: car index and screen direction.
struct Move {
  int car = 0;
  Vec2 direction{0.0f};
};

Vec2 DirectionNamed(const std::string& name) {
  if (name == "up") return {0.0f, 1.0f};
  if (name == "down") return {0.0f, -1.0f};
  if (name == "left") return {-1.0f, 0.0f};
  return {1.0f, 0.0f};
}

/// The game's main scene on a headless engine, with its own data directory.
class Game {
 public:
  Game(const std::vector<std::string>& sets, std::shared_ptr<const engine::Image> levelImage)
      : game_(Config(data_), std::string(UNPARK_SOURCE_DIR) + "/assets") {
    engine::SetLogQuiet(true);
    MainSceneSetup setup;
    setup.sets = sets;
    // Day one's gift taken: a fresh player's first start opens the sign-in calendar over the
    // home page, and the calendar would take every flick.
    setup.sets.push_back("days=1,0,0,0,0,0,0");
    setup.levelImage = std::move(levelImage);
    std::string error;
    ok_ = game_.Start(setup, error) == MainSceneStart::Started;
    for (int i = 0; i < 10 && ok_ && !UIManager::Get().TopPanel(); ++i) Engine().Frame();
    Engine().RunFrames(2);
  }
  ~Game() {
    LevelFlow::fixedLevelImage.reset();
    std::error_code ignored;
    std::filesystem::remove_all(data_, ignored);
  }

  /// The level is built and the home page is on top, so flicks reach the cars.
  bool Ok() const {
    return ok_ && LoadScene::Instance && !LoadScene::Get().cars.empty() && UIManager::Get().IsTopPanel<HomePage>();
  }
  engine::Engine& Engine() { return game_.Engine(); }

  /// Queues a flick of car index over the next three frames, as the headless driver does it.
  void Flick(int index, Vec2 direction) {
    const auto& cars = LoadScene::Get().cars;
    const engine::Camera* camera = Engine().MainCamera();
    if (!camera || index >= static_cast<int>(cars.size()) || !cars[static_cast<size_t>(index)]) return;
    flick_.emplace(*camera, *cars[static_cast<size_t>(index)], direction);
    flickStep_ = 0;
  }

  /// One frame, with the next step of a queued flick.
  void Frame() {
    if (flick_ && flickStep_ < CarFlick::kSteps) Engine().QueueInput(flick_->Step(flickStep_++));
    Engine().Frame();
  }

  /// Builds the level again, as the restart button does, and lets it settle in.
  void Rebuild() {
    flick_.reset();
    LoadScene::Get().ClaenLevel();
    LevelFlow::Get().LoadLevel();
    Engine().RunFrames(2);
  }

 private:
  static std::string MakeDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "unpark-bench-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  static engine::HeadlessConfig Config(const std::string& data) {
    engine::HeadlessConfig config;
    config.dataDirectory = data;
    return config;
  }

  std::string data_ = MakeDataDir();
  HeadlessGame game_;
  bool ok_ = false;
  std::optional<CarFlick> flick_;  // the flick being played, flickStep_ its next step
  int flickStep_ = 0;
};

/// Side of the square lot that holds count cars: 64 up to 500 cars (the budget's lot), larger
/// beyond so that the cars fill about the same share of it.
int LotSide(int count) {
  return std::max(64, 2 * static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count) * 1.25))));
}

/// The colour of car i of a column lot: one of its own for every car, never black, white or the
/// path's red.
std::array<std::uint8_t, 3> CarColor(int i) {
  return {static_cast<std::uint8_t>(20 + i % 200), static_cast<std::uint8_t>(20 + i / 200), 120};
}

/// A square lot of LotSide(count) cells: count cars of 2 x 2 cells stacked in columns from the
/// bottom left, a railing cell in the top-right corner and an eight-cell pedestrian path up the
/// right edge. gap, when not negative, is a car place left empty (the places count on, so the
/// lot still holds count cars).
std::shared_ptr<const engine::Image> ColumnLot(int count, int gap = -1) {
  const int size = LotSide(count), rows = size / 2;
  std::vector<std::uint8_t> rgba(static_cast<size_t>(size * size * 4), 0);
  auto paint = [&rgba, size](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::uint8_t* p = &rgba[static_cast<size_t>((y * size + x) * 4)];
    p[0] = r, p[1] = g, p[2] = b;
  };
  for (int i = 0; i < size * size; ++i) rgba[static_cast<size_t>(i * 4 + 3)] = 255;
  for (int i = 0; i < count; ++i) {
    const int place = gap >= 0 && i >= gap ? i + 1 : i;
    const int column = place / rows, row = place % rows;
    const auto c = CarColor(i);
    for (int dx = 0; dx < 2; ++dx)
      for (int dy = 0; dy < 2; ++dy) paint(2 * column + dx, 2 * row + dy, c[0], c[1], c[2]);
  }
  paint(size - 1, size - 1, 255, 255, 255);
  for (int y = 0; y < 8; ++y) paint(size - 1, y, 255, 0, 0);
  return std::make_shared<const engine::Image>(size, size, std::move(rgba));
}

/// Which car to flick next in a column lot: the highest parked car of the next column in turn.
int NextColumnCar(int& column) {
  const auto& cars = LoadScene::Get().cars;
  std::map<int, std::pair<float, int>> top;  // column x -> (z, index) of its highest parked car
  for (size_t i = 0; i < cars.size(); ++i) {
    const Car* car = cars[i].Get();
    if (!car || car->isInRoad || car->canMove) continue;
    const engine::Vec3 p = car->GetTransform().Position();
    const int x = static_cast<int>(std::lround(p.x * 2.0f));
    auto it = top.find(x);
    if (it == top.end() || p.z > it->second.first) top[x] = {p.z, static_cast<int>(i)};
  }
  if (top.size() == 0) return -1;
  auto it = top.upper_bound(column);
  if (it == top.end()) it = top.begin();
  column = it->first;
  return it->second.second;
}

int ParkedCars() {
  int n = 0;
  for (const auto& ref : LoadScene::Get().cars)
    if (const Car* car = ref.Get(); car && !car->isInRoad) ++n;
  return n;
}

/// What the physics step worked on in the last frame: colliders read again, pairs touching.
struct StepLoad {
  double moving = 0.0, contacts = 0.0;
  void Add(engine::Engine& engine) {
    moving += engine.Physics().MovingCount();
    contacts += engine.Physics().ContactCount();
  }
};

void Counters(benchmark::State& state, int cars, const StepLoad& load) {
  const double frames = static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["cars"] = cars;
  state.counters["moving"] = load.moving / frames;
  state.counters["contacts"] = load.contacts / frames;
  state.counters["per_car"] = benchmark::Counter(
      static_cast<double>(cars), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ShippedLevel(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  std::ifstream in(std::string(UNPARK_SOURCE_DIR) + "/assets/Level/levels.json");
  const nlohmann::json record = nlohmann::json::parse(in, nullptr, false);
  std::vector<Move> moves;
  if (record.is_object())
    for (const auto& entry : record["levels"])
      if (entry["level"] == level)
        for (const auto& m : entry["solution"]) moves.push_back({m["car"].get<int>(), DirectionNamed(m["move"])});
  if (moves.size() < 2) {
    state.SkipWithError("no recorded solution for the level");
    return;
  }
  moves.pop_back();  // never won: the won page would take the input
  Game game({"level=" + std::to_string(level)}, nullptr);
  if (!game.Ok()) {
    state.SkipWithError("the level did not build");
    return;
  }
  const int cars = static_cast<int>(LoadScene::Get().cars.size());
  // One move a second: long enough for each slide to end, as the solution expects.
  constexpr int kFramesPerMove = 60;
  int frame = 0;
  size_t next = 0;
  StepLoad load;
  for (auto _ : state) {
    if (frame % kFramesPerMove == 0) {
      if (next == moves.size()) {
        state.PauseTiming();
        game.Rebuild();
        next = 0;
        state.ResumeTiming();
      }
      game.Flick(moves[next].car, moves[next].direction);
      ++next;
    }
    game.Frame();
    load.Add(game.Engine());
    ++frame;
  }
  Counters(state, cars, load);
}

void BM_Lot(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Game game({}, ColumnLot(count));
  if (!game.Ok() || static_cast<int>(LoadScene::Get().cars.size()) != count) {
    state.SkipWithError("the lot did not build");
    return;
  }
  // 1.5 s: the road of a 64 x 64 lot lets a car on about every 1.4 s (its spacing rule), so the
  // queue stays short, as in play. Faster, waiting cars pile up on one spot, all touching.
  constexpr int kFramesPerFlick = 90;
  int frame = 0, column = -1;
  StepLoad load;
  for (auto _ : state) {
    if (frame % kFramesPerFlick == 0) {
      // Keep some cars parked: a lot that empties is won and the won page takes the input.
      if (ParkedCars() <= std::max(2, count / 10)) {
        state.PauseTiming();
        game.Rebuild();
        column = -1;
        state.ResumeTiming();
      }
      if (const int car = NextColumnCar(column); car >= 0) game.Flick(car, {0.0f, 1.0f});
    }
    game.Frame();
    load.Add(game.Engine());
    ++frame;
  }
  Counters(state, count, load);
}

void BM_LotStill(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Game game({}, ColumnLot(count));
  if (!game.Ok() || static_cast<int>(LoadScene::Get().cars.size()) != count) {
    state.SkipWithError("the lot did not build");
    return;
  }
  StepLoad load;
  for (auto _ : state) {
    game.Frame();
    load.Add(game.Engine());
  }
  Counters(state, count, load);
}

void BM_LotSliding(benchmark::State& state) {
  const int parked = static_cast<int>(state.range(0));
  // Places 4 and 5 of the first column: the sliding car and the gap above it.
  constexpr int kSlider = 4, kGap = 5;
  Game game({}, ColumnLot(parked + 1, kGap));
  if (!game.Ok() || static_cast<int>(LoadScene::Get().cars.size()) != parked + 1) {
    state.SkipWithError("the lot did not build");
    return;
  }
  const auto colour = CarColor(kSlider);
  const auto& colours = LoadScene::Get().carColors;
  int slider = -1;
  for (size_t i = 0; i < colours.size(); ++i)
    if (std::lround(colours[i].r * 255.0f) == colour[0] && std::lround(colours[i].g * 255.0f) == colour[1] &&
        std::lround(colours[i].b * 255.0f) == colour[2])
      slider = static_cast<int>(i);
  if (slider < 0) {
    state.SkipWithError("the sliding car is not in the lot");
    return;
  }
  // A second each way: the slide into the gap, the knock against the car beyond, the rest.
  constexpr int kFramesPerFlick = 60;
  int frame = 0;
  bool up = true;
  StepLoad load;
  for (auto _ : state) {
    if (frame % kFramesPerFlick == 0) {
      game.Flick(slider, {0.0f, up ? 1.0f : -1.0f});
      up = !up;
    }
    game.Frame();
    load.Add(game.Engine());
    ++frame;
  }
  Counters(state, parked, load);
}

}  // namespace

BENCHMARK(BM_ShippedLevel)->Arg(5)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lot)->Arg(10)->Arg(100)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LotStill)->Arg(10)->Arg(100)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LotSliding)->Arg(10)->Arg(100)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
