// Helpers shared by the picture generators: a seeded random source, value noise, colour mixing
// and the jigsaw outline. Everything here is deterministic, so the generators write the same
// pictures on every run.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace art {

inline constexpr double kPi = 3.14159265358979323846;

// std::mt19937's output is fixed by the standard; the distributions are not, so we map its raw
// output ourselves.
class Rng {
 public:
  explicit Rng(uint32_t seed) : gen_(seed) {}
  double Uniform(double lo, double hi) { return lo + (hi - lo) * (gen_() / 4294967296.0); }
  // lo..hi inclusive.
  int Int(int lo, int hi) {
    return lo + static_cast<int>(gen_() % static_cast<uint32_t>(hi - lo + 1));
  }
  bool Chance(double p) { return Uniform(0.0, 1.0) < p; }
  template <class T>
  const T& Pick(const std::vector<T>& items) {
    return items[static_cast<size_t>(Int(0, static_cast<int>(items.size()) - 1))];
  }

 private:
  std::mt19937 gen_;
};

inline double Clamp01(double v) {
  return std::clamp(v, 0.0, 1.0);
}

inline double SmoothStep(double edge0, double edge1, double v) {
  const double t = Clamp01((v - edge0) / (edge1 - edge0));
  return t * t * (3.0 - 2.0 * t);
}

inline double Lerp(double a, double b, double t) {
  return a + (b - a) * t;
}

inline uint32_t HashCell(int x, int y, uint32_t seed) {
  uint32_t h = seed;
  h ^= static_cast<uint32_t>(x) * 0x27d4eb2dU;
  h = (h ^ (h >> 15)) * 0x85ebca6bU;
  h ^= static_cast<uint32_t>(y) * 0x165667b1U;
  h = (h ^ (h >> 13)) * 0xc2b2ae35U;
  return h ^ (h >> 16);
}

// 0..1, a fixed value per integer cell.
inline double CellValue(int x, int y, uint32_t seed) {
  return HashCell(x, y, seed) / 4294967295.0;
}

// Smooth value noise, 0..1.
inline double ValueNoise(double x, double y, uint32_t seed) {
  const double fx = std::floor(x);
  const double fy = std::floor(y);
  const int ix = static_cast<int>(fx);
  const int iy = static_cast<int>(fy);
  double tx = x - fx;
  double ty = y - fy;
  tx = tx * tx * (3.0 - 2.0 * tx);
  ty = ty * ty * (3.0 - 2.0 * ty);
  const double a = CellValue(ix, iy, seed);
  const double b = CellValue(ix + 1, iy, seed);
  const double c = CellValue(ix, iy + 1, seed);
  const double d = CellValue(ix + 1, iy + 1, seed);
  return Lerp(Lerp(a, b, tx), Lerp(c, d, tx), ty);
}

// Fractal sum of value noise, 0..1.
inline double Fbm(double x, double y, uint32_t seed, int octaves) {
  double sum = 0.0;
  double amplitude = 0.5;
  double norm = 0.0;
  for (int i = 0; i < octaves; ++i) {
    sum += amplitude * ValueNoise(x, y, seed + static_cast<uint32_t>(i) * 1013U);
    norm += amplitude;
    x *= 2.03;
    y *= 2.03;
    amplitude *= 0.5;
  }
  return sum / norm;
}

inline QColor Mix(const QColor& a, const QColor& b, double t) {
  t = Clamp01(t);
  return QColor::fromRgbF(static_cast<float>(Lerp(a.redF(), b.redF(), t)),
                          static_cast<float>(Lerp(a.greenF(), b.greenF(), t)),
                          static_cast<float>(Lerp(a.blueF(), b.blueF(), t)),
                          static_cast<float>(Lerp(a.alphaF(), b.alphaF(), t)));
}

inline QColor WithAlpha(QColor c, int alpha) {
  c.setAlpha(alpha);
  return c;
}

inline QColor Scaled(const QColor& c, double f) {
  return QColor(std::clamp(static_cast<int>(c.red() * f), 0, 255),
                std::clamp(static_cast<int>(c.green() * f), 0, 255),
                std::clamp(static_cast<int>(c.blue() * f), 0, 255), c.alpha());
}

// How one side of a jigsaw piece is shaped: flat (the border of the puzzle), a knob sticking out
// or a socket cut in.
enum class EdgeKind { Flat, Out, In };

inline EdgeKind Opposite(EdgeKind k) {
  if (k == EdgeKind::Out) return EdgeKind::In;
  if (k == EdgeKind::In) return EdgeKind::Out;
  return EdgeKind::Flat;
}

// Appends the side from a to b (a is already the current point), the piece lying to the right
// of the direction of travel (clockwise on screen). `shift` moves the knob along the side a
// little so that pieces do not look stamped from one die.
// `depth` scales how far the knob reaches (1 = 0.29 of the side).
inline void AppendJigsawEdge(QPainterPath& path, QPointF a, QPointF b, EdgeKind kind,
                             double shift = 0.0, double depth = 1.0) {
  if (kind == EdgeKind::Flat) {
    path.lineTo(b);
    return;
  }
  const QPointF d = b - a;
  const double length = std::hypot(d.x(), d.y());
  const QPointF outward(d.y() / length, -d.x() / length);
  const double sign = (kind == EdgeKind::Out ? 1.0 : -1.0) * depth;
  // Points along the side (u, 0..1) and away from the piece (v, in side lengths).
  auto at = [&](double u, double v) { return a + d * (u + shift) + outward * (sign * v * length); };
  path.lineTo(at(0.36, 0.0));
  path.cubicTo(at(0.42, 0.0), at(0.45, 0.04), at(0.41, 0.10));
  path.cubicTo(at(0.35, 0.19), at(0.39, 0.29), at(0.50, 0.29));
  path.cubicTo(at(0.61, 0.29), at(0.65, 0.19), at(0.59, 0.10));
  path.cubicTo(at(0.55, 0.04), at(0.58, 0.0), at(0.64, 0.0));
  path.lineTo(b);
}

struct PieceEdges {
  EdgeKind top = EdgeKind::Flat;
  EdgeKind right = EdgeKind::Flat;
  EdgeKind bottom = EdgeKind::Flat;
  EdgeKind left = EdgeKind::Flat;
};

// The outline of a piece whose body is the rectangle `cell`.
inline QPainterPath JigsawPiecePath(const QRectF& cell, const PieceEdges& edges,
                                    const double shifts[4] = nullptr, double depth = 1.0) {
  const double s0 = shifts ? shifts[0] : 0.0;
  const double s1 = shifts ? shifts[1] : 0.0;
  const double s2 = shifts ? shifts[2] : 0.0;
  const double s3 = shifts ? shifts[3] : 0.0;
  QPainterPath path(cell.topLeft());
  AppendJigsawEdge(path, cell.topLeft(), cell.topRight(), edges.top, s0, depth);
  AppendJigsawEdge(path, cell.topRight(), cell.bottomRight(), edges.right, s1, depth);
  AppendJigsawEdge(path, cell.bottomRight(), cell.bottomLeft(), edges.bottom, s2, depth);
  AppendJigsawEdge(path, cell.bottomLeft(), cell.topLeft(), edges.left, s3, depth);
  path.closeSubpath();
  return path;
}

// A smooth curve through the points (Catmull-Rom turned into cubic Beziers).
inline QPainterPath SmoothCurve(const std::vector<QPointF>& pts) {
  QPainterPath path;
  if (pts.empty()) return path;
  path.moveTo(pts.front());
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    const QPointF p0 = i == 0 ? pts[i] : pts[i - 1];
    const QPointF p1 = pts[i];
    const QPointF p2 = pts[i + 1];
    const QPointF p3 = i + 2 < pts.size() ? pts[i + 2] : pts[i + 1];
    path.cubicTo(p1 + (p2 - p0) / 6.0, p2 - (p3 - p1) / 6.0, p2);
  }
  return path;
}

// A five-pointed star centred on c.
inline QPainterPath StarPath(QPointF c, double outer, double inner, double rotation = -90.0) {
  QPainterPath path;
  for (int i = 0; i < 10; ++i) {
    const double r = (i % 2 == 0) ? outer : inner;
    const double angle = (rotation + i * 36.0) * kPi / 180.0;
    const QPointF p = c + QPointF(std::cos(angle) * r, std::sin(angle) * r);
    if (i == 0) {
      path.moveTo(p);
    } else {
      path.lineTo(p);
    }
  }
  path.closeSubpath();
  return path;
}

}  // namespace art

namespace art {

// The pictures, each painted from its own fixed seed.
QImage DrawWinterScene();   // the demo puzzle, 1280 x 800
QImage DrawIcon(int size);  // the application icon, size x size, transparent
// The progress window's greeting banner, 300 x 124: the title in gold over the line of greetings.
QImage DrawGreeting(const QString& title, const QString& line);
// The progress window's game scene, 300 x 197, with the pieces cut by the game's own edge
// drawings from edgesDir (res/edges) when they are there, else by outlines of our own. The status
// bar shows what statusTexts(rows, cols) gives for its two panels, in the language of the picture.
struct InPlayStatus {
  QString Elapsed;  // the clock's panel
  QString Size;     // the panel with the size of the puzzle
};
QImage DrawInPlay(const QImage& picture, const QString& edgesDir,
                  const std::function<InPlayStatus(int rows, int cols)>& statusTexts);

}  // namespace art
