// One logic frame of the game in play: the real main scene on the headless platform (no drawing),
// cars flicked through the real input path, sliding, knocking into each other, queued on the road
// and driven out, the pedestrian walking.
//
//   BM_ShippedLevel/N  level N of assets/Level played with its recorded solution, over and over
//                      (the last move is left out, so the level is rebuilt rather than won)
//   BM_Lot/N           a 64 x 64 lot with N cars in columns; the top car of a column is flicked
//                      out every 1.5 s, round the columns, and the lot rebuilt when it runs low
//
// Rebuilds run with the clock stopped. per_car staying flat as N grows shows the cost is linear.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/media_components.h"
#include "engine/assets/image.h"
#include "engine/audio/silent_audio_system.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/render/camera.h"
#include "engine/runtime/engine.h"
#include "game/core/game_manager.h"
#include "game/core/main_scene.h"
#include "game/level/load_scene.h"
#include "game/play/car.h"
#include "game/ui/ui_manager.h"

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
      : platform_(Config(data_)), engine_(platform_, std::string(UNPARK_SOURCE_DIR) + "/assets") {
    engine::SetLogQuiet(true);
    engine_.SetAudio(&audio_);
    engine::RegisterMediaComponents();
    MainSceneSetup setup;
    setup.sets = sets;
    setup.levelImage = std::move(levelImage);
    std::string error;
    ok_ = StartMainScene(engine_, setup, error) == MainSceneStart::Started;
    for (int i = 0; i < 10 && ok_ && !UIManager::Get().TopPanel(); ++i) engine_.Frame();
    engine_.RunFrames(2);
  }
  ~Game() {
    GameManager::fixedLevelImage.reset();
    std::error_code ignored;
    std::filesystem::remove_all(data_, ignored);
  }

  bool Ok() const { return ok_ && LoadScene::Instance && !LoadScene::Get().cars.empty(); }
  engine::Engine& Engine() { return engine_; }

  /// Queues a flick of car index over the next three frames, as the headless driver does it.
  void Flick(int index, Vec2 direction) {
    const auto& cars = LoadScene::Get().cars;
    engine::Camera* camera = engine_.MainCamera();
    if (!camera || index >= static_cast<int>(cars.size()) || !cars[static_cast<size_t>(index)]) return;
    const engine::Vec3 s = camera->WorldToScreenPoint(cars[static_cast<size_t>(index)]->GetTransform().Position());
    const Vec2 from(s.x, s.y), to = from + direction * 40.0f;
    pending_ = {[from](engine::Input& in) { in.PointerDown(from); }, [to](engine::Input& in) { in.PointerMove(to); },
                [to](engine::Input& in) { in.PointerUp(to); }};
  }

  /// One frame, with the next step of a queued flick.
  void Frame() {
    if (!pending_.empty()) {
      engine_.QueueInput(pending_.front());
      pending_.erase(pending_.begin());
    }
    engine_.Frame();
  }

  /// Builds the level again, as the restart button does, and lets it settle in.
  void Rebuild() {
    pending_.clear();
    LoadScene::Get().ClaenLevel();
    GameManager::Get().LoadLevel();
    engine_.RunFrames(2);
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
  engine::HeadlessPlatform platform_;
  engine::SilentAudioSystem audio_;
  engine::Engine engine_;
  bool ok_ = false;
  std::vector<std::function<void(engine::Input&)>> pending_;
};

/// A 64 x 64 lot: count cars of 2 x 2 cells stacked in columns of 32 from the left, a railing
/// cell in the top-right corner and an eight-cell pedestrian path up the right edge.
std::shared_ptr<const engine::Image> ColumnLot(int count) {
  const int size = 64;
  std::vector<std::uint8_t> rgba(static_cast<size_t>(size * size * 4), 0);
  auto paint = [&rgba, size](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::uint8_t* p = &rgba[static_cast<size_t>((y * size + x) * 4)];
    p[0] = r, p[1] = g, p[2] = b;
  };
  for (int i = 0; i < size * size; ++i) rgba[static_cast<size_t>(i * 4 + 3)] = 255;
  for (int i = 0; i < count; ++i) {
    const int column = i / 32, row = i % 32;
    // A colour of its own for every car, never black, white or the path's red.
    const auto r = static_cast<std::uint8_t>(20 + i % 200), g = static_cast<std::uint8_t>(40 + 40 * (i / 200));
    for (int dx = 0; dx < 2; ++dx)
      for (int dy = 0; dy < 2; ++dy) paint(2 * column + dx, 2 * row + dy, r, g, 120);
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

void Counters(benchmark::State& state, int cars, double contacts) {
  state.counters["cars"] = cars;
  state.counters["contacts"] = contacts / static_cast<double>(std::max<int64_t>(1, state.iterations()));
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
  double contacts = 0.0;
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
    contacts += game.Engine().Physics().ContactCount();
    ++frame;
  }
  Counters(state, cars, contacts);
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
  double contacts = 0.0;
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
    contacts += game.Engine().Physics().ContactCount();
    ++frame;
  }
  Counters(state, count, contacts);
}

}  // namespace

BENCHMARK(BM_ShippedLevel)->Arg(5)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lot)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
