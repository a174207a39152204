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

}  // namespace tessora
