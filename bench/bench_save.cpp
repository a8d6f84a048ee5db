// One durable save of both records (what every PlayData setter does): encode, write a temp file,
// fsync, keep the backup, rename, fsync the directory — for Car.bin and then House.bin.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "game/data/save_records.h"
#include "tests/support/temp_dir.h"

static void BM_SaveBothFiles(benchmark::State& state) {
  TempDir dir("unpark-bench-save");
  SaveStore store(dir.Path());
  PlayData data;
  HouseData house;
  SaveRecords::LoadOrCreate(store, data, house);
  for (auto _ : state) {
    data.tasks[0].progress++;
    if (!SaveRecords::Write(store, data, house)) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveBothFiles)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
