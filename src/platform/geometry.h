// Small value types for board geometry. Rectangles keep their left and top edges inside and
// their right and bottom edges outside.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace tessora {

struct Point {
  int32_t X = 0;
  int32_t Y = 0;

  friend bool operator==(const Point&, const Point&) = default;
};

// How many device pixels a logical pixel takes, in quarters (4: one device pixel a logical
// pixel). The board is laid out in logical pixels and drawn in device pixels.
struct PixelScale {
  int32_t Quarters = 4;

  [[nodiscard]] bool IsOne() const { return Quarters == 4; }
  [[nodiscard]] double Ratio() const { return Quarters / 4.0; }
  // The device pixel where logical coordinate v begins (rounded down).
  [[nodiscard]] int32_t Of(int32_t v) const { return FloorDiv(int64_t(v) * Quarters, 4); }
  // The logical pixel that device pixel v lies in.
  [[nodiscard]] int32_t Logical(int32_t v) const { return FloorDiv(int64_t(v) * 4, Quarters); }
  // The scale nearest a device pixel ratio, between 1 and 3.
  [[nodiscard]] static PixelScale Nearest(double ratio) {
    const double q = ratio * 4.0;
    if (!(q >= 4.0)) return PixelScale{4};  // also not a number
    if (q >= 12.0) return PixelScale{12};
    return PixelScale{int32_t(q + 0.5)};
  }
  friend bool operator==(const PixelScale&, const PixelScale&) = default;

 private:
  static int32_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return int32_t(q * b > a ? q - 1 : q);
  }
};

struct Rect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  [[nodiscard]] int32_t Width() const { return Right - Left; }
  [[nodiscard]] int32_t Height() const { return Bottom - Top; }
  [[nodiscard]] bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  [[nodiscard]] Point TopLeft() const { return Point{Left, Top}; }
  // A width x height rectangle centred in this one (rounded towards the top-left; it sticks out
  // evenly when it is larger).
  [[nodiscard]] Rect Centred(int32_t width, int32_t height) const {
    const int32_t left = Left + (Width() - width) / 2, top = Top + (Height() - height) / 2;
    return Rect{left, top, left + width, top + height};
  }
  [[nodiscard]] bool Contains(Point p) const {
    return Left <= p.X && p.X < Right && Top <= p.Y && p.Y < Bottom;
  }
  [[nodiscard]] Rect Intersected(const Rect& o) const {
    Rect r{std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right),
           std::min(Bottom, o.Bottom)};
    if (r.IsEmpty()) return Rect{};
    return r;
  }
  [[nodiscard]] Rect Translated(int32_t dx, int32_t dy) const {
    return Rect{Left + dx, Top + dy, Right + dx, Bottom + dy};
  }
  [[nodiscard]] Rect Inflated(int32_t d) const {
    return Rect{Left - d, Top - d, Right + d, Bottom + d};
  }
  // Smallest rectangle holding both; an empty rectangle counts like any other.
  [[nodiscard]] Rect United(const Rect& o) const {
    return Rect{std::min(Left, o.Left), std::min(Top, o.Top), std::max(Right, o.Right),
                std::max(Bottom, o.Bottom)};
  }

  // What is left of this rectangle without inner, which must lie inside it: the parts above,
  // below, left of and right of inner, some of them empty.
  [[nodiscard]] std::array<Rect, 4> Less(const Rect& inner) const {
    return {Rect{Left, Top, Right, inner.Top}, Rect{Left, inner.Bottom, Right, Bottom},
            Rect{Left, inner.Top, inner.Left, inner.Bottom},
            Rect{inner.Right, inner.Top, Right, inner.Bottom}};
  }

  friend bool operator==(const Rect&, const Rect&) = default;
};

// The device pixels that logical rectangle r touches.
[[nodiscard]] inline Rect DeviceRect(PixelScale s, const Rect& r) {
  return Rect{s.Of(r.Left), s.Of(r.Top), -s.Of(-r.Right), -s.Of(-r.Bottom)};
}
// The logical pixels that device rectangle r touches.
[[nodiscard]] inline Rect LogicalRect(PixelScale s, const Rect& r) {
  return Rect{s.Logical(r.Left), s.Logical(r.Top), -s.Logical(-r.Right), -s.Logical(-r.Bottom)};
}

}  // namespace tessora
