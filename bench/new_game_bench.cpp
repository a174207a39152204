// NewGame end to end: decoding the JPEG, scaling, the grid, cutting with random turns, the
// arrangement and composing the board; and, as its yardstick in the same run, decoding the same
// JPEG alone.
#include <benchmark/benchmark.h>

#include <optional>

#include "bench_board.h"
#include "game/new_game.h"
#include "platform/picture_file.h"

namespace tessora::bench {
namespace {

void RunNewGame(benchmark::State& state, BenchGame& game) {
  for (auto _ : state) {
    // Throwing the last puzzle away is not part of building the next one.
    state.PauseTiming();
    game.b.ClearPieces();
    ReleaseImages(game.b);
    state.ResumeTiming();
    if (!game.Build()) {
      state.SkipWithError("NewGame failed");
      return;
    }
  }
  state.counters["pieces"] = double(game.b.Pieces->size());
}

void BM_NewGame(benchmark::State& state) {
  BenchGame game(int32_t(state.range(0)), 3);
  RunNewGame(state, game);
}
BENCHMARK(BM_NewGame)->ArgName("size")->Arg(4)->Arg(1)->Unit(benchmark::kMillisecond);

// 4,500 pieces of a 3600 x 2000 picture on a 3840 x 2160 screen.
void BM_NewGameLarge(benchmark::State& state) {
  BenchGame game(4, 3, true);
  RunNewGame(state, game);
}
BENCHMARK(BM_NewGameLarge)->Unit(benchmark::kMillisecond);

// Decoding the JPEG of BM_NewGame (large:0) or of BM_NewGameLarge (large:1) alone.
void BM_DecodePicture(benchmark::State& state) {
  const std::string& path = state.range(0) != 0
                                ? BenchPicturePath(kLargePictureWidth, kLargePictureHeight)
                                : BenchPicturePath();
  for (auto _ : state) {
    std::optional<Image24> picture = LoadPictureFile(path, false);
    if (!picture) return state.SkipWithError("the picture could not be decoded");
    benchmark::DoNotOptimize(picture->Data());
  }
}
BENCHMARK(BM_DecodePicture)->ArgName("large")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessora::bench
