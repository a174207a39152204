#include "puzzle/scaled_edges.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace tessora {

namespace {

// Palette indices of the drawings.
enum : uint8_t { kLight = 1, kDark = 2, kOff = 3, kOn = 12 };

// The knob-out outline of each size class, in logical pixels of the canonical frame (a bottom
// band seen from the piece above it: x along the band, y the depth into it); the values of
// tools/gen_edges.py.
struct ShapeParams {
  double HeadA, HeadY, HeadUp, HeadLow, Neck, Fillet, Blend, ShEnd, ShAngle, ShH1, ShH2;
};
constexpr ShapeParams kShapes[4] = {
    {15.6, 5.5, 10.1, 5.3, 8.5, 5.5, 2.5, 29.5, 0.0, 4.0, 4.0},
    {13.5, 4.8, 8.9, 4.6, 7.5, 5.0, 2.2, 23.5, 0.0, 4.0, 4.0},
    {11.0, 3.5, 6.3, 3.4, 6.0, 4.0, 1.8, 18.5, 0.0, 4.0, 4.0},
    {7.6, 2.8, 5.1, 2.8, 4.3, 3.0, 1.3, 14.5, 0.0, 4.0, 4.0},
};

struct Vec {
  double X, Y;
};

double SmoothMax(double a, double b, double k) {
  const double h = std::max(k - std::abs(a - b), 0.0) / k;
  return std::max(a, b) + h * h * k / 4.0;
}

Vec Bezier(const std::array<Vec, 4>& p, double t) {
  const double u = 1.0 - t;
  return Vec{
      u * u * u * p[0].X + 3 * u * u * t * p[1].X + 3 * u * t * t * p[2].X + t * t * t * p[3].X,
      u * u * u * p[0].Y + 3 * u * u * t * p[1].Y + 3 * u * t * t * p[2].Y + t * t * t * p[3].Y};
}

// The boundary between the knob-out piece (y below the curve) and its neighbour in one band.
class Outline {
 public:
  Outline(int32_t cell, int32_t tab, const ShapeParams& p)
      : cell_(cell), tab_(tab), p_(p), xc_(cell / 2.0) {
    const double half = tab / 2.0;
    const double ang = p.ShAngle * (std::numbers::pi / 180.0);
    sh_ = {Vec{half, half}, Vec{half + p.ShH1 * std::cos(ang), half - p.ShH1 * std::sin(ang)},
           Vec{p.ShEnd - p.ShH2, 0.0}, Vec{p.ShEnd, 0.0}};
    headTop_ = p.HeadY + p.HeadUp;
    MakePolyline();
  }

  [[nodiscard]] double KnobHalf(double y) const {
    if (y < 0.0 || y >= headTop_) return 0.0;
    const double yh = p_.HeadY;
    const double b = y >= yh ? p_.HeadUp : p_.HeadLow;
    const double q = (y - yh) / b;
    const double head = std::abs(q) < 1.0 ? p_.HeadA * std::sqrt(1.0 - q * q) : 0.0;
    if (y >= yh) return head;
    const double r = p_.Fillet;
    double neck = p_.Neck;
    if (y < r) neck += r - std::sqrt(std::max(0.0, r * r - (r - y) * (r - y)));
    return SmoothMax(head, neck, p_.Blend);
  }

  [[nodiscard]] double ShoulderY(double x) const {
    double lo = 0.0, hi = 1.0;
    for (int i = 0; i < 50; ++i) {
      const double mid = (lo + hi) / 2.0;
      if (Bezier(sh_, mid).X < x)
        lo = mid;
      else
        hi = mid;
    }
    return Bezier(sh_, (lo + hi) / 2.0).Y;
  }

  [[nodiscard]] bool InRegion(double x, double y) const {
    if (x > xc_) x = cell_ - x;  // symmetric about the band's middle
    if (x <= sh_[0].X) return y < sh_[0].Y;
    if (x < sh_[3].X && y < Shoulder(x)) return true;
    return std::abs(x - xc_) < KnobHalf(y);
  }

  // The unit normal of the boundary segment nearest (x, y), pointing away from the region; of
  // equally near ones the first.
  [[nodiscard]] Vec NearestNormal(double x, double y) const {
    // The squared distance to segment i; negative for a segment of no length.
    const auto distance = [&](size_t i) {
      const Vec a = polyline_[i], b = polyline_[i + 1];
      const double dx = b.X - a.X, dy = b.Y - a.Y;
      const double ll = dx * dx + dy * dy;
      if (ll == 0.0) return -1.0;
      double t = ((x - a.X) * dx + (y - a.Y) * dy) / ll;
      t = t < 0.0 ? 0.0 : t > 1.0 ? 1.0 : t;
      const double ex = a.X + t * dx - x, ey = a.Y + t * dy - y;
      return ex * ex + ey * ey;
    };
    // Neighbouring pixels are nearest to the same segment or one close to it: starting from the
    // last one found, most segments are passed over by their boxes.
    size_t found = hint_ + 1 < polyline_.size() ? hint_ : 0;
    double best = distance(found);
    // Segments (or runs of them) whose box lies farther than the nearest one so far can not be
    // nearer (the margin keeps rounding from passing over one that would tie).
    const auto farther = [&](const Box& box) {
      if (best < 0.0) return false;
      const double ox = std::max(std::max(box.Left - x, x - box.Right), 0.0);
      const double oy = std::max(std::max(box.Top - y, y - box.Bottom), 0.0);
      return ox * ox + oy * oy > best * (1.0 + 1e-9) + 1e-12;
    };
    const size_t segments = polyline_.size() - 1;
    for (size_t run = 0; run * kRun < segments; ++run) {
      if (farther(runs_[run])) continue;
      for (size_t i = run * kRun; i < std::min(segments, (run + 1) * kRun); ++i) {
        if ((i == found && best >= 0.0) || farther(boxes_[i])) continue;
        const double d2 = distance(i);
        if (d2 < 0.0) continue;
        if (best < 0.0 || d2 < best || (d2 == best && i < found)) {
          best = d2;
          found = i;
        }
      }
    }
    hint_ = found;
    const double dx = polyline_[found + 1].X - polyline_[found].X;
    const double dy = polyline_[found + 1].Y - polyline_[found].Y;
    const double n = std::hypot(dx, dy);
    return Vec{-dy / n, dx / n};
  }

 private:
  void MakePolyline() {
    std::vector<Vec> pts;
    for (int i = 0; i <= 120; ++i)
      pts.push_back(Bezier(sh_, i / 120.0));
    std::vector<double> ys;
    for (double y = 0.0; y < p_.HeadY; y += y < p_.Fillet + 0.5 ? 0.02 : 0.05)
      ys.push_back(y);
    for (double y : ys)
      pts.push_back(Vec{xc_ - KnobHalf(y), y});
    for (int i = 0; i <= 180; ++i) {
      const double phi = (i * 0.5) * (std::numbers::pi / 180.0);
      pts.push_back(Vec{xc_ - p_.HeadA * std::cos(phi), p_.HeadY + p_.HeadUp * std::sin(phi)});
    }
    polyline_ = pts;
    for (size_t i = pts.size() - 1; i-- > 0;)
      polyline_.push_back(Vec{cell_ - pts[i].X, pts[i].Y});
    for (size_t i = 0; i + 1 < polyline_.size(); ++i) {
      const Vec a = polyline_[i], b = polyline_[i + 1];
      boxes_.push_back(
          Box{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)});
      if (i % kRun == 0) runs_.push_back(boxes_.back());
      Box& run = runs_.back();
      run =
          Box{std::min(run.Left, boxes_.back().Left), std::min(run.Top, boxes_.back().Top),
              std::max(run.Right, boxes_.back().Right), std::max(run.Bottom, boxes_.back().Bottom)};
    }
  }

  // ShoulderY, found once for each x: every row of a strip asks again for the same columns.
  [[nodiscard]] double Shoulder(double x) const {
    const auto [it, made] = shoulder_.try_emplace(x, 0.0);
    if (made) it->second = ShoulderY(x);
    return it->second;
  }

  struct Box {
    double Left, Top, Right, Bottom;
  };

  int32_t cell_, tab_;
  ShapeParams p_;
  double xc_;
  double headTop_ = 0.0;
  std::array<Vec, 4> sh_{};
  std::vector<Vec> polyline_;
  std::vector<Box> boxes_;  // of each segment of polyline_
  static constexpr size_t kRun = 32;
  std::vector<Box> runs_;  // of each kRun segments in a row
  mutable std::unordered_map<double, double> shoulder_;
  mutable size_t hint_ = 0;  // the segment NearestNormal found last
};

enum class Orient { Id, Flip, Swap, SwapFlip };
struct StripKind {
  bool Vertical;  // a left or right band (tab wide, cell high)
  bool Out;       // knob out
  Orient How;
  bool Far;  // the right or bottom band of the cell
};
// By id offset 1 .. 8, as the stored drawings.
constexpr StripKind kStrips[8] = {
    {true, true, Orient::Swap, true},      {false, true, Orient::Id, true},
    {false, true, Orient::Flip, false},    {true, true, Orient::SwapFlip, false},
    {true, false, Orient::SwapFlip, true}, {false, false, Orient::Id, false},
    {false, false, Orient::Flip, true},    {true, false, Orient::Swap, false},
};

// Where a strip's pixels lie in its band's frame (x along a horizontal band, y across it; a
// vertical band the other way round), in half device pixels: pixel (x, y)'s centre is at
// (2x + 1 + ShiftX, 2y + 1 + ShiftY).
struct StripPlace {
  int32_t Width, Height;
  int64_t ShiftX, ShiftY;
};

// The body's device pixels in a cell cell2 half pixels long with bands tab2 half pixels deep,
// whose logical start lies offset half pixels into its first pixel: the pixels whose centres lie
// between the bands, or on their edges.
struct BodyPixels {
  int32_t Begin, End;
};
BodyPixels BodyIn(int64_t cell2, int64_t tab2, int64_t offset) {
  // Pixel k's centre lies at 2k + 1 - offset from the cell's logical start.
  return BodyPixels{int32_t((tab2 + offset) / 2), int32_t((cell2 - tab2 - 1 + offset) / 2 + 1)};
}

// Coordinates in half device pixels, so that the pixels' centres (odd values), the band's
// edges and the corner squares' diagonals compare exactly.
struct Half {
  int64_t X, Y;
};

Half ToCanon(Orient o, int64_t tab2, Half p) {
  switch (o) {
    case Orient::Id:
      return p;
    case Orient::Flip:
      return Half{p.X, tab2 - p.Y};
    case Orient::Swap:
      return Half{p.Y, p.X};
    case Orient::SwapFlip:
      break;
  }
  return Half{p.Y, tab2 - p.X};
}

Vec NormalFromCanon(Orient o, Vec n) {
  switch (o) {
    case Orient::Id:
      return n;
    case Orient::Flip:
      return Vec{n.X, -n.Y};
    case Orient::Swap:
      return Vec{n.Y, n.X};
    case Orient::SwapFlip:
      break;
  }
  return Vec{-n.Y, n.X};
}

// The band plus its two corner-square triangles; each side keeps the half-diagonal from its
// own body corner. With an odd tab the four triangles meet at a pixel's centre: that pixel goes
// to the one horizontal band that starts at that corner square.
bool InHexagon(bool out, bool horizontal, int64_t cell2, int64_t tab2, Half c) {
  int64_t x = c.X;
  const bool mirrored = 2 * x > cell2;
  if (mirrored) x = cell2 - x;
  if (x >= tab2) return true;
  if (x == c.Y && x + c.Y == tab2) return horizontal && !mirrored;
  if (out) return x + c.Y >= tab2 && x > c.Y;
  return x + c.Y > tab2 && x >= c.Y;
}

// The triangle of the same corner square that the piece's other strip there decides.
bool InOwnOtherTriangle(bool out, int64_t cell2, int64_t tab2, Half c) {
  int64_t x = c.X;
  if (2 * x > cell2) x = cell2 - x;
  if (x >= tab2) return false;
  if (out) return c.Y < x && x + c.Y < tab2;
  return c.Y > x && x + c.Y > tab2;
}

uint8_t FaceCode(Vec n) {
  const double s = -n.X - n.Y;
  if (s > 1e-9) return kLight;
  if (s < -1e-9) return kDark;
  return n.Y < 0 ? kLight : kDark;
}

enum class Near { On, Seam, Off };

class StripMaker {
 public:
  StripMaker(const Outline& outline, const StripKind& kind, int64_t cell2, int64_t tab2,
             int32_t quarters, const StripPlace& place)
      : outline_(outline),
        kind_(kind),
        cell2_(cell2),
        tab2_(tab2),
        quarters_(quarters),
        shiftX_(place.ShiftX),
        shiftY_(place.ShiftY) {
    width_ = place.Width;
    height_ = place.Height;
    on_.assign(size_t(width_) * size_t(height_), false);
    for (int32_t y = 0; y < height_; ++y)
      for (int32_t x = 0; x < width_; ++x)
        on_[size_t(y) * size_t(width_) + size_t(x)] = Member(x, y);
  }

  EdgeStrip Mask() const {
    EdgeStrip s{width_, height_, std::vector<uint8_t>(on_.size())};
    for (size_t i = 0; i < on_.size(); ++i)
      s.Index[i] = on_[i] ? 0 : 1;
    return s;
  }

  EdgeStrip Bevel(int32_t depth) const {
    EdgeStrip s{width_, height_, std::vector<uint8_t>(on_.size(), kOff)};
    for (int32_t y = 0; y < height_; ++y)
      for (int32_t x = 0; x < width_; ++x) {
        if (!On(x, y)) continue;
        // Only the pixels on the half-diagonal touch the other strip's triangle: both strips
        // hold them. Farther ones see the piece's inside there, however deep the bevel. Where
        // the tab is half a pixel more than whole, the half-diagonal runs between pixel centres
        // and the two strips do not hold the same pixels along it: the other strip's triangle is
        // the piece's inside there too.
        const bool seams = tab2_ % 2 == 0;
        bool off = false, seam = false;
        for (int32_t d = 1; d <= depth && !off; ++d)
          for (const auto& [dx, dy] : {std::pair{d, 0}, {-d, 0}, {0, d}, {0, -d}}) {
            const Near n = Neighbour(x + dx, y + dy);
            off = off || n == Near::Off;
            seam = seam || (seams && n == Near::Seam && d == 1);
          }
        const Half c = Canon(x, y);
        Vec n{};
        if (off) {
          n = outline_.NearestNormal(Logical(c.X), Logical(c.Y));
          if (!kind_.Out) n = Vec{-n.X, -n.Y};
        } else if (seam) {
          // On the half-diagonal the other strip draws the opposite code, so the two cancel
          // when the piece is assembled.
          n = Vec{2 * c.X < cell2_ ? -1.0 : 1.0, kind_.Out ? -1.0 : 1.0};
        } else {
          s.Index[size_t(y) * size_t(width_) + size_t(x)] = kOn;
          continue;
        }
        s.Index[size_t(y) * size_t(width_) + size_t(x)] = FaceCode(NormalFromCanon(kind_.How, n));
      }
    return s;
  }

 private:
  [[nodiscard]] Half Raw(int32_t x, int32_t y) const {
    return Half{2 * int64_t(x) + 1 + shiftX_, 2 * int64_t(y) + 1 + shiftY_};
  }
  [[nodiscard]] Half Canon(int32_t x, int32_t y) const {
    return ToCanon(kind_.How, tab2_, Raw(x, y));
  }
  // Half device pixels to logical pixels.
  [[nodiscard]] double Logical(int64_t half) const { return 2.0 * double(half) / quarters_; }
  [[nodiscard]] bool On(int32_t x, int32_t y) const {
    return on_[size_t(y) * size_t(width_) + size_t(x)];
  }
  [[nodiscard]] bool Member(int32_t x, int32_t y) const {
    // A centre on the band's edge belongs to the body beyond it.
    const Half raw = Raw(x, y);
    const int64_t across = kind_.Vertical ? raw.X : raw.Y;
    if (across <= 0 || across >= tab2_) return false;
    const Half c = Canon(x, y);
    const bool inside = outline_.InRegion(Logical(c.X), Logical(c.Y));
    if (kind_.Out) return inside && InHexagon(true, !kind_.Vertical, cell2_, tab2_, c);
    return !inside && InHexagon(false, !kind_.Vertical, cell2_, tab2_, c);
  }
  [[nodiscard]] Near Neighbour(int32_t x, int32_t y) const {
    const Half c = Canon(x, y);
    const bool ownBody = kind_.Out ? c.Y <= 0 : c.Y >= tab2_;
    const bool otherBody = kind_.Out ? c.Y >= tab2_ : c.Y <= 0;
    if (ownBody) return Near::On;
    if (otherBody || c.X < 0 || c.X > cell2_) return Near::Off;
    if (x >= 0 && y >= 0 && x < width_ && y < height_ && On(x, y)) return Near::On;
    if (InOwnOtherTriangle(kind_.Out, cell2_, tab2_, c)) return Near::Seam;
    return Near::Off;
  }

  const Outline& outline_;
  StripKind kind_;
  int64_t cell2_, tab2_;
  int32_t quarters_;
  int64_t shiftX_, shiftY_;
  int32_t width_ = 0, height_ = 0;
  std::vector<bool> on_;
};

}  // namespace

CellSpan CellSpanAt(int32_t n, int32_t cellSize, int32_t tabSize, PixelScale scale) {
  // In half device pixels the cell's logical start and sizes are whole.
  const int64_t start2 = (int64_t(n) * (cellSize - tabSize) - tabSize) * scale.Quarters / 2;
  const int64_t cell2 = int64_t(cellSize) * scale.Quarters / 2;
  const int64_t tab2 = int64_t(tabSize) * scale.Quarters / 2;
  CellSpan span;
  span.Start = int32_t(start2 >= 0 ? start2 / 2 : -((1 - start2) / 2));
  span.HalfOffset = int32_t(start2 - 2 * int64_t(span.Start));
  const BodyPixels body = BodyIn(cell2, tab2, span.HalfOffset);
  span.BodyBegin = body.Begin;
  span.BodyEnd = body.End;
  return span;
}

bool CellsFitScale(int32_t cellSize, int32_t tabSize, PixelScale scale) {
  return int64_t(cellSize) * scale.Quarters % 4 == 0 && int64_t(tabSize) * scale.Quarters % 2 == 0;
}

EdgeSet MakeScaledEdges(int32_t sizeIndex, int32_t cellSize, int32_t tabSize, PixelScale scale,
                        int32_t bevelWidth, Point halfOffset) {
  if (sizeIndex < 1 || sizeIndex > 4) sizeIndex = 3;
  if (!CellsFitScale(cellSize, tabSize, scale) || halfOffset.X < 0 || halfOffset.X > 1 ||
      halfOffset.Y < 0 || halfOffset.Y > 1)
    throw std::runtime_error("The piece size does not scale to whole pixels.");
  const int32_t cellDev = scale.Of(cellSize);
  const int64_t cell2 = int64_t(cellSize) * scale.Quarters / 2;
  const int64_t tab2 = int64_t(tabSize) * scale.Quarters / 2;
  const BodyPixels bodyX = BodyIn(cell2, tab2, halfOffset.X);
  const BodyPixels bodyY = BodyIn(cell2, tab2, halfOffset.Y);
  const Outline outline(cellSize, tabSize, kShapes[sizeIndex - 1]);
  EdgeSet set;
  for (int k = 0; k < 8; ++k) {
    const StripKind& kind = kStrips[k];
    // Along the band the strip runs the cell's length; across it holds the band's pixels.
    const int64_t along = kind.Vertical ? halfOffset.Y : halfOffset.X;
    const int64_t acrossOffset = kind.Vertical ? halfOffset.X : halfOffset.Y;
    const BodyPixels& body = kind.Vertical ? bodyX : bodyY;
    const int32_t depth = kind.Far ? cellDev - body.End : body.Begin;
    const int64_t across =
        kind.Far ? 2 * int64_t(body.End) - acrossOffset - (cell2 - tab2) : -acrossOffset;
    const StripPlace place = kind.Vertical ? StripPlace{depth, cellDev, across, -along}
                                           : StripPlace{cellDev, depth, -along, across};
    const StripMaker strip(outline, kind, cell2, tab2, scale.Quarters, place);
    set.Masks[size_t(k)] = strip.Mask();
    set.Bevels[size_t(k)] = strip.Bevel(std::max(bevelWidth, 1));
  }
  return set;
}

}  // namespace tessora
