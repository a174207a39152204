// Play on a full-HD board with the ~1,200 pieces of size class 4, and on a 4K board with 4,500
// pieces (large:1): drag steps, releases and turns; and, as the yardstick of the drag step and
// the turn of the whole puzzle in the same run, copying their update rectangle twice.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "bench_board.h"
#include "play/arrange.h"
#include "play/drag.h"
#include "play/piece_store.h"
#include "play/render.h"
#include "puzzle/quarter_turn.h"

namespace tessora::bench {
namespace {

// Every piece loose, spread at random over the whole board.
bool BuildLoose(BenchGame& game) {
  if (!game.Build()) return false;
  ArrangeRandom(game.b);
  return true;
}

void Press(BoardState& b, Point p, KeyState keys = {}) {
  FormMouseDown(b, MouseButton::Left, keys, p.X, p.Y);
}

// One drag step of a single piece: the topmost piece, moved to and fro by 4 pixels.
void BM_DragStepSinglePiece(benchmark::State& state) {
  BenchGame game(4, 3);
  if (!BuildLoose(game)) return state.SkipWithError("NewGame failed");
  const Point at = BodyPoint(*game.b.Pieces->back());
  Press(game.b, at);
  if (game.b.Held.DragGroup.size() != 1) return state.SkipWithError("no single piece picked");
  int step = 0;
  for (auto _ : state) {
    const int32_t dx = (step++ & 1) ? 0 : 4;
    FormMouseMove(game.b, KeyState{}, at.X + dx, at.Y + dx);
  }
  state.counters["group"] = double(game.b.Held.DragGroup.size());
}
BENCHMARK(BM_DragStepSinglePiece)->Unit(benchmark::kMicrosecond);

// One drag step of the whole solved puzzle, held as one group.
void BM_DragStepWholePuzzle(benchmark::State& state) {
  BenchGame game(4, 3, state.range(0) != 0);
  if (!game.Build()) return state.SkipWithError("NewGame failed");
  game.Solve();
  const TPuzzle* grip = game.Piece(game.b.Cols / 2, game.b.Rows / 2);
  const Point at = BodyPoint(*grip);
  Press(game.b, at);
  if (game.b.Held.DragGroup.size() != game.b.Pieces->size())
    return state.SkipWithError("the whole puzzle was not picked");
  int step = 0;
  for (auto _ : state) {
    const int32_t dx = (step++ & 1) ? 0 : 4;
    FormMouseMove(game.b, KeyState{}, at.X + dx, at.Y + dx);
  }
  state.counters["group"] = double(game.b.Held.DragGroup.size());
}
BENCHMARK(BM_DragStepWholePuzzle)->ArgName("large")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The press that lifts the whole solved puzzle: the pick, the layer the drag steps lay over the
// scene, and the first showing. Letting go again is not timed.
void BM_GrabWholePuzzle(benchmark::State& state) {
  BenchGame game(4, 3);
  if (!game.Build()) return state.SkipWithError("NewGame failed");
  game.Solve();
  const Point at = BodyPoint(*game.Piece(game.b.Cols / 2, game.b.Rows / 2));
  for (auto _ : state) {
    Press(game.b, at);
    state.PauseTiming();
    if (game.b.Held.DragGroup.size() != game.b.Pieces->size())
      return state.SkipWithError("the whole puzzle was not picked");
    FormMouseUp(game.b, MouseButton::Left, KeyState{}, at.X, at.Y);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GrabWholePuzzle)->Unit(benchmark::kMillisecond);

// One release (two drop passes) of a single piece among the loose pieces. With a snap the
// piece is let go 2 pixels right of and 1 pixel below its place beside a neighbour from the
// picture, and the snap moves it there; without, it is let go 3 pixels from where it lay.
void BM_ReleaseSinglePiece(benchmark::State& state) {
  const bool snap = state.range(0) != 0;
  BenchGame game(4, 3, state.range(1) != 0);
  if (!BuildLoose(game)) return state.SkipWithError("NewGame failed");
  BoardState& b = game.b;
  TPuzzle& q = *game.Piece(b.Cols / 2, b.Rows / 2);
  TPuzzle& g = *game.Piece(b.Cols / 2 + 1, b.Rows / 2);
  // The same turn for both, and g on top so that a press on its body picks it.
  while (g.Quarter != q.Quarter)
    QuarterTurn(g, kTurnCounterClockwise, *b.PieceImage);
  MoveToBack(*b.Pieces, g);
  ComposeScene(b);
  const int16_t qGroup = q.Group, gGroup = g.Group;
  const Point place = SnapPlace(b, q, g);
  for (auto _ : state) {
    state.PauseTiming();
    q.Group = qGroup;  // undo the last snap's merge
    const Point from = BodyPoint(g);
    const Point target =
        snap ? Point{place.X + 2, place.Y + 1} : Point{g.Rect.Left + 3, g.Rect.Top};
    const Point to{from.X + target.X - g.Rect.Left, from.Y + target.Y - g.Rect.Top};
    Press(b, from);
    if (b.Held.GrabbedPiece != &g || b.Held.DragGroup.size() != 1)
      return state.SkipWithError("wrong pick");
    FormMouseMove(b, KeyState{}, to.X, to.Y);
    state.ResumeTiming();
    FormMouseUp(b, MouseButton::Left, KeyState{}, to.X, to.Y);
    state.PauseTiming();
    const bool snapped = q.Group == gGroup;
    if (snapped != snap) return state.SkipWithError("the drop did not do what was wanted");
    if (!snap) {
      // Back to where it lay, so that the piece does not wander off the board.
      Press(b, to);
      FormMouseMove(b, KeyState{}, from.X, from.Y);
      FormMouseUp(b, MouseButton::Left, KeyState{}, from.X, from.Y);
    }
    state.ResumeTiming();
  }
  state.counters["pieces"] = double(b.Pieces->size());
}
BENCHMARK(BM_ReleaseSinglePiece)
    ->ArgNames({"snap", "large"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

// One turn of the whole solved puzzle: RotateGroup alone, the pick before it not counted.
void BM_RotateWholePuzzle(benchmark::State& state) {
  BenchGame game(4, 3, state.range(0) != 0);
  if (!game.Build()) return state.SkipWithError("NewGame failed");
  game.Solve();
  BoardState& b = game.b;
  const Point at = BodyPoint(*game.Piece(b.Cols / 2, b.Rows / 2));
  for (auto _ : state) {
    state.PauseTiming();
    if (!PickPiece(b, at) || b.Held.DragGroup.size() != b.Pieces->size())
      return state.SkipWithError("the whole puzzle was not picked");
    state.ResumeTiming();
    RotateGroup(b, kTurnCounterClockwise, at.X, at.Y);
  }
}
BENCHMARK(BM_RotateWholePuzzle)->ArgName("large")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The turn of every piece of the solved puzzle alone (cells and masks, QuarterTurn in the
// order RotateGroup turns them), without moving or drawing them.
void BM_TurnAllCells(benchmark::State& state) {
  BenchGame game(4, 3, state.range(0) != 0);
  if (!game.Build()) return state.SkipWithError("NewGame failed");
  game.Solve();
  BoardState& b = game.b;
  std::vector<TPuzzle*> pieces;
  for (const auto& p : *b.Pieces)
    pieces.push_back(p.get());
  std::sort(pieces.begin(), pieces.end(), [](const TPuzzle* a, const TPuzzle* c) {
    return a->Row != c->Row ? a->Row < c->Row : a->Col < c->Col;
  });
  for (auto _ : state)
    for (TPuzzle* p : pieces)
      QuarterTurn(*p, kTurnCounterClockwise, *b.PieceImage);
  state.counters["pieces"] = double(pieces.size());
}
BENCHMARK(BM_TurnAllCells)->ArgName("large")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same turn as the user makes it: Ctrl + left press (pick, turn, drop pass) and release.
void BM_TurnPressWholePuzzle(benchmark::State& state) {
  BenchGame game(4, 3);
  if (!game.Build()) return state.SkipWithError("NewGame failed");
  game.Solve();
  BoardState& b = game.b;
  const Point at = BodyPoint(*game.Piece(b.Cols / 2, b.Rows / 2));
  KeyState ctrl;
  ctrl.Ctrl = true;
  for (auto _ : state) {
    Press(b, at, ctrl);
    FormMouseUp(b, MouseButton::Left, KeyState{}, at.X, at.Y);
  }
}
BENCHMARK(BM_TurnPressWholePuzzle)->Unit(benchmark::kMillisecond);

// The rectangle that a drag step (step:1) or a turn (step:0) of the whole solved puzzle shows,
// clipped to the board: the update rectangle of the pick point and, for the step, of the point 4
// pixels further; the turn shows its turned group inside the update rectangle of its drop pass.
Rect WholePuzzleRect(bool large, bool step) {
  BenchGame game(4, 3, large);
  if (!game.Build()) return Rect{};
  game.Solve();
  BoardState& b = game.b;
  const Point at = BodyPoint(*game.Piece(b.Cols / 2, b.Rows / 2));
  if (!PickPiece(b, at)) return Rect{};
  const int32_t d = step ? 4 : 0;
  return UpdateRect(b, at.X + d, at.Y + d).Intersected(Rect{0, 0, b.BoardWidth, b.BoardHeight});
}

// Copies the rectangle of BM_DragStepWholePuzzle (step:1) or BM_RotateWholePuzzle (step:0)
// twice with memcpy, row by row: from one board-sized surface into a second and from that into
// a third, as a drag step once went through the back buffer to the window.
void BM_CopyRectTwice(benchmark::State& state) {
  const bool step = state.range(0) != 0, large = state.range(1) != 0;
  const Rect r = WholePuzzleRect(large, step);
  if (r.IsEmpty()) return state.SkipWithError("no rectangle");
  const int32_t w = large ? kLargeScreenWidth + 1 : 1921, h = large ? kLargeScreenHeight : 1080;
  Surface from(w, h, 0xFF123456u), over(w, h), to(w, h);
  const size_t bytes = size_t(r.Width()) * sizeof(Pixel);
  for (auto _ : state) {
    for (int32_t y = r.Top; y < r.Bottom; ++y)
      std::memcpy(over.Row(y) + r.Left, from.Row(y) + r.Left, bytes);
    for (int32_t y = r.Top; y < r.Bottom; ++y)
      std::memcpy(to.Row(y) + r.Left, over.Row(y) + r.Left, bytes);
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = double(r.Width()) * r.Height();
}
BENCHMARK(BM_CopyRectTwice)
    ->ArgNames({"step", "large"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessora::bench
