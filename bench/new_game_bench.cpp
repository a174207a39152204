// NewGame end to end: decoding the JPEG, scaling, the grid, cutting with random turns, the
// arrangement and composing the board.
#include <benchmark/benchmark.h>

#include "bench_board.h"
#include "build/picture_load.h"

namespace tessora::bench {
namespace {

void BM_NewGame(benchmark::State& state) {
  BenchGame game(int32_t(state.range(0)), 3);
  for (auto _ : state) {
    // Throwing the last puzzle away is not part of building the next one.
    state.PauseTiming();
    ClearPieces(game.b);
    ReleaseImages(game.b);
    state.ResumeTiming();
    if (!game.Build()) {
      state.SkipWithError("NewGame failed");
      return;
    }
  }
  state.counters["pieces"] = double(game.b.Pieces->size());
}
BENCHMARK(BM_NewGame)->ArgName("size")->Arg(4)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessora::bench
