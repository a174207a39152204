/*
 * Builds and caches a one-off drawing of the held group, so that each drag step can lay the group
 * over the scene instead of drawing every piece again. Make records the grabbed piece, the image
 * and scratch sizes, and each member's place relative to the grabbed piece. Where it can, it then
 * draws the group over black band by band and turns the per-pixel coverage masks into runs per
 * row, each run either set or ORed. Matches decides whether the cached layer still fits the held
 * group. Show composites scene and layer row by row into the output surface.
 */
#include "play/lifted_group.h"

#include <algorithm>
#include <cstring>

#include "platform/mono_bitmap.h"
#include "play/painter.h"

namespace tessora {

const LiftedGroup* HeldGroup::Layer(const Board& b) {
  // The layer is rebuilt only when there is none or it no longer matches, so plain drag moves
  // reuse it.
  if (!Lifted || !Lifted->Matches(b)) Lifted = LiftedGroup::Make(b);
  return Lifted.get();
}

namespace {

// A layer larger than this is not made; the group is drawn piece by piece instead.
constexpr int64_t kMaxLayerPixels = int64_t(64) << 20;

// Moves every piece of pieces by (dx, dy) for as long as it lives, and back after.
class Shifted {
 public:
  Shifted(const std::vector<TPuzzle*>& pieces, int32_t dx, int32_t dy)
      : pieces_(pieces), dx_(dx), dy_(dy) {
    for (TPuzzle* p : pieces_)
      p->Rect = p->Rect.Translated(dx_, dy_);
  }
  // The destructor runs on every return from Make after the shift, including the early one when
  // drawing fails, so the pieces always get their true Rects back.
  ~Shifted() {
    for (TPuzzle* p : pieces_)
      p->Rect = p->Rect.Translated(-dx_, -dy_);
  }
  Shifted(const Shifted&) = delete;
  Shifted& operator=(const Shifted&) = delete;

 private:
  // This is a reference, so the vector must outlive this object; in Make, group is declared before
  // inLayer and is destroyed after it.
  const std::vector<TPuzzle*>& pieces_;
  int32_t dx_, dy_;
};

}  // namespace

std::unique_ptr<LiftedGroup> LiftedGroup::Make(const Board& b) {
  if (!b.Held.GrabbedPiece || b.Held.DragGroup.empty()) return nullptr;
  auto layer = std::unique_ptr<LiftedGroup>(new LiftedGroup);
  LiftedGroup& l = *layer;
  l.grabbed_ = b.Held.GrabbedPiece;
  l.image_ = b.PieceImage.get();
  if (l.image_) {
    l.imageWidth_ = l.image_->Width();
    l.imageHeight_ = l.image_->Height();
  }
  if (b.Surfaces.ScratchBitmap) {
    l.scratchWidth_ = b.Surfaces.ScratchBitmap->Width();
    l.scratchHeight_ = b.Surfaces.ScratchBitmap->Height();
  }
  const Point origin = b.Held.GrabbedPiece->Rect.TopLeft();
  Rect box = b.Held.DragGroup.front()->Rect;
  for (const TPuzzle* g : b.Held.DragGroup) {
    // Places are stored relative to the grabbed piece, so moving the whole group keeps Matches
    // true. Example: grabbed at (100,50) and a member at (140,50) gives a Place with Left 40.
    l.members_.push_back(Member{g, g->Rect.Translated(-origin.X, -origin.Y), g->Quarter});
    box = box.United(Rect{g->Rect.Left, g->Rect.Top, g->Rect.Right + ShadowOffset(b),
                          g->Rect.Bottom + ShadowOffset(b)});
  }
  // A layer returned here has usable_ false but still matches, so it is not rebuilt at every drag
  // step.
  if (!l.image_ || !b.Surfaces.ScratchBitmap || box.IsEmpty() ||
      int64_t(box.Width()) * box.Height() > kMaxLayerPixels)
    return layer;

  // The layer is the group drawn over clear black, with what the drawing did to each pixel:
  // set it to a colour, ORed a colour into it, or left it.
  const std::vector<TPuzzle*> group(b.Held.DragGroup.begin(), b.Held.DragGroup.end());
  const std::vector<const TPuzzle*> drawn(group.begin(), group.end());
  Surface low(box.Width(), box.Height(), 0x00000000u);
  RowCoverage coverage;
  // Shifting the pieces puts the box's top-left at layer pixel (0,0).
  const Shifted inLayer(group, -box.Left, -box.Top);
  PieceRows rows(drawn, ShadowOffset(b), *b.Surfaces.ScratchBitmap, *b.PieceImage);
  // One entry per row, plus the sentinel added after the loop.
  l.rowRuns_.reserve(size_t(low.Height()) + 1);
  for (int32_t top = 0; top < low.Height(); top += kBandRows) {
    const int32_t bottom = std::min(top + kBandRows, low.Height());
    // Pieces whose drawing the one pass can not describe are drawn one by one at every step.
    if (!rows.Draw(low, top, bottom, &coverage)) return layer;
    for (int32_t y = top; y < bottom; ++y) {
      // rowRuns_[y] is the index of row y's first run. AddRuns merges only with runs at or after
      // this index, so a run never spans two rows.
      l.rowRuns_.push_back(l.runs_.size());
      const size_t at = size_t(y - top) * size_t(coverage.Words);
      // Word k covers the 64 columns starting at coverage.Left + 64k.
      for (int32_t k = 0; k < coverage.Words; ++k)
        l.AddRuns(coverage.Left + 64 * k, coverage.Set[at + size_t(k)],
                  coverage.Ored[at + size_t(k)]);
    }
  }
  l.rowRuns_.push_back(l.runs_.size());
  l.area_ = box.Translated(-origin.X, -origin.Y);
  l.pixels_ = std::move(low);
  l.usable_ = true;
  return layer;
}

void LiftedGroup::AddRuns(int32_t x, uint64_t set, uint64_t ored) {
  const uint64_t any = set | ored;
  ForEachBitRun(any, [&](int start, int length) {
    for (int at = start, end = start + length; at < end;) {
      // Column x + at sits in bit 63 - at.
      const bool over = (ored >> (63 - at) & 1) != 0;
      // Shifting brings column at to the top bit, and inverting turns the leading same-kind bits
      // into zeros for clz to count. Example: set bits at 0..2 with at 0 give three leading zeros,
      // so same is 3. An all-ones word would give rest 0, which clz cannot take, so that case is
      // handled separately.
      const uint64_t rest = ~((over ? ored : set) << at);
      const int same = std::min(rest == 0 ? 64 - at : __builtin_clzll(rest), end - at);
      const size_t first = rowRuns_.back();
      // Runs of the same kind that touch, for example across a 64-column word boundary, are joined
      // into one.
      if (runs_.size() > first && runs_.back().Over == over &&
          runs_.back().X + runs_.back().Length == x + at)
        runs_.back().Length += same;
      else
        runs_.push_back(Run{x + at, same, over});
      at += same;
    }
  });
}

bool LiftedGroup::Matches(const Board& b) const {
  if (b.Held.GrabbedPiece != grabbed_ || !b.Held.GrabbedPiece || b.PieceImage.get() != image_ ||
      b.Held.DragGroup.size() != members_.size())
    return false;
  if (image_ && (image_->Width() != imageWidth_ || image_->Height() != imageHeight_)) return false;
  const int32_t sw = b.Surfaces.ScratchBitmap ? b.Surfaces.ScratchBitmap->Width() : 0;
  const int32_t sh = b.Surfaces.ScratchBitmap ? b.Surfaces.ScratchBitmap->Height() : 0;
  if (sw != scratchWidth_ || sh != scratchHeight_) return false;
  const Point origin = b.Held.GrabbedPiece->Rect.TopLeft();
  auto m = members_.begin();
  // Members are compared in order, so the same pieces in a different DragGroup order do not match.
  for (const TPuzzle* g : b.Held.DragGroup) {
    if (g != m->Piece || g->Quarter != m->Quarter ||
        g->Rect.Translated(-origin.X, -origin.Y) != m->Place)
      return false;
    ++m;
  }
  return true;
}

void LiftedGroup::Show(const Surface& scene, Surface& out, const Rect& r, Point grabbed,
                       Point outAt) const {
  // The result is clipped to the scene and to out, where out is placed at window point outAt.
  const Rect shown =
      r.Intersected(scene.Bounds()).Intersected(out.Bounds().Translated(outAt.X, outAt.Y));
  if (shown.IsEmpty()) return;
  const Rect layer = area_.Translated(grabbed.X, grabbed.Y);
  // d points at out's pixel for window column outAt.X.
  auto copyScene = [](Pixel* d, const Pixel* s, int32_t from, int32_t to, int32_t shift) {
    if (from < to) std::memcpy(d + (from - shift), s + from, size_t(to - from) * sizeof(Pixel));
  };
  const int32_t shift = outAt.X;
  for (int32_t y = shown.Top; y < shown.Bottom; ++y) {
    Pixel* d = out.Row(y - outAt.Y);
    const Pixel* s = scene.Row(y);
    int32_t x = shown.Left;
    const int32_t ly = y - layer.Top;
    if (usable_ && ly >= 0 && ly < layer.Height()) {
      const Pixel* own = pixels_.Row(ly);
      // x only moves forward, and a run that starts past shown.Right ends the row, so the runs of
      // a row must lie left to right.
      for (size_t k = rowRuns_[size_t(ly)]; k < rowRuns_[size_t(ly) + 1]; ++k) {
        const Run& run = runs_[k];
        const int32_t from = std::max(layer.Left + run.X, x);
        const int32_t to = std::min(layer.Left + run.X + run.Length, shown.Right);
        if (from >= to) {
          if (layer.Left + run.X >= shown.Right) break;
          continue;
        }
        copyScene(d, s, x, from, shift);
        const Pixel* o = own + (from - layer.Left);
        Pixel* dd = d + (from - shift);
        // Over runs OR the layer's colour into the scene pixel; other runs copy the layer pixel
        // unchanged.
        if (run.Over)
          for (int32_t i = 0; i < to - from; ++i)
            dd[i] = s[from + i] | o[i];
        else
          std::memcpy(dd, o, size_t(to - from) * sizeof(Pixel));
        x = to;
      }
    }
    // The rest of the row, after the last run or with no layer at all, comes from the scene.
    copyScene(d, s, x, shown.Right, shift);
  }
}

}  // namespace tessora
