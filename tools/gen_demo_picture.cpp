// gen-demo-picture: paints the demo puzzle's picture (a winter village at night), the
// application icon and the progress window's two pictures.
//
//   QT_QPA_PLATFORM=offscreen gen-demo-picture all res      (every file under res/)
//   gen-demo-picture picture res/demo/picture.jpg
//   gen-demo-picture icon res/icon                (tessora.png, -16, -32, -48, -64, -128.png)
//   gen-demo-picture greeting res/progress/greeting.jpg [de]   (in English or one language)
//   gen-demo-picture greetings res/progress     (greeting.jpg and greeting_LANG.jpg for po/)
//   gen-demo-picture in-play res/demo/picture.jpg res/progress/in_play.jpg res/edges
//                                   (in_play.jpg and in_play_LANG.jpg for po/)
//
// Each picture comes from its own fixed seed, so a run gives the same files again with the same
// Qt version and fonts. The demo picture is made to be solved as a jigsaw: many small regions of
// different colours and textures, no large flat areas.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cstdio>
#include <string>

#include "gen_art_common.h"
#include "platform/strings.h"

namespace art {
namespace {

// Canvas width and height in pixels. Every painter here assumes this size: PaintSky, PaintRange
// and FinishPicture index scanlines up to kW and kH, and SnowRipples builds a layer of exactly
// this size so that it can be drawn at the origin.
constexpr int kW = 1280;
constexpr int kH = 800;
// Moon centre. Several things depend on it: the sky glow, the stars kept clear of the moon, the
// moonlight on the snow fields and the light path on the pond, which is drawn at kMoon.x().
const QPointF kMoon(790.0, 118.0);
constexpr double kMoonR = 50.0;
// Centre and radii of the pond's ice ellipse. DrawPond, DrawLuminarias and the footprints in
// DrawForeground all derive their positions from these three values.
const QPointF kPond(630.0, 706.0);
constexpr double kPondRx = 240.0;
constexpr double kPondRy = 56.0;
// Foot of the big tree in the foreground. Its top lies kTreeHeight above, at y = 745 - 505 = 240.
const QPointF kTreeBase(1095.0, 745.0);
constexpr double kTreeHeight = 505.0;

double Sq(double v) {
  return v * v;
}

// The crest of the hill that carries the village.
double VillageHillY(double x) {
  // Screen y of the crest: a smaller y is higher on screen. A Gaussian bump lifts the middle by up
  // to 40 px around x = 600, and two sines add a ripple of at most 11 px. For x = 600: 488 - 40 -
  // 1.96 + 1.18 ≈ 447.
  return 488.0 - 40.0 * std::exp(-Sq((x - 600.0) / 400.0)) + 7.0 * std::sin(x / 120.0 + 1.0) +
         4.0 * std::sin(x / 47.0);
}

// The nearer hill with the fences; it dips in the middle where the pond lies.
double MidHillY(double x) {
  // Two Gaussian bumps raise the ground near x = 90 and x = 1190. Between them the curve stays
  // near 606 plus or minus a 9-px ripple, which leaves the low middle where the pond (centre y
  // 706) sits.
  return 606.0 - 78.0 * std::exp(-Sq((x - 90.0) / 270.0)) -
         66.0 * std::exp(-Sq((x - 1190.0) / 300.0)) + 9.0 * std::sin(x / 83.0 + 0.4);
}

// Closed region under a crest curve, starting and ending 10 px outside the canvas so that the fill
// reaches the borders without antialiased seams. The crest is sampled every 4 px from -10 to kW +
// 10, which gives 326 points. offset pushes the whole crest down.
QPainterPath HillPath(double (*crest)(double), double offset = 0.0) {
  QPainterPath path(QPointF(-10.0, kH + 10.0));
  for (double x = -10.0; x <= kW + 10.0; x += 4.0)
    path.lineTo(x, crest(x) + offset);
  path.lineTo(kW + 10.0, kH + 10.0);
  path.closeSubpath();
  return path;
}

// A lit opening found while drawing the houses, church and stalls. DrawPond reads the collected
// list to paint reflections, so every producer must run before DrawPond.
struct LitWindow {
  QRectF rect;
  QColor colour;
};

// Night sky: gradient, moon glow, northern lights, a faint milky band and wisps of cloud.
void PaintSky(QImage& img) {
  struct Stop {
    double t;
    double r, g, b;
  };
  // Colour stops for t = y / 470, clamped to [0, 1]. Rows 470 to 559 therefore all take the last
  // stop.
  const Stop stops[] = {{0.0, 6, 9, 34},
                        {0.35, 14, 22, 66},
                        {0.65, 32, 44, 104},
                        {0.85, 62, 64, 132},
                        {1.0, 112, 92, 150}};
  for (int y = 0; y < 560; ++y) {
    // Reinterpreting the scanline as QRgb requires a 32-bit format; DrawWinterScene supplies
    // ARGB32_Premultiplied. Every pixel written is opaque, so premultiplication changes nothing.
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    const double t = Clamp01(y / 470.0);
    double br = 0, bg = 0, bb = 0;
    // Finds the pair of stops around t and interpolates between them. At an exact stop both
    // neighbouring pairs match, and the later one wins with the same value. Example: y = 235 gives
    // t = 0.5, which falls between 0.35 and 0.65 with u = 0.5.
    for (size_t i = 0; i + 1 < std::size(stops); ++i) {
      if (t >= stops[i].t && t <= stops[i + 1].t) {
        const double u = (t - stops[i].t) / (stops[i + 1].t - stops[i].t);
        br = Lerp(stops[i].r, stops[i + 1].r, u);
        bg = Lerp(stops[i].g, stops[i + 1].g, u);
        bb = Lerp(stops[i].b, stops[i + 1].b, u);
      }
    }
    for (int x = 0; x < kW; ++x) {
      double r = br, g = bg, b = bb;
      const double dx = x - kMoon.x();
      const double dy = y - kMoon.y();
      const double d = std::sqrt(dx * dx + dy * dy);
      // Two exponentials give a tight 90-px halo and a broad 280-px wash. At the moon's centre
      // glow = 0.72, which adds about 108 to red. Far away it tends to 0.
      const double glow = 0.5 * std::exp(-d / 90.0) + 0.22 * std::exp(-d / 280.0);
      r += 150.0 * glow;
      g += 155.0 * glow;
      b += 165.0 * glow;

      // Northern lights: curtains with a sharp lower hem that fade upwards, in patches.
      const double hem = 175.0 + 50.0 * std::sin(x / 210.0 + 0.8) + 12.0 * std::sin(x / 37.0) +
                         90.0 * (Fbm(x / 140.0, 0.5, 11, 4) - 0.5);
      // above is positive above the hem, since y grows downward. Below the hem the curtain dies
      // within a Gaussian of width 12, which makes a sharp lower edge; above it the curtain fades
      // exponentially over 85 px.
      const double above = hem - y;
      const double band = above < 0 ? std::exp(-Sq(above / 12.0)) : std::exp(-above / 85.0);
      // Noise sampled finely in x (x / 6) and coarsely in y (y / 300) stretches into vertical
      // rays.
      const double rays = 0.25 + 0.75 * std::pow(Fbm(x / 6.0, y / 300.0, 21, 3), 1.8) * 1.7;
      const double patch = SmoothStep(0.38, 0.66, Fbm(x / 300.0, 3.1, 31, 3));
      // Keeps the aurora off the moon: its weight is scaled down to nothing over distances from
      // 300 px in to 110 px from the moon's centre.
      const double clear = SmoothStep(110.0, 300.0, d);
      const double a = band * rays * patch * clear * 0.95;
      // Colour rises from (50,240,140) at the hem, through (60,190,220) at 60 px above, to
      // (200,80,230) at 120 px or more above.
      const double hue = Clamp01(above / 120.0);
      const double ar = hue < 0.5 ? Lerp(50, 60, hue * 2) : Lerp(60, 200, (hue - 0.5) * 2);
      const double ag = hue < 0.5 ? Lerp(240, 190, hue * 2) : Lerp(190, 80, (hue - 0.5) * 2);
      const double ab = hue < 0.5 ? Lerp(140, 220, hue * 2) : Lerp(220, 230, (hue - 0.5) * 2);
      r += a * ar;
      g += a * ag;
      b += a * ab;

      // A faint milky band across the sky.
      const double across = (x * 0.32 + y - 330.0) / 90.0;
      const double dust = std::exp(-Sq(across)) * Fbm(x / 55.0, y / 55.0, 41, 5);
      r += 50.0 * dust;
      g += 46.0 * dust;
      b += 64.0 * dust;

      // Wisps of moonlit cloud low in the sky.
      const double cloud = SmoothStep(0.52, 0.78, Fbm(x / 230.0, y / 38.0, 51, 5)) *
                           SmoothStep(230.0, 330.0, y) * (1.0 - SmoothStep(420.0, 470.0, y));
      // Clouds brighten near the moon's column: at dx = 0, lit = 1.4, giving a red target of 168;
      // far away lit tends to 0.6.
      const double lit = 0.6 + 0.8 * std::exp(-std::abs(dx) / 300.0);
      r = Lerp(r, 120.0 * lit, cloud * 0.55);
      g = Lerp(g, 112.0 * lit, cloud * 0.55);
      b = Lerp(b, 160.0 * lit, cloud * 0.55);

      // Thin veils of cloud higher up, silvered near the moon.
      const double veil = SmoothStep(0.5, 0.82, Fbm(x / 320.0, y / 45.0, 52, 5)) *
                          std::exp(-Sq((y - 250.0) / 70.0));
      // Veils are lerped toward a grey that turns silvery as the distance d to the moon shrinks.
      const double silver = std::exp(-d / 260.0);
      r = Lerp(r, Lerp(70.0, 200.0, silver), veil * 0.45);
      g = Lerp(g, Lerp(70.0, 196.0, silver), veil * 0.45);
      b = Lerp(b, Lerp(130.0, 225.0, silver), veil * 0.45);

      // Per-pixel grain centred on zero (CellValue minus 0.5), so it perturbs the colour without
      // shifting its mean.
      const double grain = (CellValue(x, y, 61) - 0.5) * 5.0;
      // The added layers can push a channel past 255 or below 0, hence the clamp.
      line[x] = qRgb(std::clamp(static_cast<int>(r + grain), 0, 255),
                     std::clamp(static_cast<int>(g + grain), 0, 255),
                     std::clamp(static_cast<int>(b + grain), 0, 255));
    }
  }
}

// Random stars, biased toward the top of the sky by pow(u, 1.3). The radius stays near 0.45 for
// most stars because of pow(u, 7). Each star draws its random numbers before the skip test, so
// stars that are skipped still consume the same values. That keeps the rng sequence seen by later
// steps fixed.
void DrawStars(QPainter& p, Rng& rng) {
  const std::vector<QColor> tints = {QColor(255, 255, 255), QColor(190, 210, 255),
                                     QColor(255, 240, 200), QColor(255, 205, 170),
                                     QColor(205, 255, 250)};
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 620; ++i) {
    const double x = rng.Uniform(0.0, kW);
    const double y = std::pow(rng.Uniform(0.0, 1.0), 1.3) * 460.0;
    const double r = 0.45 + std::pow(rng.Uniform(0.0, 1.0), 7.0) * 2.4;
    const QColor tint = rng.Pick(tints);
    // Stars fade out between y = 330 and 450, where the clouds and mountains begin.
    const int alpha =
        static_cast<int>(rng.Uniform(120.0, 255.0) * (1.0 - SmoothStep(330.0, 450.0, y)));
    // Skips stars within 30 px of the moon's rim and stars too faint to show (alpha under 10).
    if (std::hypot(x - kMoon.x(), y - kMoon.y()) < kMoonR + 30.0 || alpha < 10) continue;
    QRadialGradient halo(QPointF(x, y), r * 2.8);
    halo.setColorAt(0.0, WithAlpha(tint, alpha));
    halo.setColorAt(0.35, WithAlpha(tint, alpha / 3));
    halo.setColorAt(1.0, WithAlpha(tint, 0));
    p.setBrush(halo);
    p.drawEllipse(QPointF(x, y), r * 2.8, r * 2.8);
    // Only large stars get a cross-shaped glint. r > 1.7 needs pow(u, 7) > 0.52, i.e. u > 0.911,
    // which is about 9% of stars.
    if (r > 1.7) {
      QPen glint(WithAlpha(tint, alpha / 2), 0.7);
      p.setPen(glint);
      p.drawLine(QPointF(x - r * 5, y), QPointF(x + r * 5, y));
      p.drawLine(QPointF(x, y - r * 5), QPointF(x, y + r * 5));
      p.setPen(Qt::NoPen);
    }
  }
}

// Draws the halo first, then a disk whose gradient centre is shifted up and left for shading. The
// disk is then used as the clip for seas and craters. The nested save/restore pairs keep each
// sea's rotation from leaking, and the outer restore removes the clip.
void DrawMoon(QPainter& p, Rng& rng) {
  p.setPen(Qt::NoPen);
  QRadialGradient halo(kMoon, kMoonR * 2.6);
  halo.setColorAt(0.0, QColor(255, 250, 225, 110));
  halo.setColorAt(0.4, QColor(225, 228, 255, 55));
  halo.setColorAt(1.0, QColor(200, 210, 255, 0));
  p.setBrush(halo);
  p.drawEllipse(kMoon, kMoonR * 2.6, kMoonR * 2.6);

  QRadialGradient disk(kMoon + QPointF(-14, -16), kMoonR * 1.3);
  disk.setColorAt(0.0, QColor(255, 253, 242));
  disk.setColorAt(0.7, QColor(240, 236, 214));
  disk.setColorAt(1.0, QColor(204, 198, 182));
  p.setBrush(disk);
  p.drawEllipse(kMoon, kMoonR, kMoonR);

  p.save();
  QPainterPath clip;
  clip.addEllipse(kMoon, kMoonR, kMoonR);
  p.setClipPath(clip);
  // Offsets of the darker seas from the moon's centre; each gets a random rotation, alpha and
  // size.
  const QPointF seas[] = {{-18, -14}, {8, -20}, {16, 4}, {-6, 10}, {-24, 14}, {22, 22}};
  for (const QPointF& s : seas) {
    p.save();
    p.translate(kMoon + s);
    p.rotate(rng.Uniform(0.0, 180.0));
    p.setBrush(QColor(176, 174, 168, rng.Int(60, 100)));
    p.drawEllipse(QPointF(0, 0), rng.Uniform(8.0, 16.0), rng.Uniform(5.0, 10.0));
    p.restore();
  }
  for (int i = 0; i < 16; ++i) {
    const double angle = rng.Uniform(0.0, 2.0 * kPi);
    // Taking sqrt of a uniform value spreads craters evenly over the disk's area rather than
    // bunching them at the centre. Capping the distance at kMoonR - 5 keeps most craters inside
    // the rim.
    const double dist = std::sqrt(rng.Uniform(0.0, 1.0)) * (kMoonR - 5.0);
    const QPointF c = kMoon + QPointF(std::cos(angle) * dist, std::sin(angle) * dist);
    const double r = rng.Uniform(1.5, 4.5);
    p.setPen(QPen(QColor(160, 156, 148, 110), 0.8));
    p.setBrush(QColor(212, 207, 192, 110));
    p.drawEllipse(c, r, r);
    p.setPen(QPen(QColor(255, 255, 250, 120), 0.7));
    // Qt measures arc angles in sixteenths of a degree, counter-clockwise from 3 o'clock. This
    // draws a 120-degree highlight starting at 200 degrees, a bright lower rim on each crater.
    p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 200 * 16, 120 * 16);
  }
  p.restore();
}

// A reindeer in mid-leap, facing +x, drawn as a silhouette around the origin.
void DrawReindeer(QPainter& p, double phase) {
  p.drawEllipse(QPointF(0, 0), 9.0, 3.8);
  QPainterPath neck(QPointF(5, -1));
  neck.quadTo(QPointF(9, -4), QPointF(11, -8));
  p.strokePath(neck, QPen(p.brush().color(), 3.4, Qt::SolidLine, Qt::RoundCap));
  p.drawEllipse(QPointF(13.0, -9.0), 3.6, 2.1);
  QPen leg(p.brush().color(), 1.5, Qt::SolidLine, Qt::RoundCap);
  p.setPen(leg);
  const double s = std::sin(phase) * 2.0;
  p.drawLine(QPointF(6, 2), QPointF(13 + s, 5));
  p.drawLine(QPointF(4, 2), QPointF(11 + s, 7));
  p.drawLine(QPointF(-6, 2), QPointF(-13 - s, 6));
  p.drawLine(QPointF(-7, 1), QPointF(-14 - s, 3));
  p.setPen(QPen(p.brush().color(), 0.9, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(12, -11), QPointF(10, -17));
  p.drawLine(QPointF(10.8, -14), QPointF(8, -16));
  p.drawLine(QPointF(13.5, -11), QPointF(14, -17));
  p.drawLine(QPointF(13.8, -14.5), QPointF(16.5, -16));
  p.drawLine(QPointF(-9, -1), QPointF(-11, -3));
  p.setPen(Qt::NoPen);
}

// Santa's sleigh and team crossing the moon.
void DrawFlyingSleigh(QPainter& p) {
  // Fixed geometry in a frame moved to (694, 168) and turned 13 degrees anticlockwise. No random
  // numbers are drawn here, so the rng state after DrawMoon passes on untouched.
  p.save();
  p.translate(694.0, 168.0);
  p.rotate(-13.0);
  const QColor ink(16, 18, 44, 235);
  p.setBrush(ink);
  p.setPen(Qt::NoPen);
  QPainterPath sleigh(QPointF(0, 0));
  sleigh.cubicTo(QPointF(-4, -6), QPointF(0, -12), QPointF(6, -10));
  sleigh.lineTo(QPointF(28, -8));
  sleigh.cubicTo(QPointF(34, -8), QPointF(36, -14), QPointF(40, -13));
  sleigh.cubicTo(QPointF(44, -12), QPointF(42, -4), QPointF(34, 0));
  sleigh.closeSubpath();
  p.drawPath(sleigh);
  QPainterPath runner(QPointF(-2, 5));
  runner.lineTo(QPointF(38, 5));
  runner.cubicTo(QPointF(46, 5), QPointF(47, -1), QPointF(43, -2));
  p.strokePath(runner, QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap));
  p.setPen(QPen(ink, 1.0));
  p.drawLine(QPointF(6, 0), QPointF(6, 5));
  p.drawLine(QPointF(30, 0), QPointF(30, 5));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(8, -14), 7.5, 7.0);   // the sack
  p.drawEllipse(QPointF(22, -13), 5.0, 6.0);  // Santa
  p.drawEllipse(QPointF(23, -21), 3.2, 3.2);
  QPainterPath cap(QPointF(20, -22));
  cap.quadTo(QPointF(23, -29), QPointF(17, -27));
  cap.lineTo(QPointF(26, -22));
  p.drawPath(cap);
  // Reindeer positions 28 units apart along the frame's x axis, in front of the sleigh.
  const double xs[] = {64, 92, 120, 148};
  p.setPen(QPen(WithAlpha(ink, 200), 0.6));
  // A single rein from the sleigh's front to just past the lead animal.
  p.drawLine(QPointF(36, -10), QPointF(xs[3] + 6, -4));
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 4; ++i) {
    p.save();
    // Every other animal sits 1.5 units lower, so the team does not look like one straight row.
    p.translate(xs[i], -2.0 + (i % 2) * 1.5);
    DrawReindeer(p, i * 1.3);
    p.restore();
  }
  // Rudolph's nose.
  QRadialGradient nose(QPointF(xs[3] + 17, -9), 4.0);
  nose.setColorAt(0.0, QColor(255, 80, 60, 255));
  nose.setColorAt(1.0, QColor(255, 40, 30, 0));
  p.setBrush(nose);
  p.drawEllipse(QPointF(xs[3] + 17, -9), 4.0, 4.0);
  p.restore();
}

// A mountain range, painted pixel by pixel: a ragged ridge of peaks, rock streaked with snow
// that thickens with height, faces turned from the moon in shadow, and a little haze.
struct RangeLook {
  QColor rockLit, rockDark, snowLit, snowShade, haze;
  double hazeAmount;
  uint32_t seed;
};

// Builds a 1025-sample ragged profile by midpoint displacement. It maps that profile onto the
// image columns and subtracts a bump for each peak to get the ridge line. A shading factor comes
// from the smoothed slope of each column. Every pixel from the ridge down to base + 70 is then
// blended over the existing image, weighted by coverage.
void PaintRange(QImage& img, Rng& rng, double base, const std::vector<QPointF>& peaks,
                double roughness, const RangeLook& look) {
  // 1025 = 2^10 + 1, so halving the step from 512 down to 1 hits every index exactly once. The two
  // endpoints stay 0.
  const int n = 1025;
  std::vector<double> detail(n, 0.0);
  // Midpoint displacement for the ragged ridge.
  for (int step = (n - 1) / 2, k = 0; step >= 1; step /= 2, ++k) {
    for (int i = step; i < n; i += 2 * step) {
      detail[i] = 0.5 * (detail[i - step] + detail[i + step]) +
                  rng.Uniform(-1.0, 1.0) * roughness * std::pow(0.55, k);
    }
  }
  std::vector<double> ridge(kW);
  double highest = base;
  for (int x = 0; x < kW; ++x) {
    // Maps columns into the profile with a 20-px margin on each side; x = 0 lands at u ≈ 15.5.
    // Capping i at n - 2 keeps detail[i + 1] in range at the right edge.
    const double u = (x + 20.0) / (kW + 40.0) * (n - 1);
    const int i = std::min(static_cast<int>(u), n - 2);
    double y = base + Lerp(detail[i], detail[i + 1], u - i);
    for (const QPointF& peak : peaks) {
      const double dx = std::abs(x - peak.x());
      // peak.y() is the peak's height in pixels. It is split between a sharp exponential tip and a
      // broad Gaussian shoulder that together give the full height at dx = 0.
      y -= peak.y() * (0.55 * std::exp(-dx / 80.0) + 0.45 * std::exp(-Sq(dx / 190.0)));
    }
    ridge[x] = y;
    // The tallest point, i.e. the smallest y. It normalises height so that the highest peak maps
    // to 1.
    highest = std::min(highest, y);
  }
  // Which way the face below each column looks: from the smoothed ridge's slope.
  std::vector<double> lit(kW);
  std::vector<double> slopes(kW);
  for (int x = 0; x < kW; ++x) {
    // Box average over up to 29 columns, with fewer at the image edges; count follows the clipped
    // range, so the edge averages stay unbiased.
    auto smooth = [&](int c) {
      double sum = 0.0;
      int count = 0;
      for (int k = std::max(0, c - 14); k <= std::min(kW - 1, c + 14); ++k, ++count)
        sum += ridge[k];
      return sum / count;
    };
    // Slope over 8 columns. A ridge rising to the right (negative slope) gives a lit face.
    // Example: slope -0.3 gives 0.55 + 0.42 = 0.97, while slope 0.4 gives -0.01, clamped to 0.
    const double slope = (smooth(std::min(kW - 1, x + 4)) - smooth(std::max(0, x - 4))) / 8.0;
    slopes[x] = slope;
    lit[x] = Clamp01(0.55 - slope * 1.4);
  }
  for (int x = 0; x < kW; ++x) {
    // Starts at the row holding the ridge and stops 70 px below the base, or at the bottom of the
    // image. The hills painted later cover anything below.
    const int yTop = std::max(0, static_cast<int>(std::floor(ridge[x])));
    for (int y = yTop; y < std::min(kH, static_cast<int>(base) + 70); ++y) {
      // Fraction of the pixel lying under the ridge line, for an antialiased top edge. With the
      // ridge at 100.3, row 100 gets 0.7 and row 101 gets 1.
      const double cover = Clamp01(y + 1.0 - ridge[x]);
      if (cover <= 0.0) continue;
      const double depth = y - ridge[x];
      // 1 at the highest peak and 0 at the base; the rows below the base clamp to 0.
      const double height = Clamp01((base - y) / (base - highest));
      // Gullies running down the fall line, snow lying between them.
      const double shift = std::clamp(slopes[x], -1.0, 1.0) * 0.8;
      const double u = x - depth * shift;
      const double streak = Fbm(u / 5.0, y / 38.0, look.seed, 4);
      const double blotch = Fbm(x / 45.0, y / 30.0, look.seed + 7, 3);
      const double snow =
          SmoothStep(0.52, 0.64, streak * 0.5 + blotch * 0.3 + height * 0.55 - depth * 0.002);
      const double light = Clamp01(lit[x] + (streak - 0.5) * 0.8);
      const double fine = 0.88 + 0.24 * CellValue(x, y, look.seed + 3);
      QColor rock = Mix(look.rockDark, look.rockLit, light);
      rock = Scaled(rock, fine);
      const QColor snowColour = Mix(look.snowShade, look.snowLit, light);
      QColor c = Mix(rock, snowColour, snow);
      c = Mix(c, look.haze, look.hazeAmount * (1.0 - height * 0.5));
      // Blends over the pixel already there by cover, so the ridge edge merges with the sky.
      const QRgb under = img.pixel(x, y);
      img.setPixel(x, y,
                   qRgb(static_cast<int>(Lerp(qRed(under), c.red(), cover)),
                        static_cast<int>(Lerp(qGreen(under), c.green(), cover)),
                        static_cast<int>(Lerp(qBlue(under), c.blue(), cover))));
    }
  }
}

void PaintMountains(QImage& img, Rng& rng) {
  // The farther range, with a higher base line on screen and heavier haze. Both calls draw from
  // the same rng, so their order fixes each ridge's shape.
  PaintRange(img, rng, 440.0, {{140, 120}, {420, 85}, {700, 40}, {990, 135}, {1220, 105}}, 30.0,
             {QColor(112, 118, 170), QColor(50, 56, 104), QColor(236, 238, 252),
              QColor(140, 148, 204), QColor(104, 100, 160), 0.3, 501});
  // The nearer range is painted over the farther one, with a lower base and lighter haze.
  PaintRange(img, rng, 470.0, {{0, 80}, {290, 70}, {560, 30}, {860, 80}, {1130, 95}}, 22.0,
             {QColor(96, 104, 156), QColor(34, 40, 84), QColor(240, 242, 255),
              QColor(128, 138, 198), QColor(90, 90, 150), 0.12, 601});
}

// A row of small dark firs along the village hill's crest, with the odd far-off light.
void DrawDistantForest(QPainter& p, Rng& rng) {
  p.setPen(Qt::NoPen);
  // Trees stand 2.5 to 6.5 px apart. Their height is modulated by slow noise along x, so the
  // forest has denser and sparser stretches.
  for (double x = -10.0; x < kW + 10.0; x += rng.Uniform(2.5, 6.5)) {
    const double h = rng.Uniform(9.0, 24.0) * (0.6 + 0.9 * Fbm(x / 90.0, 0.0, 81, 2));
    // Trees stand 6 px below the crest. The village hill is filled over them afterwards, which
    // hides their flat bottoms.
    const double base = VillageHillY(x) + 6.0;
    QPainterPath tree(QPointF(x - h * 0.26, base));
    tree.lineTo(x, base - h);
    tree.lineTo(x + h * 0.26, base);
    tree.closeSubpath();
    p.setBrush(Mix(QColor(16, 36, 56), QColor(34, 66, 80), rng.Uniform(0.0, 1.0)));
    p.drawPath(tree);
    // Half of the trees get a small dab of snow on one side.
    if (rng.Chance(0.5)) {
      p.setBrush(QColor(210, 220, 245, 170));
      p.drawEllipse(QPointF(x - h * 0.05, base - h * 0.55), h * 0.08, h * 0.04);
    }
  }
  // Lights scattered along the crest, some as much as 4 px below it, where the hill's fill later
  // covers them.
  for (int i = 0; i < 22; ++i) {
    const double x = rng.Uniform(0.0, kW);
    const QPointF c(x, VillageHillY(x) + rng.Uniform(-2.0, 4.0));
    QRadialGradient light(c, 4.0);
    light.setColorAt(0.0, QColor(255, 220, 140, 230));
    light.setColorAt(1.0, QColor(255, 200, 120, 0));
    p.setBrush(light);
    p.drawEllipse(c, 4.0, 4.0);
  }
}

// Wind-blown ripples of blue and lilac shadow laid over the snow fields, so that no stretch of
// snow is blank.
const QImage& SnowRipples() {
  static const QImage layer = [] {
    QImage img(kW, kH, QImage::Format_ARGB32);
    for (int y = 0; y < kH; ++y) {
      auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < kW; ++x) {
        const double ripple = SmoothStep(0.45, 0.75, Fbm(x / 90.0, y / 14.0, 93, 4));
        const double tint = Fbm(x / 160.0, y / 60.0, 94, 3);
        const int alpha = static_cast<int>(70.0 * ripple + 20.0 * tint);
        line[x] =
            qRgba(static_cast<int>(Lerp(90, 170, tint)), static_cast<int>(Lerp(110, 100, tint)),
                  static_cast<int>(Lerp(200, 190, tint)), alpha);
      }
    }
    return img;
  }();
  return layer;
}

// Fills the field with a vertical gradient from far (top) to near (bottom). Then, clipped to the
// field, it lays on the ripples, a moonlight wash centred under the moon and drifts shaded bluish.
// Each drift consumes four random draws, so drifts changes the rng state seen later.
void DrawSnowField(QPainter& p, const QPainterPath& field, double top, double bottom, QColor near,
                   QColor far, Rng& rng, int drifts) {
  QLinearGradient fill(0, top, 0, bottom);
  fill.setColorAt(0.0, far);
  fill.setColorAt(1.0, near);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawPath(field);
  p.save();
  p.setClipPath(field);
  p.drawImage(0, 0, SnowRipples());
  QRadialGradient moonlight(QPointF(kMoon.x(), top + 10.0), 420.0);
  moonlight.setColorAt(0.0, QColor(255, 250, 235, 80));
  moonlight.setColorAt(1.0, QColor(255, 250, 235, 0));
  p.setBrush(moonlight);
  // Covers the field's band plus 40 px on either side; the clip trims it to the field.
  p.drawRect(QRectF(0, top - 40, kW, bottom - top + 80));
  // Soft drifts: bluish hollows with a bright lip.
  for (int i = 0; i < drifts; ++i) {
    const QPointF c(rng.Uniform(-50.0, kW + 50.0), rng.Uniform(top + 15.0, bottom));
    const double rx = rng.Uniform(60.0, 200.0);
    const double ry = rng.Uniform(6.0, 16.0);
    QRadialGradient hollow(c, rx);
    hollow.setColorAt(0.0, QColor(110, 120, 190, 55));
    hollow.setColorAt(1.0, QColor(110, 120, 190, 0));
    // Squashes the circular gradient vertically by ry / rx around c, turning it into a flat oval
    // hollow.
    p.save();
    p.translate(c);
    p.scale(1.0, ry / rx);
    p.translate(-c);
    p.setBrush(hollow);
    p.drawEllipse(c, rx, rx);
    p.restore();
    p.setPen(QPen(QColor(255, 255, 255, 70), 1.6));
    p.setBrush(Qt::NoBrush);
    // Highlight on the upper edge of the hollow, spanning 20 to 160 degrees.
    p.drawArc(QRectF(c.x() - rx * 0.8, c.y() - ry, rx * 1.6, ry * 2.0), 20 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
  }
  p.restore();
}

// Sixteen puffs, each rising 6 * scale above the last while drifting right by a growing random
// amount. The radius grows by 0.9 * scale per puff and alpha falls from 70 by 4 a step, reaching
// 10 at k = 15.
void DrawSmoke(QPainter& p, Rng& rng, QPointF from, double scale) {
  p.setPen(Qt::NoPen);
  double drift = 0.0;
  for (int k = 0; k < 16; ++k) {
    drift += rng.Uniform(1.5, 4.0) * scale;
    const QPointF c = from + QPointF(drift + std::sin(k * 0.9) * 2.0 * scale, -k * 6.0 * scale);
    const double r = (3.0 + k * 0.9) * scale;
    const int alpha = std::max(0, 70 - k * 4);
    QRadialGradient puff(c, r);
    puff.setColorAt(0.0, QColor(205, 208, 230, alpha));
    puff.setColorAt(1.0, QColor(190, 195, 225, 0));
    p.setBrush(puff);
    p.drawEllipse(c, r, r);
  }
}

// Radial glow: full alpha at the centre, a third at 40% of the radius, clear at the edge. It
// leaves the pen off and the gradient as the brush, so callers set their own brush afterwards.
void DrawGlow(QPainter& p, QPointF c, double radius, QColor colour, int alpha) {
  QRadialGradient glow(c, radius);
  glow.setColorAt(0.0, WithAlpha(colour, alpha));
  glow.setColorAt(0.4, WithAlpha(colour, alpha / 3));
  glow.setColorAt(1.0, WithAlpha(colour, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(c, radius, radius);
}

const std::vector<QColor>& WindowColours() {
  static const std::vector<QColor> colours = {
      QColor(255, 212, 110), QColor(255, 168, 70),  QColor(255, 140, 150), QColor(150, 240, 140),
      QColor(130, 215, 255), QColor(205, 160, 255), QColor(255, 235, 160), QColor(255, 120, 90)};
  return colours;
}

const std::vector<QColor>& BulbColours() {
  static const std::vector<QColor> colours = {QColor(255, 60, 60),   QColor(255, 210, 60),
                                              QColor(80, 220, 90),   QColor(70, 150, 255),
                                              QColor(255, 120, 220), QColor(255, 150, 40)};
  return colours;
}

// Outlines the pane as a rectangle, or with a semicircular top whose diameter is the width. Lit
// panes get a glow and a warm gradient and are recorded in litWindows. The random ornaments are
// drawn only for lit panes because of the short-circuit, so unlit panes consume no random numbers.
void DrawWindow(QPainter& p, Rng& rng, const QRectF& r, bool lit, QColor colour,
                std::vector<LitWindow>& litWindows, bool arched = false) {
  QPainterPath pane;
  if (arched) {
    pane.moveTo(r.bottomLeft());
    pane.lineTo(r.left(), r.top() + r.width() / 2);
    // A half circle swept from the left (180 degrees) clockwise to the right, closing the arched
    // top.
    pane.arcTo(QRectF(r.left(), r.top(), r.width(), r.width()), 180, -180);
    pane.lineTo(r.bottomRight());
    pane.closeSubpath();
  } else {
    pane.addRect(r);
  }
  if (lit) {
    DrawGlow(p, r.center(), std::max(r.width(), r.height()) * 1.9, colour, 95);
    QRadialGradient fill(r.center(), std::max(r.width(), r.height()) * 0.8);
    fill.setColorAt(0.0, Mix(colour, QColor(255, 255, 240), 0.55));
    fill.setColorAt(1.0, colour);
    p.setBrush(fill);
    litWindows.push_back({r, colour});
  } else {
    QLinearGradient fill(r.topLeft(), r.bottomRight());
    fill.setColorAt(0.0, QColor(70, 84, 130));
    fill.setColorAt(1.0, QColor(24, 30, 58));
    p.setBrush(fill);
  }
  p.setPen(Qt::NoPen);
  p.drawPath(pane);
  // The chance is drawn for every lit pane, even one too narrow to receive an ornament.
  if (lit && rng.Chance(0.35) && r.width() > 7) {
    // Something standing in the window: a little tree or a candle.
    p.save();
    p.setClipPath(pane);
    const QColor shade = Scaled(colour, 0.45);
    p.setBrush(shade);
    if (rng.Chance(0.5)) {
      QPainterPath tree(QPointF(r.center().x(), r.top() + r.height() * 0.3));
      tree.lineTo(r.center().x() + r.width() * 0.3, r.bottom());
      tree.lineTo(r.center().x() - r.width() * 0.3, r.bottom());
      tree.closeSubpath();
      p.drawPath(tree);
    } else {
      p.drawRect(QRectF(r.center().x() - r.width() * 0.08, r.bottom() - r.height() * 0.4,
                        r.width() * 0.16, r.height() * 0.4));
      DrawGlow(p, QPointF(r.center().x(), r.bottom() - r.height() * 0.5), r.width() * 0.3,
               QColor(255, 255, 220), 255);
    }
    p.restore();
  }
  if (lit && rng.Chance(0.4)) {
    // Curtains drawn aside.
    p.save();
    p.setClipPath(pane);
    p.setBrush(WithAlpha(Scaled(colour, 0.7), 200));
    QPainterPath left(r.topLeft());
    left.lineTo(r.left() + r.width() * 0.3, r.top());
    left.quadTo(QPointF(r.left() + r.width() * 0.1, r.center().y()), r.bottomLeft());
    left.closeSubpath();
    p.drawPath(left);
    QTransform mirror;
    // Reflects the left curtain across the pane's vertical centre line to make the right one.
    mirror.translate(r.center().x(), 0).scale(-1, 1).translate(-r.center().x(), 0);
    p.drawPath(mirror.map(left));
    p.restore();
  }
  // Frame width follows the pane width with a floor of 0.8, so small panes keep a visible frame.
  const double bar = std::max(0.8, r.width() * 0.09);
  p.setPen(QPen(QColor(58, 40, 34), bar));
  p.setBrush(Qt::NoBrush);
  p.drawPath(pane);
  // In arched panes the upright bar starts lower, below the top of the arch.
  p.drawLine(QPointF(r.center().x(), r.top() + (arched ? r.width() * 0.3 : 0)),
             QPointF(r.center().x(), r.bottom()));
  p.drawLine(QPointF(r.left(), r.top() + r.height() * 0.5),
             QPointF(r.right(), r.top() + r.height() * 0.5));
  // Snow on the sill.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(236, 240, 255));
  p.drawRoundedRect(
      QRectF(r.left() - bar * 1.5, r.bottom() - bar * 0.3, r.width() + bar * 3, bar * 2.2), bar,
      bar);
}

void DrawWreath(QPainter& p, QPointF c, double r) {
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(30, 100, 50), r * 0.55));
  p.drawEllipse(c, r, r);
  p.setPen(QPen(QColor(60, 150, 70), r * 0.2));
  p.drawEllipse(c, r * 0.95, r * 0.95);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 6; ++i) {
    const double a = i * kPi / 3.0 + 0.3;
    p.setBrush(QColor(220, 30, 40));
    p.drawEllipse(c + QPointF(std::cos(a) * r, std::sin(a) * r), r * 0.16, r * 0.16);
  }
  p.setBrush(QColor(210, 30, 40));
  p.drawEllipse(c + QPointF(-r * 0.3, r * 0.9), r * 0.32, r * 0.22);
  p.drawEllipse(c + QPointF(r * 0.3, r * 0.9), r * 0.32, r * 0.22);
}

// A string of coloured bulbs hanging between two points.
void DrawLightString(QPainter& p, Rng& rng, QPointF a, QPointF b, double sag, double size) {
  QPainterPath wire(a);
  // The quadratic's midpoint lies halfway between the chord and the control point. Putting the
  // control 2 * sag below the chord's middle makes the wire hang exactly sag below it.
  const QPointF mid = (a + b) / 2.0 + QPointF(0, sag * 2.0);
  wire.quadTo(mid, b);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(30, 30, 30, 180), std::max(0.5, size * 0.25)));
  p.drawPath(wire);
  // About one bulb per 3.2 * size along the chord, with at least 3. From (300,478) to (440,470) at
  // size 1.8: 140.2 / 5.76 ≈ 24.3, giving 24 steps and 25 bulbs including both ends.
  const int bulbs =
      std::max(3, static_cast<int>(std::hypot(b.x() - a.x(), b.y() - a.y()) / (size * 3.2)));
  // Starts the colour cycle at a random place, so that neighbouring strings do not match.
  const int offset = rng.Int(0, 5);
  for (int i = 0; i <= bulbs; ++i) {
    const QPointF c = wire.pointAtPercent(static_cast<double>(i) / bulbs) + QPointF(0, size * 0.6);
    const QColor colour = BulbColours()[(i + offset) % BulbColours().size()];
    DrawGlow(p, c, size * 2.6, colour, 150);
    p.setBrush(Mix(colour, Qt::white, 0.35));
    p.drawEllipse(c, size * 0.55, size * 0.7);
  }
}

// Triangular icicles hanging from y, spaced 2 to 5 times scale apart, each 1.5 to 7 times scale
// long.
void DrawIcicles(QPainter& p, Rng& rng, double x0, double x1, double y, double scale) {
  p.setPen(Qt::NoPen);
  for (double x = x0; x < x1; x += rng.Uniform(2.0, 5.0) * scale) {
    const double len = rng.Uniform(1.5, 7.0) * scale;
    QLinearGradient ice(0, y, 0, y + len);
    ice.setColorAt(0.0, QColor(230, 245, 255, 230));
    ice.setColorAt(1.0, QColor(170, 210, 255, 120));
    p.setBrush(ice);
    QPainterPath icicle(QPointF(x - 0.9 * scale, y));
    icicle.lineTo(x + 0.9 * scale, y);
    icicle.lineTo(x, y + len);
    icicle.closeSubpath();
    p.drawPath(icicle);
  }
}

struct HouseStyle {
  QColor wall;
  QColor roof;
  // Selects the pattern in DrawWallTexture; any value other than 0 to 2 gives stones.
  int texture;  // 0 planks, 1 bricks, 2 timber frame, 3 stone
};

const std::vector<HouseStyle>& HouseStyles() {
  static const std::vector<HouseStyle> styles = {{QColor(168, 58, 52), QColor(70, 48, 52), 0},
                                                 {QColor(214, 162, 66), QColor(90, 50, 40), 2},
                                                 {QColor(62, 108, 152), QColor(48, 56, 80), 0},
                                                 {QColor(92, 136, 92), QColor(90, 46, 40), 0},
                                                 {QColor(226, 206, 168), QColor(120, 60, 44), 2},
                                                 {QColor(150, 110, 164), QColor(60, 50, 70), 1},
                                                 {QColor(194, 104, 62), QColor(70, 60, 60), 1},
                                                 {QColor(132, 136, 148), QColor(80, 50, 44), 3},
                                                 {QColor(200, 84, 110), QColor(60, 46, 60), 0},
                                                 {QColor(70, 150, 150), QColor(92, 52, 44), 2}};
  return styles;
}

// Draws a pattern over the wall rectangle; the caller is expected to clip it to the wall's shape.
// Only the stone pattern draws random numbers, one stone per 14 * scale² of area, so textures 0 to
// 2 leave the rng state unchanged.
void DrawWallTexture(QPainter& p, Rng& rng, const QRectF& wall, int texture, double scale) {
  p.setBrush(Qt::NoBrush);
  switch (texture) {
    case 0:  // planks
      p.setPen(QPen(QColor(0, 0, 0, 55), 0.8 * scale));
      for (double y = wall.top() + 4 * scale; y < wall.bottom(); y += 4 * scale)
        p.drawLine(QPointF(wall.left(), y), QPointF(wall.right(), y));
      break;
    case 1: {  // bricks
      p.setPen(QPen(QColor(240, 220, 210, 60), 0.6 * scale));
      int row = 0;
      for (double y = wall.top() + 3 * scale; y < wall.bottom(); y += 3 * scale, ++row) {
        p.drawLine(QPointF(wall.left(), y), QPointF(wall.right(), y));
        // Odd rows shift their joints by 3 * scale, half a brick of 6, for a running bond.
        for (double x = wall.left() + (row % 2 ? 3 : 0) * scale; x < wall.right(); x += 6 * scale)
          p.drawLine(QPointF(x, y - 3 * scale), QPointF(x, y));
      }
      break;
    }
    case 2: {  // dark beams
      p.setPen(QPen(QColor(70, 44, 30, 220), 1.6 * scale));
      p.drawLine(wall.topLeft(), wall.topRight());
      p.drawLine(QPointF(wall.left(), wall.center().y()), QPointF(wall.right(), wall.center().y()));
      const double step = wall.width() / 3.0;
      // Four uprights split the wall into thirds. A diagonal brace then runs from the middle of
      // each side wall up to the top of the nearest third.
      for (int i = 0; i <= 3; ++i)
        p.drawLine(QPointF(wall.left() + i * step, wall.top()),
                   QPointF(wall.left() + i * step, wall.bottom()));
      p.drawLine(QPointF(wall.left(), wall.center().y()), QPointF(wall.left() + step, wall.top()));
      p.drawLine(QPointF(wall.right(), wall.center().y()),
                 QPointF(wall.right() - step, wall.top()));
      break;
    }
    default: {  // stones
      p.setPen(QPen(QColor(40, 40, 50, 80), 0.7 * scale));
      for (int i = 0; i < static_cast<int>(wall.width() * wall.height() / (14 * scale * scale));
           ++i) {
        const QPointF c(rng.Uniform(wall.left(), wall.right()),
                        rng.Uniform(wall.top(), wall.bottom()));
        p.setBrush(QColor(255, 255, 255, rng.Int(0, 30)));
        p.drawEllipse(c, rng.Uniform(1.5, 3.0) * scale, rng.Uniform(1.0, 2.0) * scale);
      }
      break;
    }
  }
}

// A snow-covered roof over the span left..right at `eave`, peaking `height` above it. A front
// gable shows its triangle; a side view shows a long sloping roof.
void DrawRoof(QPainter& p, Rng& rng, double left, double right, double eave, double height,
              bool frontGable, QColor roof, double scale) {
  const double over = 5.0 * scale;
  const double cx = (left + right) / 2.0;
  QPainterPath shape;
  if (frontGable) {
    const double thick = 6.0 * scale;
    shape.moveTo(left - over, eave + 1);
    shape.lineTo(cx, eave - height - thick);
    shape.lineTo(right + over, eave + 1);
    shape.lineTo(right + over - thick, eave + 1);
    shape.lineTo(cx, eave - height);
    shape.lineTo(left - over + thick, eave + 1);
    shape.closeSubpath();
  } else {
    shape.moveTo(left - over, eave);
    shape.lineTo(left + height * 0.55, eave - height);
    shape.lineTo(right - height * 0.55, eave - height);
    shape.lineTo(right + over, eave);
    shape.closeSubpath();
  }
  p.setPen(Qt::NoPen);
  p.setBrush(roof);
  p.drawPath(shape);
  // Tiles, seen under the snow at the eaves.
  p.save();
  p.setClipPath(shape);
  p.setPen(QPen(Scaled(roof, 0.6), 0.8 * scale));
  // Horizontal tile lines every 3 * scale, from the eave up past the peak. Only the strip below
  // the snow hem stays visible.
  for (double y = eave; y > eave - height - 8 * scale; y -= 3.0 * scale)
    p.drawLine(QPointF(left - over, y), QPointF(right + over, y));
  // The snow blanket with a wavy hem above the eaves.
  QPainterPath blanket;
  const double hem = frontGable ? 2.0 * scale : 4.5 * scale;
  // A wide rectangle from above the peak down to a wavy hem just above the eave. Clipped to the
  // roof, it covers everything but a band of tiles, 2 * scale deep on gables and 4.5 * scale on
  // side roofs.
  blanket.moveTo(left - over - 4, eave - height - 12 * scale);
  blanket.lineTo(right + over + 4, eave - height - 12 * scale);
  blanket.lineTo(right + over + 4, eave - hem);
  // Walks right to left, so the hem joins the right edge to the left one as a closed outline.
  for (double x = right + over; x > left - over; x -= 4.0 * scale)
    blanket.lineTo(x, eave - hem + rng.Uniform(-1.2, 1.6) * scale);
  blanket.lineTo(left - over - 4, eave - hem);
  blanket.closeSubpath();
  QLinearGradient snow(0, eave - height, 0, eave);
  snow.setColorAt(0.0, QColor(248, 250, 255));
  snow.setColorAt(1.0, QColor(196, 206, 238));
  p.setBrush(snow);
  p.setPen(Qt::NoPen);
  p.drawPath(blanket);
  p.restore();
  // A thick rounded lip of snow over the roof's top edges.
  QPen lip(QColor(244, 247, 255), 3.2 * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(lip);
  p.setBrush(Qt::NoBrush);
  if (frontGable) {
    p.drawPolyline(QPolygonF() << QPointF(left - over, eave)
                               << QPointF(cx, eave - height - 6 * scale)
                               << QPointF(right + over, eave));
  } else {
    p.drawLine(QPointF(left + height * 0.55, eave - height),
               QPointF(right - height * 0.55, eave - height));
  }
  DrawIcicles(p, rng, left - over + 1, right + over - 1, eave + 1, scale);
}

// Picks size, roof type and height from rng, in a fixed order. The wall and, for gables, the
// triangle are joined with winding fill and simplified into one outline, so the gradient and the
// texture clip cover both as a single shape. The wall colour is pulled 28% toward a dark blue to
// suit the night light.
void DrawHouse(QPainter& p, Rng& rng, QPointF base, double scale, const HouseStyle& style,
               std::vector<LitWindow>& litWindows) {
  const double w = rng.Uniform(48.0, 78.0) * scale;
  const double h = rng.Uniform(30.0, 44.0) * scale;
  const bool frontGable = rng.Chance(0.5);
  const double roofH = (frontGable ? rng.Uniform(22.0, 30.0) : rng.Uniform(18.0, 24.0)) * scale;
  const QRectF wall(base.x() - w / 2, base.y() - h, w, h);
  const QColor wallColour = Mix(style.wall, QColor(40, 50, 110), 0.28);

  QPainterPath body;
  body.addRect(wall);
  if (frontGable) {
    QPolygonF gable;
    gable << wall.topLeft() << QPointF(wall.center().x(), wall.top() - roofH) << wall.topRight();
    body.addPolygon(gable);
    body.setFillRule(Qt::WindingFill);
  }
  QLinearGradient fill(wall.left(), 0, wall.right(), 0);
  fill.setColorAt(0.0, Scaled(wallColour, 1.12));
  fill.setColorAt(1.0, Scaled(wallColour, 0.72));
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawPath(body.simplified());
  p.save();
  p.setClipPath(body.simplified());
  // Extends the texture rectangle up by roofH so that it also covers the gable triangle.
  DrawWallTexture(p, rng, QRectF(wall.left(), wall.top() - roofH, w, h + roofH), style.texture,
                  scale);
  p.restore();

  // Chimney first, so the roof's snow laps over its foot.
  const bool chimney = rng.Chance(0.75);
  QPointF chimneyTop;
  if (chimney) {
    // Sets the chimney 15% to 32% of the wall width left or right of centre.
    const double cxOff = rng.Uniform(0.15, 0.32) * w * (rng.Chance(0.5) ? -1 : 1);
    const QRectF stack(wall.center().x() + cxOff - 3.5 * scale, wall.top() - roofH - 2 * scale,
                       7 * scale, roofH * 0.9);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 60, 50));
    p.drawRect(stack);
    p.setBrush(QColor(240, 244, 255));
    p.drawRoundedRect(QRectF(stack.left() - 1.5 * scale, stack.top() - 2.5 * scale,
                             stack.width() + 3 * scale, 3.5 * scale),
                      1.5 * scale, 1.5 * scale);
    chimneyTop = QPointF(stack.center().x(), stack.top() - 3 * scale);
  }
  // Drawn after the chimney so that the roof's snow blanket laps over the chimney's foot. The
  // smoke then goes over the roof.
  DrawRoof(p, rng, wall.left(), wall.right(), wall.top(), roofH, frontGable, style.roof, scale);
  if (chimney) DrawSmoke(p, rng, chimneyTop, scale);

  // Door and windows.
  const double doorW = 10.0 * scale;
  const double doorH = std::min(19.0 * scale, h * 0.62);
  // Divides the wall into equal slots of about 17 * scale, with at least 2; one slot takes the
  // door and the rest take windows. Example: w = 60 at scale 1.1 gives 60 / 18.7 = 3.2, so 3 slots
  // of 20 px.
  const int slotCount = std::max(2, static_cast<int>(w / (17.0 * scale)));
  const int doorSlot = rng.Int(0, slotCount - 1);
  const double slotW = w / slotCount;
  // One house colour. Each pane keeps it with a 70% chance and otherwise picks another from the
  // list.
  const QColor windowColour = rng.Pick(WindowColours());
  for (int i = 0; i < slotCount; ++i) {
    const double sx = wall.left() + slotW * (i + 0.5);
    if (i == doorSlot) {
      const QRectF door(sx - doorW / 2, base.y() - doorH, doorW, doorH);
      p.setPen(Qt::NoPen);
      p.setBrush(rng.Chance(0.5) ? QColor(90, 40, 30) : QColor(40, 70, 60));
      p.drawRect(door);
      p.setBrush(QColor(255, 220, 140));
      p.drawRect(QRectF(door.left() + door.width() * 0.25, door.top() + doorH * 0.12,
                        door.width() * 0.5, doorH * 0.2));
      if (rng.Chance(0.6)) DrawWreath(p, QPointF(sx, door.top() + doorH * 0.42), 2.9 * scale);
      DrawGlow(p, QPointF(sx + doorW * 0.7, door.top() - 2 * scale), 6 * scale,
               QColor(255, 210, 140), 120);
      continue;
    }
    // Windows are capped at 10 * scale wide but never take more than 55% of their slot.
    const double ww = std::min(slotW * 0.55, 10.0 * scale);
    const double wh = 12.0 * scale;
    const bool lit = rng.Chance(0.85);
    const QColor colour = rng.Chance(0.7) ? windowColour : rng.Pick(WindowColours());
    DrawWindow(p, rng, QRectF(sx - ww / 2, wall.top() + h * 0.22, ww, wh), lit, colour, litWindows);
  }
  // A round gable window, lit in the house colour and recorded in litWindows so the pond can
  // reflect it too.
  if (frontGable && rng.Chance(0.8)) {
    const double r = roofH * 0.2;
    const QPointF c(wall.center().x(), wall.top() - roofH * 0.42);
    DrawGlow(p, c, r * 3.0, windowColour, 100);
    p.setBrush(Mix(windowColour, Qt::white, 0.3));
    p.setPen(QPen(QColor(58, 40, 34), 0.9 * scale));
    p.drawEllipse(c, r, r);
    litWindows.push_back({QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), windowColour});
  }
  if (rng.Chance(0.55)) {
    const double sag = rng.Uniform(2.0, 4.0) * scale;
    DrawLightString(p, rng, QPointF(wall.left() - 3 * scale, wall.top() + 2 * scale),
                    QPointF(wall.right() + 3 * scale, wall.top() + 2 * scale), sag, 1.7 * scale);
  }
  // Snow banked against the foot of the wall.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(226, 232, 252));
  // A wavy bank of snow 6 * scale wider than the wall on each side, covering the wall's foot.
  QPainterPath bank(QPointF(wall.left() - 6 * scale, base.y() + 3 * scale));
  for (double x = wall.left() - 6 * scale; x <= wall.right() + 6 * scale; x += 5 * scale)
    bank.lineTo(x, base.y() - rng.Uniform(0.5, 3.0) * scale);
  bank.lineTo(wall.right() + 6 * scale, base.y() + 3 * scale);
  bank.closeSubpath();
  p.drawPath(bank);
}

// Fixed geometry around base. The nave spans base.x - 30 to base.x + 54, and a 118-px tower stands
// to its left. Both use the stone texture, which draws random numbers. The rose window, the
// pointed windows, the door and the belfry openings are all added to litWindows.
void DrawChurch(QPainter& p, Rng& rng, QPointF base, std::vector<LitWindow>& litWindows) {
  const QColor stone(150, 148, 170);
  const QRectF nave(base.x() - 30, base.y() - 58, 84, 58);
  const QRectF tower(base.x() - 52, base.y() - 118, 30, 118);
  // Nave with a front gable.
  QPainterPath body;
  body.addRect(nave);
  QLinearGradient fill(nave.left(), 0, nave.right(), 0);
  fill.setColorAt(0.0, stone);
  fill.setColorAt(1.0, Scaled(stone, 0.7));
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRect(nave);
  QPolygonF gable;
  gable << nave.topLeft() << QPointF(nave.center().x(), nave.top() - 34) << nave.topRight();
  p.drawPolygon(gable);
  p.save();
  // The same union of nave and gable as a winding-fill clip, so the stones cover the gable too.
  QPainterPath clip;
  clip.addRect(nave);
  clip.addPolygon(gable);
  clip.setFillRule(Qt::WindingFill);
  p.setClipPath(clip);
  DrawWallTexture(p, rng, QRectF(nave.left(), nave.top() - 34, nave.width(), nave.height() + 34), 3,
                  1.0);
  p.restore();
  DrawRoof(p, rng, nave.left(), nave.right(), nave.top(), 34, true, QColor(60, 56, 70), 1.0);

  // A rose window of coloured glass.
  const QPointF rose(nave.center().x(), nave.top() - 10);
  DrawGlow(p, rose, 30, QColor(255, 200, 140), 110);
  const QColor glass[] = {QColor(230, 50, 60), QColor(60, 110, 240), QColor(250, 200, 60),
                          QColor(70, 190, 90)};
  for (int i = 0; i < 8; ++i) {
    p.setBrush(glass[i % 4]);
    p.setPen(QPen(QColor(50, 40, 40), 0.8));
    // Eight 45-degree sectors, cycling four glass colours around the rose window.
    p.drawPie(QRectF(rose.x() - 9, rose.y() - 9, 18, 18), i * 45 * 16, 45 * 16);
  }
  p.setBrush(QColor(255, 240, 180));
  p.drawEllipse(rose, 3.0, 3.0);
  // Tall pointed windows of stained glass.
  for (int i = 0; i < 2; ++i) {
    const QRectF r(nave.left() + 14 + i * 44, nave.top() + 14, 11, 24);
    DrawGlow(p, r.center(), 22, QColor(255, 190, 120), 90);
    p.save();
    QPainterPath arch;
    arch.moveTo(r.bottomLeft());
    arch.lineTo(r.left(), r.top() + 6);
    // Two quadratic curves meet 3 px above the rectangle's top, forming a pointed arch.
    arch.quadTo(QPointF(r.left(), r.top()), QPointF(r.center().x(), r.top() - 3));
    arch.quadTo(QPointF(r.right(), r.top()), QPointF(r.right(), r.top() + 6));
    arch.lineTo(r.bottomRight());
    arch.closeSubpath();
    p.setClipPath(arch);
    for (int k = 0; k < 8; ++k) {
      p.setBrush(glass[(k + i) % 4]);
      p.setPen(Qt::NoPen);
      // Two columns by four rows of 7.5-px panes, starting 3 px above the rectangle to fill the
      // arch's point; the arch clip trims them.
      p.drawRect(QRectF(r.left() + (k % 2) * r.width() / 2, r.top() - 3 + (k / 2) * 7.5,
                        r.width() / 2, 7.5));
    }
    p.restore();
    p.setPen(QPen(QColor(50, 40, 40), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arch);
    litWindows.push_back({r, QColor(255, 190, 120)});
  }
  // Door, open and lit.
  QPainterPath door;
  const QRectF d(nave.center().x() - 7, base.y() - 20, 14, 20);
  door.moveTo(d.bottomLeft());
  door.lineTo(d.left(), d.top() + 7);
  door.arcTo(QRectF(d.left(), d.top(), 14, 14), 180, -180);
  door.lineTo(d.bottomRight());
  door.closeSubpath();
  DrawGlow(p, d.center(), 28, QColor(255, 200, 120), 140);
  p.setBrush(QColor(255, 214, 140));
  p.setPen(QPen(QColor(70, 50, 40), 1.2));
  p.drawPath(door);
  litWindows.push_back({d, QColor(255, 200, 120)});

  // The tower with its clock, belfry and spire.
  QLinearGradient towerFill(tower.left(), 0, tower.right(), 0);
  towerFill.setColorAt(0.0, Scaled(stone, 1.08));
  towerFill.setColorAt(1.0, Scaled(stone, 0.68));
  p.setPen(Qt::NoPen);
  p.setBrush(towerFill);
  p.drawRect(tower);
  p.save();
  p.setClipRect(tower);
  DrawWallTexture(p, rng, tower, 3, 1.0);
  p.restore();
  const QPointF clock(tower.center().x(), tower.top() + 52);
  p.setBrush(QColor(245, 240, 215));
  p.setPen(QPen(QColor(60, 50, 40), 1.2));
  p.drawEllipse(clock, 8.0, 8.0);
  p.setPen(QPen(QColor(40, 30, 30), 1.0));
  for (int i = 0; i < 12; ++i) {
    // Hour ticks every 30 degrees, running from 6.5 to 7.5 px from the clock's centre.
    const double a = i * kPi / 6.0;
    p.drawLine(clock + QPointF(std::cos(a) * 6.5, std::sin(a) * 6.5),
               clock + QPointF(std::cos(a) * 7.5, std::sin(a) * 7.5));
  }
  p.setPen(QPen(QColor(30, 20, 20), 1.3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(clock, clock + QPointF(0, -6));
  p.drawLine(clock, clock + QPointF(3.5, 1.5));
  for (int i = 0; i < 2; ++i) {
    const QRectF opening(tower.left() + 5 + i * 12, tower.top() + 14, 8, 20);
    // Two arched, lit belfry openings, which DrawWindow also adds to litWindows.
    DrawWindow(p, rng, opening, true, QColor(255, 200, 100), litWindows, true);
  }
  // Snow on the tower's ledge.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(242, 246, 255));
  p.drawRoundedRect(QRectF(tower.left() - 3, tower.top() - 3, tower.width() + 6, 5), 2, 2);
  QPainterPath spire(QPointF(tower.left() - 1, tower.top() - 1));
  spire.lineTo(tower.center().x(), tower.top() - 62);
  spire.lineTo(tower.right() + 1, tower.top() - 1);
  spire.closeSubpath();
  QLinearGradient spireFill(tower.left(), 0, tower.right(), 0);
  spireFill.setColorAt(0.0, QColor(80, 92, 120));
  // The colour jumps between stops 0.5 and 0.51, which splits the spire into a lit face and a
  // shaded face along its centre line.
  spireFill.setColorAt(0.5, QColor(60, 70, 100));
  spireFill.setColorAt(0.51, QColor(36, 42, 70));
  spireFill.setColorAt(1.0, QColor(30, 34, 60));
  p.setBrush(spireFill);
  p.drawPath(spire);
  p.save();
  p.setClipPath(spire);
  p.setBrush(QColor(236, 240, 255, 220));
  // Five snow bands, 11 px apart up the spire; the spire clip trims them to its outline.
  for (int i = 0; i < 5; ++i) {
    const double y = tower.top() - 8 - i * 11;
    p.drawEllipse(QPointF(tower.center().x() - 4, y), 7.0, 2.0);
  }
  p.restore();
  const QPointF star(tower.center().x(), tower.top() - 70);
  DrawGlow(p, star, 16, QColor(255, 220, 120), 160);
  p.setBrush(QColor(255, 214, 90));
  p.drawPath(StarPath(star, 6.5, 2.8));
}

// A fir tree with snow on its boughs.
void DrawPine(QPainter& p, Rng& rng, QPointF base, double h, QColor green, double snow) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(70, 46, 34));
  p.drawRect(QRectF(base.x() - h * 0.035, base.y() - h * 0.14, h * 0.07, h * 0.14));
  const int tiers = 5;
  for (int i = 0; i < tiers; ++i) {
    const double top = base.y() - h + i * h * 0.17;
    const double bottom = top + h * 0.27;
    const double half = h * (0.1 + 0.06 * i);
    QPainterPath tier(QPointF(base.x(), top));
    tier.quadTo(QPointF(base.x() - half * 0.35, top + h * 0.16), QPointF(base.x() - half, bottom));
    const int teeth = 5 + i;
    for (int k = 1; k <= teeth; ++k) {
      const double x = base.x() - half + 2.0 * half * k / teeth;
      // Each tooth has a notch between a raised inner point and a tip at the bottom, both with
      // small random jitter.
      tier.lineTo(x - half / teeth, bottom - h * 0.035 - rng.Uniform(0.0, h * 0.015));
      tier.lineTo(x, bottom + rng.Uniform(-h * 0.01, h * 0.012));
    }
    tier.quadTo(QPointF(base.x() + half * 0.35, top + h * 0.16), QPointF(base.x(), top));
    QLinearGradient fill(base.x() - half, 0, base.x() + half, 0);
    fill.setColorAt(0.0, Scaled(green, 1.35));
    fill.setColorAt(0.55, green);
    fill.setColorAt(1.0, Scaled(green, 0.55));
    p.setBrush(fill);
    p.drawPath(tier);
    if (snow > 0.0) {
      p.save();
      p.setClipPath(tier);
      QPainterPath cap(QPointF(base.x() - half * 1.2, bottom - h * 0.02));
      for (double x = base.x() - half * 1.2; x <= base.x() + half * 1.2; x += half * 0.2)
        cap.lineTo(x, bottom - h * (0.06 + 0.05 * snow) + rng.Uniform(-h * 0.02, h * 0.02));
      cap.lineTo(base.x() + half * 1.2, top - 5);
      cap.lineTo(base.x() - half * 1.2, top - 5);
      cap.closeSubpath();
      QPainterPath snowCap = cap.translated(0, -(bottom - top) * (1.0 - 0.6 * snow));
      QLinearGradient snowFill(base.x() - half, 0, base.x() + half, 0);
      snowFill.setColorAt(0.0, QColor(250, 252, 255, 240));
      snowFill.setColorAt(1.0, QColor(180, 192, 232, 230));
      p.setBrush(snowFill);
      p.drawPath(snowCap);
      p.restore();
    }
  }
}

// Returns the tops of the posts.
std::vector<QPointF> DrawFence(QPainter& p, Rng& rng, double x0, double x1, double (*crest)(double),
                               double offset) {
  const QColor wood(112, 78, 56);
  std::vector<QPointF> posts;
  std::vector<QPointF> tops;
  for (double x = x0; x <= x1; x += rng.Uniform(30.0, 38.0))
    posts.emplace_back(x, crest(x) + offset);
  for (size_t i = 0; i + 1 < posts.size(); ++i) {
    for (double rail : {11.0, 22.0}) {
      if (rng.Chance(0.08)) continue;  // a rail gone missing
      const QPointF a = posts[i] - QPointF(0, rail);
      const QPointF b = posts[i + 1] - QPointF(0, rail);
      p.setPen(QPen(Scaled(wood, 0.8), 3.2, Qt::SolidLine, Qt::FlatCap));
      p.drawLine(a, b);
      p.setPen(QPen(QColor(240, 244, 255, 230), 1.5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(a - QPointF(0, 1.8), b - QPointF(0, 1.8));
    }
  }
  for (const QPointF& post : posts) {
    const double lean = rng.Uniform(-2.0, 2.0);
    QPolygonF shape;
    shape << post + QPointF(-2.6, 4) << post + QPointF(2.6, 4) << post + QPointF(2.6 + lean, -29)
          << post + QPointF(-2.6 + lean, -29);
    QLinearGradient fill(post.x() - 3, 0, post.x() + 3, 0);
    fill.setColorAt(0.0, Scaled(wood, 1.25));
    fill.setColorAt(1.0, Scaled(wood, 0.6));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPolygon(shape);
    p.setBrush(QColor(244, 247, 255));
    p.drawEllipse(post + QPointF(lean, -30), 4.2, 2.6);
    // One unit above the snow cap's centre, shifted by the lean, so that something placed here
    // sits on the snow.
    tops.push_back(post + QPointF(lean, -31));
  }
  return tops;
}

// A small bird built from offsets around its feet point; everything lies above and around that
// point.
void DrawRobin(QPainter& p, QPointF feet) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(96, 70, 52));
  p.drawEllipse(feet + QPointF(0, -6), 5.5, 4.6);
  p.drawEllipse(feet + QPointF(4, -10.5), 3.3, 3.2);
  QPolygonF tail;
  tail << feet + QPointF(-4, -7) << feet + QPointF(-10, -10) << feet + QPointF(-9, -6);
  p.drawPolygon(tail);
  p.setBrush(QColor(226, 88, 40));
  p.drawEllipse(feet + QPointF(3, -6.5), 3.2, 3.4);
  p.setBrush(QColor(20, 20, 20));
  p.drawEllipse(feet + QPointF(5, -11.2), 0.8, 0.8);
  QPolygonF beak;
  beak << feet + QPointF(7, -11) << feet + QPointF(9.5, -10.4) << feet + QPointF(7, -9.8);
  p.setBrush(QColor(230, 170, 60));
  p.drawPolygon(beak);
}

// A person in a winter coat, about 38 units tall; a skater strides, a walker stands.
void DrawFigure(QPainter& p, QPointF feet, double s, QColor coat, QColor knit, bool mirrored,
                bool skating = true) {
  p.save();
  p.translate(feet);
  p.scale(mirrored ? -s : s, s);
  const QColor trousers(40, 40, 60);
  p.setPen(QPen(trousers, 3.0, Qt::SolidLine, Qt::RoundCap));
  if (skating) {
    p.drawLine(QPointF(0, -14), QPointF(-5, 0));
    p.drawLine(QPointF(1, -14), QPointF(7, -2));
    p.setPen(QPen(QColor(220, 225, 235), 1.0));
    p.drawLine(QPointF(-8, 1), QPointF(-1, 1));
    p.drawLine(QPointF(4, -1), QPointF(11, 0));
  } else {
    p.drawLine(QPointF(-1, -14), QPointF(-2, 0));
    p.drawLine(QPointF(2, -14), QPointF(3, 0));
    p.setPen(QPen(QColor(50, 34, 30), 3.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-3, 0), QPointF(-1, 0));
    p.drawLine(QPointF(2, 0), QPointF(4, 0));
  }
  p.setPen(Qt::NoPen);
  QPainterPath body(QPointF(-5, -13));
  body.lineTo(6, -13);
  body.lineTo(5, -27);
  body.lineTo(-3, -27);
  body.closeSubpath();
  p.setBrush(coat);
  p.drawPath(body);
  p.setPen(QPen(coat, 2.6, Qt::SolidLine, Qt::RoundCap));
  if (skating) {
    p.drawLine(QPointF(-2, -25), QPointF(-10, -19));
    p.drawLine(QPointF(4, -25), QPointF(12, -22));
  } else {
    p.drawLine(QPointF(-3, -25), QPointF(-5, -15));
    p.drawLine(QPointF(5, -25), QPointF(7, -15));
  }
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(236, 200, 172));
  p.drawEllipse(QPointF(1, -31), 3.8, 4.0);
  p.setBrush(knit);
  // The upper half of a circle forms the knitted cap over the head.
  p.drawChord(QRectF(-3, -36, 8, 8), 0, 180 * 16);
  p.setBrush(QColor(250, 250, 255));
  p.drawEllipse(QPointF(1, -36), 1.6, 1.6);
  p.setBrush(knit);
  p.drawRect(QRectF(-3, -27.5, 8, 2.2));
  QPainterPath scarf(QPointF(-3, -26));
  scarf.quadTo(QPointF(-8, -26), QPointF(-11, -23));
  scarf.lineTo(QPointF(-10, -21));
  scarf.quadTo(QPointF(-7, -24), QPointF(-2, -24));
  p.drawPath(scarf);
  p.restore();
}

// Fills the ice ellipse, then clips to it. Inside the clip go the moon's light path, window
// reflections, cracks, skate arcs, frost and the faded, flipped skaters. The clip is then dropped
// so the skaters themselves can rise above the ice, and a snowy shore is added.
void DrawPond(QPainter& p, Rng& rng, const std::vector<LitWindow>& litWindows) {
  QPainterPath ice;
  ice.addEllipse(kPond, kPondRx, kPondRy);
  QLinearGradient fill(0, kPond.y() - kPondRy, 0, kPond.y() + kPondRy);
  fill.setColorAt(0.0, QColor(44, 64, 120));
  fill.setColorAt(0.5, QColor(58, 98, 150));
  fill.setColorAt(1.0, QColor(104, 150, 196));
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawPath(ice);
  p.save();
  p.setClipPath(ice);
  // The moon's path of light: a soft column broken into fine streaks.
  {
    const QPointF c(kMoon.x(), kPond.y() - 6);
    p.save();
    p.translate(c);
    // Squeezing x to 0.32 turns the round glow into a tall, narrow column.
    p.scale(0.32, 1.0);
    DrawGlow(p, QPointF(0, 0), 60, QColor(255, 248, 220), 150);
    p.restore();
    for (int i = 0; i < 60; ++i) {
      const double y = kPond.y() - kPondRy + 3 + rng.Uniform(0.0, kPondRy * 1.8);
      // Streaks widen toward the near shore: spread is 6 at the far edge and about 37 at the near
      // edge (112 px further down).
      const double spread = 6.0 + (y - (kPond.y() - kPondRy)) * 0.28;
      const double half = rng.Uniform(3.0, 9.0) + spread * 0.3;
      const double x = kMoon.x() + rng.Uniform(-spread, spread) * 0.6;
      p.setBrush(QColor(255, 250, 226, rng.Int(60, 170)));
      p.drawRoundedRect(QRectF(x - half, y, half * 2, rng.Uniform(1.0, 2.2)), 1.0, 1.0);
    }
  }
  // Lit windows mirrored in the ice.
  for (const LitWindow& w : litWindows) {
    const double x = w.rect.center().x();
    // Only windows within 95% of the pond's horizontal reach are reflected.
    if (std::abs(x - kPond.x()) > kPondRx * 0.95) continue;
    // A reflection starts just inside the far shore, lower the higher the window is, and is longer
    // the lower the window is. A window bottom of 500 gives top = 650 + 12.4 and len = 18 + 30 =
    // 48.
    const double top = kPond.y() - kPondRy + (kPond.y() - w.rect.bottom()) * 0.06;
    const double len = 18.0 + (w.rect.bottom() - 380.0) * 0.25;
    QLinearGradient streak(0, top, 0, top + len);
    streak.setColorAt(0.0, WithAlpha(w.colour, 150));
    streak.setColorAt(1.0, WithAlpha(w.colour, 0));
    p.setBrush(streak);
    // Breaks the reflection into 2.6-px bars every 4 px with a little sideways jitter, like light
    // on rough ice.
    for (double y = top; y < top + len; y += 4.0)
      p.drawRect(
          QRectF(x - w.rect.width() * 0.45 + rng.Uniform(-1.0, 1.0), y, w.rect.width() * 0.9, 2.6));
  }
  // Cracks and the scratches of skates.
  for (int i = 0; i < 14; ++i) {
    QPointF pt(kPond.x() + rng.Uniform(-kPondRx, kPondRx),
               kPond.y() + rng.Uniform(-kPondRy, kPondRy));
    QPainterPath crack(pt);
    double angle = rng.Uniform(0.0, 2 * kPi);
    for (int k = 0; k < 6; ++k) {
      angle += rng.Uniform(-0.6, 0.6);
      // Each step moves 12 px across but only 4 px down, flattening the cracks to the pond's
      // perspective.
      pt += QPointF(std::cos(angle) * 12.0, std::sin(angle) * 4.0);
      crack.lineTo(pt);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(220, 240, 255, rng.Int(60, 130)), rng.Uniform(0.5, 1.2)));
    p.drawPath(crack);
  }
  for (int i = 0; i < 10; ++i) {
    const QPointF c(kPond.x() + rng.Uniform(-150.0, 150.0), kPond.y() + rng.Uniform(-20.0, 25.0));
    const double rx = rng.Uniform(40.0, 110.0);
    p.setPen(QPen(QColor(235, 245, 255, 70), 0.9));
    p.drawArc(QRectF(c.x() - rx, c.y() - rx * 0.18, rx * 2, rx * 0.36), rng.Int(0, 180) * 16,
              rng.Int(40, 120) * 16);
  }
  // Frost and snow blown onto the ice.
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 26; ++i) {
    const QPointF c(kPond.x() + rng.Uniform(-kPondRx, kPondRx),
                    kPond.y() + rng.Uniform(-kPondRy, kPondRy));
    const double r = rng.Uniform(8.0, 26.0);
    QRadialGradient frost(c, r);
    frost.setColorAt(0.0, QColor(235, 242, 255, 120));
    frost.setColorAt(1.0, QColor(235, 242, 255, 0));
    p.save();
    p.translate(c);
    p.scale(1.0, 0.35);
    p.translate(-c);
    p.setBrush(frost);
    p.drawEllipse(c, r, r);
    p.restore();
  }
  // Skaters and their reflections.
  struct Skater {
    QPointF feet;
    double scale;
    QColor coat, knit;
    bool mirrored;
  };
  const Skater skaters[] = {{{540, 716}, 1.05, QColor(200, 40, 50), QColor(40, 150, 80), false},
                            {{566, 720}, 0.8, QColor(40, 110, 200), QColor(240, 200, 40), false},
                            {{716, 700}, 0.95, QColor(110, 60, 160), QColor(230, 60, 80), true}};
  for (const Skater& s : skaters) {
    p.save();
    p.setOpacity(0.28);
    p.translate(0, 2 * s.feet.y() + 2);
    p.scale(1, -1);
    DrawFigure(p, s.feet, s.scale, s.coat, s.knit, s.mirrored);
    p.restore();
  }
  // Ends the ice clip before the upright skaters are drawn.
  p.restore();
  for (const Skater& s : skaters)
    DrawFigure(p, s.feet, s.scale, s.coat, s.knit, s.mirrored);

  // A bank of snow around the shore.
  p.setBrush(Qt::NoBrush);
  // A bluish inner shadow just inside the rim, and a white band just outside it.
  p.setPen(QPen(QColor(120, 140, 200, 120), 7.0));
  p.drawEllipse(kPond, kPondRx - 3, kPondRy - 2);
  p.setPen(QPen(QColor(236, 240, 255), 5.0));
  p.drawEllipse(kPond, kPondRx + 2, kPondRy + 2);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 90; ++i) {
    const double a = rng.Uniform(0.0, 2 * kPi);
    // Lumps lie on an ellipse 4 px outside the pond, all around the shore.
    const QPointF c = kPond + QPointF(std::cos(a) * (kPondRx + 4), std::sin(a) * (kPondRy + 4));
    const double r = rng.Uniform(3.0, 8.0);
    QRadialGradient lump(c + QPointF(-r * 0.3, -r * 0.4), r * 1.2);
    lump.setColorAt(0.0, QColor(252, 253, 255));
    lump.setColorAt(1.0, QColor(196, 206, 238));
    p.setBrush(lump);
    p.drawEllipse(c, r, r * 0.6);
  }
}

// base is the foot of the post; the lantern hangs 96 px above it. There is no randomness, so both
// lamps are identical apart from position.
void DrawLamp(QPainter& p, QPointF base) {
  const QPointF lantern = base - QPointF(0, 96);
  // A pool of warm light on the snow.
  p.save();
  p.translate(base);
  p.scale(1.0, 0.25);
  // Scaling y by 0.25 flattens the glow into a pool of light lying on the snow.
  DrawGlow(p, QPointF(0, 0), 90, QColor(255, 200, 120), 90);
  p.restore();
  p.setPen(QPen(QColor(26, 28, 40), 4.0, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(base, lantern + QPointF(0, 10));
  p.setPen(QPen(QColor(26, 28, 40), 7.0, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(base, base - QPointF(0, 12));
  DrawGlow(p, lantern, 75, QColor(255, 205, 120), 130);
  p.setPen(QPen(QColor(26, 28, 40), 1.6));
  QPolygonF glass;
  glass << lantern + QPointF(-7, -10) << lantern + QPointF(7, -10) << lantern + QPointF(5, 10)
        << lantern + QPointF(-5, 10);
  p.setBrush(QColor(255, 232, 160));
  p.drawPolygon(glass);
  p.drawLine(lantern + QPointF(0, -10), lantern + QPointF(0, 10));
  QPolygonF cap;
  cap << lantern + QPointF(-10, -10) << lantern + QPointF(0, -19) << lantern + QPointF(10, -10);
  p.setBrush(QColor(26, 28, 40));
  p.drawPolygon(cap);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(244, 247, 255));
  p.drawEllipse(lantern + QPointF(0, -15), 7.5, 3.2);
  p.setBrush(QColor(26, 28, 40));
  p.drawRect(QRectF(lantern.x() - 6, lantern.y() + 10, 12, 3));
  // A red bow tied round the post.
  p.setBrush(QColor(210, 30, 40));
  p.drawEllipse(base + QPointF(-5, -60), 5.0, 3.2);
  p.drawEllipse(base + QPointF(5, -60), 5.0, 3.2);
  QPolygonF tails;
  tails << base + QPointF(-1, -59) << base + QPointF(-5, -48) << base + QPointF(-2, -49)
        << base + QPointF(0, -58) << base + QPointF(3, -49) << base + QPointF(5, -48)
        << base + QPointF(1, -59);
  p.drawPolygon(tails);
}

// Coordinates relative to the point under the bottom ball. The figure stands about 290 px tall
// (the hat's top is at -288). It is drawn full size in the foreground and through a 0.22 scale in
// the village. No rng is used, so neither call shifts the random sequence.
void DrawSnowman(QPainter& p, QPointF base) {
  p.setPen(Qt::NoPen);
  p.save();
  p.translate(base + QPointF(20, 4));
  p.scale(1.0, 0.22);
  DrawGlow(p, QPointF(0, 0), 90, QColor(60, 70, 140), 150);
  p.restore();
  // Vertical offset and radius of each ball, from the base up.
  const struct { double dy, r; } balls[] = {{-58, 60}, {-150, 44}, {-218, 31}};
  for (const auto& b : balls) {
    const QPointF c = base + QPointF(0, b.dy);
    QRadialGradient shade(c + QPointF(-b.r * 0.35, -b.r * 0.4), b.r * 1.35);
    shade.setColorAt(0.0, QColor(255, 255, 255));
    shade.setColorAt(0.55, QColor(226, 232, 250));
    shade.setColorAt(1.0, QColor(140, 152, 210));
    p.setBrush(shade);
    p.setPen(QPen(QColor(120, 132, 196, 160), 1.2));
    p.drawEllipse(c, b.r, b.r * 0.96);
    p.setPen(Qt::NoPen);
  }
  // Snow heaped round his foot.
  QPainterPath heap(base + QPointF(-78, 6));
  heap.cubicTo(base + QPointF(-60, -22), base + QPointF(60, -22), base + QPointF(80, 6));
  heap.closeSubpath();
  QLinearGradient heapFill(0, base.y() - 22, 0, base.y() + 6);
  heapFill.setColorAt(0.0, QColor(250, 252, 255));
  heapFill.setColorAt(1.0, QColor(196, 204, 238));
  p.setBrush(heapFill);
  p.drawPath(heap);
  const QPointF head = base + QPointF(0, -218);
  p.setBrush(QColor(24, 24, 30));
  for (double dx : {-10.0, 10.0})
    p.drawEllipse(head + QPointF(dx, -6), 3.4, 3.8);
  for (int i = 0; i < 5; ++i) {
    // Five coals on an arc from 45 to 135 degrees below the head's centre, forming a smile.
    const double a = kPi * (0.25 + 0.125 * i);
    p.drawEllipse(head + QPointF(std::cos(a) * 15, std::sin(a) * 10 + 4), 1.9, 1.9);
  }
  for (int i = 0; i < 3; ++i)
    p.drawEllipse(base + QPointF(2, -170 + i * 20), 3.6, 3.6);
  QPainterPath carrot(head + QPointF(-1, -3));
  carrot.lineTo(head + QPointF(30, 3));
  carrot.lineTo(head + QPointF(-1, 4));
  carrot.closeSubpath();
  QLinearGradient orange(0, head.y() - 3, 0, head.y() + 4);
  orange.setColorAt(0.0, QColor(255, 160, 60));
  orange.setColorAt(1.0, QColor(210, 90, 20));
  p.setBrush(orange);
  p.drawPath(carrot);
  // Top hat with a band and a sprig of holly.
  p.setBrush(QColor(28, 28, 36));
  p.drawRoundedRect(QRectF(head.x() - 30, head.y() - 30, 60, 8), 4, 4);
  QLinearGradient hat(head.x() - 20, 0, head.x() + 20, 0);
  hat.setColorAt(0.0, QColor(60, 60, 72));
  hat.setColorAt(1.0, QColor(20, 20, 26));
  p.setBrush(hat);
  p.drawRect(QRectF(head.x() - 20, head.y() - 70, 40, 42));
  p.setBrush(QColor(180, 30, 40));
  p.drawRect(QRectF(head.x() - 20, head.y() - 38, 40, 8));
  p.setBrush(QColor(240, 244, 255));
  p.drawEllipse(QPointF(head.x() - 4, head.y() - 70), 21, 4);
  p.setBrush(QColor(40, 120, 50));
  p.drawEllipse(QPointF(head.x() + 10, head.y() - 36), 6, 3);
  p.drawEllipse(QPointF(head.x() + 16, head.y() - 38), 6, 3);
  p.setBrush(QColor(230, 30, 40));
  p.drawEllipse(QPointF(head.x() + 13, head.y() - 35), 2.4, 2.4);
  p.drawEllipse(QPointF(head.x() + 9, head.y() - 33), 2.4, 2.4);
  // Arms of twigs.
  p.setPen(QPen(QColor(92, 60, 40), 3.0, Qt::SolidLine, Qt::RoundCap));
  const QPointF shoulderL = base + QPointF(-38, -160);
  const QPointF shoulderR = base + QPointF(38, -160);
  p.drawLine(shoulderL, shoulderL + QPointF(-52, -30));
  p.drawLine(shoulderL + QPointF(-36, -21), shoulderL + QPointF(-44, -40));
  p.drawLine(shoulderR, shoulderR + QPointF(50, -42));
  p.drawLine(shoulderR + QPointF(34, -28), shoulderR + QPointF(52, -26));
  // Mittens.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 110, 190));
  p.drawEllipse(shoulderL + QPointF(-54, -31), 7, 6);
  p.drawEllipse(shoulderR + QPointF(51, -44), 7, 6);
  // A striped scarf.
  QPainterPath scarf;
  scarf.addRoundedRect(QRectF(head.x() - 32, head.y() + 20, 64, 13), 6, 6);
  QPainterPath tail(QPointF(head.x() + 12, head.y() + 28));
  tail.lineTo(head.x() + 26, head.y() + 28);
  tail.lineTo(head.x() + 34, head.y() + 78);
  tail.lineTo(head.x() + 19, head.y() + 80);
  tail.closeSubpath();
  scarf.addPath(tail);
  scarf.setFillRule(Qt::WindingFill);
  p.setBrush(QColor(200, 34, 44));
  p.drawPath(scarf.simplified());
  p.save();
  p.setClipPath(scarf.simplified());
  p.setBrush(QColor(245, 245, 240));
  // Diagonal stripes every 12 px, clipped to the scarf.
  for (int i = -6; i < 8; ++i) {
    QPolygonF stripe;
    stripe << QPointF(head.x() - 40 + i * 12, head.y() + 10)
           << QPointF(head.x() - 35 + i * 12, head.y() + 10)
           << QPointF(head.x() - 5 + i * 12, head.y() + 90)
           << QPointF(head.x() - 10 + i * 12, head.y() + 90);
    p.drawPolygon(stripe);
  }
  p.setBrush(QColor(0, 0, 40, 60));
  // Darkens the right part of the scarf, where the tail hangs.
  p.drawRect(QRectF(head.x() + 5, head.y() + 10, 40, 80));
  p.restore();
}

// Fills the box with a gradient and picks one of three patterns with a single random draw:
// diagonal stripes, dots or stars. The pattern is clipped to the box. Then come a ribbon cross and
// a two-loop bow at the top centre.
void DrawPresent(QPainter& p, Rng& rng, const QRectF& box, QColor paper, QColor ribbon) {
  p.setPen(Qt::NoPen);
  QLinearGradient fill(box.left(), 0, box.right(), 0);
  fill.setColorAt(0.0, Scaled(paper, 1.15));
  fill.setColorAt(1.0, Scaled(paper, 0.7));
  p.setBrush(fill);
  p.drawRect(box);
  p.save();
  p.setClipRect(box);
  const int pattern = rng.Int(0, 2);
  p.setBrush(WithAlpha(Mix(paper, Qt::white, 0.6), 150));
  if (pattern == 0) {
    for (double x = box.left() - box.height(); x < box.right(); x += 8)
      p.drawPolygon(QPolygonF() << QPointF(x, box.bottom()) << QPointF(x + 3, box.bottom())
                                << QPointF(x + 3 + box.height(), box.top())
                                << QPointF(x + box.height(), box.top()));
  } else if (pattern == 1) {
    for (double y = box.top() + 4; y < box.bottom(); y += 8)
      for (double x = box.left() + 4 + (static_cast<int>(y) % 16 ? 0 : 4); x < box.right(); x += 8)
        p.drawEllipse(QPointF(x, y), 1.6, 1.6);
  } else {
    for (double y = box.top() + 3; y < box.bottom(); y += 9)
      for (double x = box.left() + 3; x < box.right(); x += 9)
        p.drawPath(StarPath(QPointF(x, y), 2.8, 1.2));
  }
  p.restore();
  p.setBrush(ribbon);
  p.drawRect(QRectF(box.center().x() - 3, box.top(), 6, box.height()));
  p.drawRect(QRectF(box.left(), box.top() + box.height() * 0.35, box.width(), 5));
  const QPointF knot(box.center().x(), box.top());
  p.drawEllipse(knot + QPointF(-6, -3), 6.5, 4.0);
  p.drawEllipse(knot + QPointF(6, -3), 6.5, 4.0);
  p.setBrush(Scaled(ribbon, 0.75));
  p.drawEllipse(knot + QPointF(0, -1.5), 2.6, 2.6);
}

// base is the left end of the runners. The presents are drawn first, so the body covers their
// lower parts and they seem to sit inside.
void DrawSleigh(QPainter& p, Rng& rng, QPointF base) {
  // Presents piled in the back first.
  DrawPresent(p, rng, QRectF(base.x() + 22, base.y() - 70, 30, 26), QColor(60, 150, 90),
              QColor(250, 210, 60));
  DrawPresent(p, rng, QRectF(base.x() + 52, base.y() - 62, 24, 20), QColor(70, 110, 210),
              QColor(230, 40, 50));
  DrawPresent(p, rng, QRectF(base.x() + 34, base.y() - 88, 22, 20), QColor(220, 200, 80),
              QColor(150, 40, 160));
  QPainterPath body(QPointF(base.x() + 6, base.y() - 20));
  body.cubicTo(QPointF(base.x() - 4, base.y() - 40), QPointF(base.x() + 2, base.y() - 62),
               QPointF(base.x() + 16, base.y() - 58));
  body.lineTo(base.x() + 112, base.y() - 44);
  body.cubicTo(QPointF(base.x() + 130, base.y() - 42), QPointF(base.x() + 140, base.y() - 62),
               QPointF(base.x() + 158, base.y() - 66));
  body.cubicTo(QPointF(base.x() + 170, base.y() - 66), QPointF(base.x() + 168, base.y() - 52),
               QPointF(base.x() + 160, base.y() - 50));
  body.cubicTo(QPointF(base.x() + 150, base.y() - 30), QPointF(base.x() + 140, base.y() - 20),
               QPointF(base.x() + 120, base.y() - 18));
  body.closeSubpath();
  QLinearGradient red(0, base.y() - 60, 0, base.y() - 18);
  red.setColorAt(0.0, QColor(230, 50, 50));
  red.setColorAt(1.0, QColor(130, 16, 26));
  p.setPen(QPen(QColor(230, 180, 60), 2.4));
  p.setBrush(red);
  p.drawPath(body);
  // Gold scrollwork on the side.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(250, 205, 80), 1.6));
  QPainterPath scroll(QPointF(base.x() + 24, base.y() - 32));
  scroll.cubicTo(QPointF(base.x() + 40, base.y() - 46), QPointF(base.x() + 56, base.y() - 24),
                 QPointF(base.x() + 72, base.y() - 36));
  scroll.cubicTo(QPointF(base.x() + 86, base.y() - 46), QPointF(base.x() + 100, base.y() - 26),
                 QPointF(base.x() + 118, base.y() - 34));
  p.drawPath(scroll);
  for (double x : {40.0, 72.0, 104.0})
    p.drawEllipse(QPointF(base.x() + x, base.y() - 31), 3.0, 3.0);
  // Runners with a curl at the front.
  p.setPen(QPen(QColor(200, 170, 80), 3.0, Qt::SolidLine, Qt::RoundCap));
  QPainterPath runner(QPointF(base.x() - 4, base.y()));
  runner.lineTo(base.x() + 150, base.y());
  runner.cubicTo(QPointF(base.x() + 172, base.y()), QPointF(base.x() + 178, base.y() - 16),
                 QPointF(base.x() + 166, base.y() - 18));
  runner.cubicTo(QPointF(base.x() + 158, base.y() - 18), QPointF(base.x() + 160, base.y() - 8),
                 QPointF(base.x() + 166, base.y() - 9));
  p.drawPath(runner);
  p.setPen(QPen(QColor(60, 40, 30), 2.6));
  for (double x : {20.0, 70.0, 125.0})
    p.drawLine(QPointF(base.x() + x, base.y() - 18), QPointF(base.x() + x, base.y()));
  // Snow on the seat's edge.
  p.setPen(QPen(QColor(244, 247, 255), 3.0, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(base.x() + 16, base.y() - 59), QPointF(base.x() + 22, base.y() - 58));
}

// Lays a flattened shadow, a trunk and seven overlapping tiers. Every tier is also added to whole
// (winding fill), the tree's outline. Garland beads, baubles and lights are placed only where
// whole contains them. Example with h = 505: tiers start about 56.5 px apart and are 94.1 px tall,
// half-widths from 38 to 164.
void DrawChristmasTree(QPainter& p, Rng& rng) {
  const QPointF base = kTreeBase;
  const double h = kTreeHeight;
  const double top = base.y() - h;
  p.setPen(Qt::NoPen);
  p.save();
  p.translate(base + QPointF(-10, 2));
  p.scale(1.0, 0.18);
  DrawGlow(p, QPointF(0, 0), 200, QColor(30, 40, 110), 170);
  p.restore();
  QLinearGradient trunk(base.x() - 18, 0, base.x() + 18, 0);
  trunk.setColorAt(0.0, QColor(120, 80, 50));
  trunk.setColorAt(1.0, QColor(60, 36, 24));
  p.setBrush(trunk);
  p.drawRect(QRectF(base.x() - 18, base.y() - 50, 36, 50));

  QPainterPath whole;
  const int tiers = 7;
  std::vector<QPainterPath> tierPaths;
  for (int i = 0; i < tiers; ++i) {
    const double t0 = top + 20.0 + i * (h - 80.0) / tiers * 0.93;
    const double t1 = t0 + (h - 80.0) / tiers * 1.55;
    const double apex = i == 0 ? top + 8.0 : t0;
    const double half = 38.0 + i * 21.0;
    QPainterPath tier(QPointF(base.x(), apex));
    tier.quadTo(QPointF(base.x() - half * 0.45, t1 - (t1 - apex) * 0.35),
                QPointF(base.x() - half, t1));
    // The number of scallops grows with the tier. Alternate tips end 2 px low or 1 px high, so the
    // hem is not even.
    const int scallops = 3 + i;
    for (int k = 0; k < scallops; ++k) {
      const double xa = base.x() - half + 2.0 * half * k / scallops;
      const double xb = base.x() - half + 2.0 * half * (k + 1) / scallops;
      tier.quadTo(QPointF((xa + xb) / 2, t1 - 12.0), QPointF(xb, t1 + (k % 2 ? 2.0 : -1.0)));
    }
    tier.quadTo(QPointF(base.x() + half * 0.45, t1 - (t1 - apex) * 0.35), QPointF(base.x(), apex));
    tier.closeSubpath();
    tierPaths.push_back(tier);
    whole.addPath(tier);
  }
  whole.setFillRule(Qt::WindingFill);
  for (size_t i = 0; i < tierPaths.size(); ++i) {
    const QPainterPath& tier = tierPaths[i];
    const QRectF box = tier.boundingRect();
    QLinearGradient fill(box.left(), box.top(), box.right(), box.bottom());
    fill.setColorAt(0.0, QColor(52, 128, 80));
    fill.setColorAt(0.5, QColor(22, 84, 56));
    fill.setColorAt(1.0, QColor(8, 40, 34));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(tier);
    p.save();
    p.setClipPath(tier);
    // Needles: many short strokes pointing down and out.
    const int needles = static_cast<int>(box.width() * box.height() / 28.0);
    for (int k = 0; k < needles; ++k) {
      const QPointF a(rng.Uniform(box.left(), box.right()), rng.Uniform(box.top(), box.bottom()));
      // Needles point down and away from the trunk on each side.
      const double side = a.x() < base.x() ? -1.0 : 1.0;
      const double len = rng.Uniform(5.0, 11.0);
      // Lighter toward the tier's left with random scatter, matching the gradient's lit side.
      const double light =
          Clamp01(0.6 - (a.x() - box.left()) / box.width() * 0.6 + rng.Uniform(-0.25, 0.35));
      p.setPen(QPen(Mix(QColor(10, 50, 36), QColor(110, 180, 110), light), rng.Uniform(0.8, 1.5),
                    Qt::SolidLine, Qt::RoundCap));
      p.drawLine(a, a + QPointF(side * len * 0.7, len * 0.7));
    }
    // A shadow cast by the tier above.
    if (i > 0) {
      QLinearGradient shadow(0, box.top(), 0, box.top() + 30);
      shadow.setColorAt(0.0, QColor(0, 20, 20, 150));
      shadow.setColorAt(1.0, QColor(0, 20, 20, 0));
      p.setPen(Qt::NoPen);
      p.setBrush(shadow);
      p.drawRect(box);
    }
    // Snow resting on the bough tips.
    p.restore();
    p.setPen(Qt::NoPen);
    const int lumps = 5 + static_cast<int>(i) * 2;
    for (int k = 0; k < lumps; ++k) {
      const double u = rng.Uniform(0.05, 0.95);
      // Samples points along the tier outline, keeping only those within 18 px of the tier's
      // bottom, i.e. the bough tips.
      const QPointF at = tier.pointAtPercent(0.5 + (u - 0.5) * 0.9);
      if (at.y() < box.bottom() - 18) continue;
      QRadialGradient snow(at + QPointF(-2, -3), 7.0);
      snow.setColorAt(0.0, QColor(252, 253, 255, 240));
      snow.setColorAt(1.0, QColor(190, 200, 236, 200));
      p.setBrush(snow);
      p.drawEllipse(at + QPointF(0, -4), rng.Uniform(5.0, 9.0), rng.Uniform(2.5, 4.0));
    }
  }
  // Golden bead garlands swinging across the tree.
  for (int g = 0; g < 5; ++g) {
    // Five swags from 350 to 654 px down. Their half-width grows by 0.34 px for each pixel further
    // down, following the tree's widening.
    const double y0 = top + 110.0 + g * 76.0;
    const double halfAt = 24.0 + (y0 - top) * 0.34;
    QPainterPath swag(QPointF(base.x() - halfAt, y0));
    swag.quadTo(QPointF(base.x() - 5, y0 + 60), QPointF(base.x() + halfAt * 1.1, y0 + 24));
    const double length = swag.length();
    // Beads every 4.2 px of arc length. Beads outside the tree outline are skipped, so the swags
    // do not hang in the air.
    for (double d = 0; d < length; d += 4.2) {
      const QPointF at = swag.pointAtPercent(swag.percentAtLength(d));
      if (!whole.contains(at)) continue;
      QRadialGradient bead(at + QPointF(-0.7, -0.7), 2.3);
      bead.setColorAt(0.0, QColor(255, 246, 190));
      bead.setColorAt(1.0, QColor(190, 130, 30));
      p.setBrush(bead);
      p.drawEllipse(at, 1.9, 1.9);
    }
  }
  // Baubles.
  const std::vector<QColor> bauble = {QColor(220, 30, 40),  QColor(240, 190, 50),
                                      QColor(50, 100, 230), QColor(200, 205, 220),
                                      QColor(150, 60, 200), QColor(240, 100, 170)};
  int placed = 0;
  // Places up to 42 baubles. The 4000-try cap guarantees the loop ends even if few spots qualify.
  // A bauble is kept only if its left edge and its lower-right point both lie on the tree.
  for (int tries = 0; placed < 42 && tries < 4000; ++tries) {
    const QPointF c(rng.Uniform(base.x() - 190, base.x() + 190),
                    rng.Uniform(top + 60, base.y() - 60));
    const double r = rng.Uniform(6.0, 11.0);
    if (!whole.contains(c + QPointF(-r, 0)) || !whole.contains(c + QPointF(r, r))) continue;
    const QColor colour = rng.Pick(bauble);
    p.setPen(QPen(QColor(200, 180, 120, 160), 0.6));
    p.drawLine(c - QPointF(0, r), c - QPointF(0, r + 6));
    p.setPen(Qt::NoPen);
    QRadialGradient shine(c + QPointF(-r * 0.4, -r * 0.45), r * 1.4);
    shine.setColorAt(0.0, Mix(colour, Qt::white, 0.85));
    shine.setColorAt(0.25, colour);
    shine.setColorAt(1.0, Scaled(colour, 0.35));
    p.setBrush(shine);
    p.drawEllipse(c, r, r);
    p.setBrush(QColor(210, 180, 100));
    p.drawRect(QRectF(c.x() - r * 0.3, c.y() - r - 2, r * 0.6, 3));
    ++placed;
  }
  // Little lights all over.
  placed = 0;
  // The same capped search for up to 95 lights; only the centre has to fall inside the tree.
  for (int tries = 0; placed < 95 && tries < 6000; ++tries) {
    const QPointF c(rng.Uniform(base.x() - 200, base.x() + 200),
                    rng.Uniform(top + 40, base.y() - 55));
    if (!whole.contains(c)) continue;
    const QColor colour = rng.Pick(BulbColours());
    DrawGlow(p, c, 9.0, colour, 170);
    p.setBrush(Mix(colour, Qt::white, 0.55));
    p.drawEllipse(c, 1.9, 1.9);
    ++placed;
  }
  // The star on top.
  const QPointF star(base.x(), top + 4);
  DrawGlow(p, star, 80, QColor(255, 220, 120), 140);
  p.setPen(QPen(QColor(255, 240, 190, 90), 1.2));
  for (int i = 0; i < 12; ++i) {
    const double a = i * kPi / 6.0 + 0.13;
    // Twelve rays alternating 70 and 45 px in length, all starting 20 px from the star.
    const double len = i % 2 ? 45.0 : 70.0;
    p.drawLine(star + QPointF(std::cos(a) * 20, std::sin(a) * 20),
               star + QPointF(std::cos(a) * len, std::sin(a) * len));
  }
  QRadialGradient gold(star + QPointF(-6, -8), 34);
  gold.setColorAt(0.0, QColor(255, 250, 210));
  gold.setColorAt(0.5, QColor(250, 200, 60));
  gold.setColorAt(1.0, QColor(190, 120, 20));
  p.setPen(QPen(QColor(160, 100, 20), 1.2));
  p.setBrush(gold);
  p.drawPath(StarPath(star, 28, 12));

  // Presents under the tree.
  struct Gift {
    QRectF box;
    QColor paper, ribbon;
  };
  // Fixed boxes around the tree's foot. DrawPresent still draws one random pattern choice for
  // each.
  const Gift gifts[] = {{{960, 690, 58, 50}, QColor(200, 30, 50), QColor(250, 210, 70)},
                        {{1010, 708, 44, 40}, QColor(40, 130, 200), QColor(240, 240, 250)},
                        {{1120, 682, 62, 60}, QColor(240, 200, 60), QColor(40, 140, 70)},
                        {{1176, 712, 46, 36}, QColor(130, 60, 170), QColor(250, 180, 200)},
                        {{1062, 722, 50, 32}, QColor(30, 140, 90), QColor(220, 40, 50)},
                        {{1218, 700, 44, 48}, QColor(230, 110, 40), QColor(50, 60, 160)}};
  for (const Gift& g : gifts)
    DrawPresent(p, rng, g.box, g.paper, g.ribbon);
}

// A stall of the Christmas market: a striped awning over a lit counter full of wares.
void DrawStall(QPainter& p, Rng& rng, QPointF base, double w, QColor stripe,
               std::vector<LitWindow>& litWindows) {
  const double h = 50.0;
  const QRectF inside(base.x() - w / 2 + 3, base.y() - h + 12, w - 6, h - 30);
  DrawGlow(p, inside.center(), w * 0.9, QColor(255, 190, 110), 120);
  QLinearGradient warm(0, inside.top(), 0, inside.bottom());
  warm.setColorAt(0.0, QColor(255, 226, 160));
  warm.setColorAt(1.0, QColor(230, 150, 70));
  p.setPen(Qt::NoPen);
  p.setBrush(warm);
  p.drawRect(inside);
  litWindows.push_back({inside, QColor(255, 200, 120)});
  // Wares on shelves: gingerbread, baubles, candles, mugs.
  const std::vector<QColor> wares = {
      QColor(170, 90, 40), QColor(220, 40, 50),   QColor(40, 90, 200), QColor(250, 210, 80),
      QColor(60, 150, 80), QColor(240, 240, 245), QColor(150, 60, 170)};
  // Shelves every 7 px; each holds items 4 to 6.5 px apart, half round and half upright.
  for (double y = inside.top() + 5; y < inside.bottom() - 2; y += 7) {
    p.setBrush(QColor(110, 70, 40));
    p.drawRect(QRectF(inside.left(), y + 2.5, inside.width(), 1.2));
    for (double x = inside.left() + 3; x < inside.right() - 2; x += rng.Uniform(4.0, 6.5)) {
      p.setBrush(rng.Pick(wares));
      if (rng.Chance(0.5)) {
        p.drawEllipse(QPointF(x, y), 1.9, 1.9);
      } else {
        p.drawRect(QRectF(x - 1.5, y - 2.0, 3.0, 4.4));
      }
    }
  }
  // A seller behind the counter.
  p.setBrush(QColor(60, 40, 50));
  p.drawEllipse(QPointF(inside.center().x() + rng.Uniform(-8, 8), inside.bottom() - 4), 5.0, 7.0);
  const double headX = inside.center().x();
  p.setBrush(QColor(236, 200, 172));
  p.drawEllipse(QPointF(headX, inside.bottom() - 13), 3.2, 3.4);
  p.setBrush(QColor(200, 30, 40));
  QPolygonF hat;
  hat << QPointF(headX - 3.5, inside.bottom() - 15) << QPointF(headX + 3.5, inside.bottom() - 15)
      << QPointF(headX + 6, inside.bottom() - 21);
  p.drawPolygon(hat);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(headX + 6, inside.bottom() - 21), 1.3, 1.3);
  // Counter with a painted front.
  const QRectF counter(base.x() - w / 2, base.y() - 18, w, 18);
  QLinearGradient wood(counter.left(), 0, counter.right(), 0);
  wood.setColorAt(0.0, QColor(150, 96, 60));
  wood.setColorAt(1.0, QColor(90, 54, 34));
  p.setBrush(wood);
  p.drawRect(counter);
  p.setPen(QPen(QColor(60, 36, 24, 140), 0.8));
  for (double x = counter.left() + 5; x < counter.right(); x += 5)
    p.drawLine(QPointF(x, counter.top() + 3), QPointF(x, counter.bottom()));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(244, 247, 255));
  p.drawRoundedRect(QRectF(counter.left() - 2, counter.top() - 2, counter.width() + 4, 4), 2, 2);
  // Posts.
  p.setBrush(QColor(80, 50, 34));
  p.drawRect(QRectF(base.x() - w / 2, base.y() - h, 3, h));
  p.drawRect(QRectF(base.x() + w / 2 - 3, base.y() - h, 3, h));
  // The striped awning with a scalloped hem and snow on top.
  const double top = base.y() - h - 16;
  QPainterPath awning(QPointF(base.x() - w / 2 - 6, base.y() - h + 2));
  awning.lineTo(base.x() - w / 2 + 4, top);
  awning.lineTo(base.x() + w / 2 - 4, top);
  awning.lineTo(base.x() + w / 2 + 6, base.y() - h + 2);
  // One scallop per 8 px of width (7 for w = 62), built right to left to continue the outline back
  // to its start.
  const int scallops = static_cast<int>(w / 8);
  for (int i = scallops; i > 0; --i) {
    const double xa = base.x() - w / 2 - 6 + (w + 12) * i / scallops;
    const double xb = base.x() - w / 2 - 6 + (w + 12) * (i - 1) / scallops;
    awning.quadTo(QPointF((xa + xb) / 2, base.y() - h + 9), QPointF(xb, base.y() - h + 2));
  }
  awning.closeSubpath();
  p.setBrush(QColor(246, 240, 232));
  p.drawPath(awning);
  p.save();
  p.setClipPath(awning);
  p.setBrush(stripe);
  for (double x = base.x() - w / 2 - 20; x < base.x() + w / 2 + 20; x += 12) {
    QPolygonF band;
    // Each stripe's offset from the centre grows from 0.12 at the top to 0.3 at the hem, so the
    // stripes fan outward like a sloping awning.
    band << QPointF(x + (x - base.x()) * 0.12, top) << QPointF(x + 6 + (x - base.x()) * 0.12, top)
         << QPointF(x + 6 + (x - base.x()) * 0.3, base.y() - h + 10)
         << QPointF(x + (x - base.x()) * 0.3, base.y() - h + 10);
    p.drawPolygon(band);
  }
  QLinearGradient shade(0, top, 0, base.y() - h + 10);
  shade.setColorAt(0.0, QColor(0, 0, 40, 0));
  shade.setColorAt(1.0, QColor(0, 0, 40, 70));
  p.setBrush(shade);
  p.drawRect(awning.boundingRect());
  p.restore();
  QPainterPath snow(QPointF(base.x() - w / 2 + 2, top + 3));
  snow.quadTo(QPointF(base.x(), top - 9), QPointF(base.x() + w / 2 - 2, top + 3));
  snow.closeSubpath();
  p.setBrush(QColor(246, 248, 255));
  p.drawPath(snow);
  DrawLightString(p, rng, QPointF(base.x() - w / 2 - 6, base.y() - h + 4),
                  QPointF(base.x() + w / 2 + 6, base.y() - h + 4), 2.0, 1.5);
}

void DrawMarket(QPainter& p, Rng& rng, std::vector<LitWindow>& litWindows) {
  const QColor stripes[] = {QColor(200, 30, 40), QColor(30, 120, 70), QColor(40, 80, 170),
                            QColor(220, 150, 30), QColor(150, 40, 120)};
  const double xs[] = {455, 532, 706, 790};
  for (size_t i = 0; i < std::size(xs); ++i) {
    const double x = xs[i];
    DrawStall(p, rng, QPointF(x, 622 + (i % 2) * 4), 62, stripes[i % 5], litWindows);
  }
  // A little tree and a brazier between the stalls.
  DrawPine(p, rng, QPointF(618, 628), 64, QColor(34, 104, 66), 0.9);
  for (int i = 0; i < 20; ++i) {
    const QPointF c(618 + rng.Uniform(-14.0, 14.0), 628 - rng.Uniform(8.0, 56.0));
    if (std::abs(c.x() - 618) > (628 - c.y()) * 0.3) continue;
    const QColor colour = rng.Pick(BulbColours());
    DrawGlow(p, c, 5.0, colour, 200);
  }
  // Shoppers.
  struct Shopper {
    QPointF feet;
    QColor coat, knit;
    bool mirrored;
  };
  const Shopper shoppers[] = {{{492, 640}, QColor(30, 90, 60), QColor(220, 40, 50), false},
                              {{575, 644}, QColor(160, 40, 50), QColor(240, 240, 245), true},
                              {{656, 642}, QColor(60, 70, 140), QColor(240, 180, 40), false},
                              {{668, 644}, QColor(200, 120, 40), QColor(60, 140, 200), true},
                              {{750, 641}, QColor(90, 50, 110), QColor(90, 200, 120), false},
                              {{838, 642}, QColor(180, 60, 90), QColor(255, 255, 255), true}};
  for (const Shopper& s : shoppers)
    DrawFigure(p, s.feet, 0.72, s.coat, s.knit, s.mirrored, false);
}

// The trodden lane from the church down to the market, lit by small lanterns.
void DrawLane(QPainter& p, Rng& rng) {
  // The lane's centre line, from below the church at (572, 478) down to the market at (618, 600).
  QPainterPath centre(QPointF(572, 478));
  centre.cubicTo(QPointF(560, 520), QPointF(650, 540), QPointF(618, 600));
  QPainterPath lane;
  lane.setFillRule(Qt::WindingFill);
  const int steps = 40;
  QPolygonF left, right;
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    const QPointF at = centre.pointAtPercent(t);
    // The lane widens from 6 to 22 px each side toward the viewer. The outline runs down the left
    // edge and back up the right one.
    const double half = 6.0 + t * 16.0;
    left << at - QPointF(half, 0);
    right << at + QPointF(half, 0);
  }
  QPolygonF outline = left;
  for (int i = right.size() - 1; i >= 0; --i)
    outline << right[i];
  QLinearGradient fill(0, 478, 0, 600);
  fill.setColorAt(0.0, QColor(140, 140, 192));
  fill.setColorAt(1.0, QColor(164, 156, 204));
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawPolygon(outline);
  // Banks of shovelled snow on both sides.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(250, 252, 255), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(left);
  p.drawPolyline(right);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 36; ++i) {
    const double t = rng.Uniform(0.0, 1.0);
    // Trodden marks scattered across the lane, spreading and growing with t as the lane widens.
    const QPointF at = centre.pointAtPercent(t) + QPointF(rng.Uniform(-1.0, 1.0) * (4 + t * 12), 0);
    p.setBrush(QColor(120, 124, 180, 120));
    p.drawEllipse(at, 1.5 + t, 0.8 + t * 0.4);
  }
  // Lanterns at t = 0.2, 0.4, 0.6 and 0.8 on both sides, growing taller and brighter toward the
  // viewer.
  for (int i = 1; i < 5; ++i) {
    const double t = i / 5.0;
    for (double side : {-1.0, 1.0}) {
      const QPointF at = centre.pointAtPercent(t) + QPointF(side * (12.0 + t * 20.0), 2);
      const double h = 10.0 + t * 8.0;
      p.setPen(QPen(QColor(30, 30, 40), 1.2));
      p.drawLine(at, at - QPointF(0, h));
      DrawGlow(p, at - QPointF(0, h + 2), 10 + t * 6, QColor(255, 200, 110), 170);
      p.setBrush(QColor(255, 236, 170));
      p.drawEllipse(at - QPointF(0, h + 2), 1.8 + t, 2.2 + t);
    }
  }
}

// A child riding a sled down the slope.
void DrawSledder(QPainter& p, QPointF at, double tilt, QColor coat, QColor knit) {
  p.save();
  p.translate(at);
  p.rotate(tilt);
  p.setPen(QPen(QColor(200, 40, 40), 2.0, Qt::SolidLine, Qt::RoundCap));
  QPainterPath runner(QPointF(-16, 0));
  runner.lineTo(14, 0);
  runner.quadTo(QPointF(22, 0), QPointF(20, -6));
  p.setBrush(Qt::NoBrush);
  p.drawPath(runner);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(170, 110, 60));
  p.drawRect(QRectF(-15, -6, 30, 3.5));
  p.setPen(QPen(QColor(40, 40, 60), 3.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(-4, -8), QPointF(10, -9));
  p.setPen(Qt::NoPen);
  QPainterPath body(QPointF(-9, -7));
  body.lineTo(-1, -7);
  body.lineTo(-3, -21);
  body.lineTo(-10, -19);
  body.closeSubpath();
  p.setBrush(coat);
  p.drawPath(body);
  p.setPen(QPen(coat, 2.4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(-4, -18), QPointF(6, -12));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(236, 200, 172));
  p.drawEllipse(QPointF(-5, -25), 3.6, 3.8);
  p.setBrush(knit);
  p.drawChord(QRectF(-9, -30, 8, 8), 0, 180 * 16);
  p.drawRect(QRectF(-9, -21, 7, 2.2));
  QPainterPath scarf(QPointF(-9, -20));
  scarf.lineTo(-17, -22);
  scarf.lineTo(-16, -19);
  scarf.closeSubpath();
  p.drawPath(scarf);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(-5, -30), 1.5, 1.5);
  p.restore();
}

// Paper lanterns standing in the snow along the pond's near shore.
void DrawLuminarias(QPainter& p) {
  // Eleven bags at angles from 0.18π to 0.82π, where the sine is positive, i.e. below the pond's
  // centre. They stand on an ellipse 26 and 22 px outside the ice.
  for (int i = 0; i < 11; ++i) {
    const double a = kPi * (0.18 + 0.064 * i);
    const QPointF base =
        kPond + QPointF(std::cos(a) * (kPondRx + 26), std::sin(a) * (kPondRy + 22));
    DrawGlow(p, base - QPointF(0, 6), 22, QColor(255, 190, 100), 120);
    QPolygonF bag;
    bag << base + QPointF(-5, 0) << base + QPointF(5, 0) << base + QPointF(4, -12)
        << base + QPointF(-4, -12);
    QLinearGradient paper(0, base.y() - 12, 0, base.y());
    paper.setColorAt(0.0, QColor(255, 236, 190));
    paper.setColorAt(1.0, QColor(250, 170, 80));
    p.setPen(Qt::NoPen);
    p.setBrush(paper);
    p.drawPolygon(bag);
    p.setBrush(QColor(200, 60, 40, 160));
    p.drawPath(StarPath(base - QPointF(0, 6), 2.8, 1.2));
  }
}

// A holly bush with red berries.
void DrawHolly(QPainter& p, Rng& rng, QPointF c, double r) {
  p.setPen(Qt::NoPen);
  // About 1.4 leaves per unit of r, scattered over the upper half of a flattened disk (angles π to
  // 2π point upward on screen), each turned at random.
  for (int i = 0; i < static_cast<int>(r * 1.4); ++i) {
    const double a = rng.Uniform(kPi, 2 * kPi);
    const double d = std::sqrt(rng.Uniform(0.0, 1.0)) * r;
    const QPointF at = c + QPointF(std::cos(a) * d * 1.3, std::sin(a) * d * 0.8);
    p.save();
    p.translate(at);
    p.rotate(rng.Uniform(0.0, 360.0));
    QPainterPath leaf(QPointF(-7, 0));
    leaf.quadTo(QPointF(-4, -4), QPointF(-2, -2));
    leaf.quadTo(QPointF(0, -5), QPointF(2, -2));
    leaf.quadTo(QPointF(4, -4), QPointF(7, 0));
    leaf.quadTo(QPointF(4, 4), QPointF(2, 2));
    leaf.quadTo(QPointF(0, 5), QPointF(-2, 2));
    leaf.quadTo(QPointF(-4, 4), QPointF(-7, 0));
    QLinearGradient green(0, -4, 0, 4);
    green.setColorAt(0.0, QColor(70, 150, 80));
    green.setColorAt(1.0, QColor(14, 70, 40));
    p.setBrush(green);
    p.drawPath(leaf);
    p.restore();
  }
  // About 0.5 berries per unit of r, above the centre line, then five snow dabs along the top.
  for (int i = 0; i < static_cast<int>(r * 0.5); ++i) {
    const QPointF at = c + QPointF(rng.Uniform(-r, r), rng.Uniform(-r * 0.7, 0.0));
    QRadialGradient berry(at + QPointF(-0.8, -0.8), 3.0);
    berry.setColorAt(0.0, QColor(255, 140, 130));
    berry.setColorAt(1.0, QColor(170, 10, 20));
    p.setBrush(berry);
    p.drawEllipse(at, 2.4, 2.4);
  }
  p.setBrush(QColor(244, 247, 255, 230));
  for (int i = 0; i < 5; ++i)
    p.drawEllipse(c + QPointF(rng.Uniform(-r, r), -r * 0.7 + rng.Uniform(-2.0, 3.0)),
                  rng.Uniform(4.0, 8.0), 2.6);
}

// Snow drifts along the bottom edge, with footprints leading to the pond.
void DrawForeground(QPainter& p, Rng& rng) {
  // Forty-six prints from x ≈ 300 to 750, climbing from y ≈ 790 toward 730. They alternate 4 px up
  // and down for left and right feet. Prints within 1.15 of the pond's normalised radius are
  // skipped, so none land on the ice or shore.
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 46; ++i) {
    const double x = 300.0 + i * 10.0 + rng.Uniform(-3.0, 3.0);
    const double t = i / 45.0;
    const double y = 790.0 - t * 60.0 + std::sin(t * 5.0) * 8.0 + (i % 2 ? 4.0 : -4.0);
    if (std::hypot((x - kPond.x()) / kPondRx, (y - kPond.y()) / kPondRy) < 1.15) continue;
    p.setBrush(QColor(110, 124, 190, 120));
    p.drawEllipse(QPointF(x, y), 3.6, 1.8);
    p.setBrush(QColor(255, 255, 255, 110));
    p.drawEllipse(QPointF(x - 0.5, y - 1.6), 3.0, 0.9);
  }
  QPainterPath drift(QPointF(-10, kH + 10));
  for (double x = -10; x <= kW + 10; x += 6) {
    // The drift's top edge waves about y = 784 by up to 13 px, with two sines of different
    // periods.
    const double y = 784.0 + 8.0 * std::sin(x / 61.0) + 5.0 * std::sin(x / 23.0 + 1.0);
    drift.lineTo(x, y);
  }
  drift.lineTo(kW + 10, kH + 10);
  drift.closeSubpath();
  QLinearGradient fill(0, 770, 0, kH);
  fill.setColorAt(0.0, QColor(238, 242, 255));
  fill.setColorAt(1.0, QColor(190, 200, 238));
  p.setBrush(fill);
  p.drawPath(drift);
}

// 1500 small flakes whose radius is mostly near 0.6 because of the cube, then 36 large soft flakes
// and 18 six-armed crystals kept to the upper 70% of the image.
void DrawSnowfall(QPainter& p, Rng& rng) {
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 1500; ++i) {
    const QPointF c(rng.Uniform(0.0, kW), rng.Uniform(0.0, kH));
    const double r = 0.6 + std::pow(rng.Uniform(0.0, 1.0), 3.0) * 2.4;
    p.setBrush(QColor(255, 255, 255, rng.Int(110, 230)));
    p.drawEllipse(c, r, r);
  }
  // A few big soft flakes close to the eye.
  for (int i = 0; i < 36; ++i) {
    const QPointF c(rng.Uniform(0.0, kW), rng.Uniform(0.0, kH));
    DrawGlow(p, c, rng.Uniform(5.0, 10.0), QColor(255, 255, 255), rng.Int(90, 150));
  }
  // And some crystals.
  for (int i = 0; i < 18; ++i) {
    const QPointF c(rng.Uniform(0.0, kW), rng.Uniform(0.0, kH * 0.7));
    const double r = rng.Uniform(5.0, 9.0);
    const double turn = rng.Uniform(0.0, kPi / 3.0);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.0, Qt::SolidLine, Qt::RoundCap));
    for (int k = 0; k < 6; ++k) {
      const double a = turn + k * kPi / 3.0;
      const QPointF dir(std::cos(a), std::sin(a));
      const QPointF side(-dir.y(), dir.x());
      p.drawLine(c, c + dir * r);
      // Each arm gets a pair of side barbs, branching from 55% of its length out to 80%.
      p.drawLine(c + dir * r * 0.55, c + dir * r * 0.8 + side * r * 0.22);
      p.drawLine(c + dir * r * 0.55, c + dir * r * 0.8 - side * r * 0.22);
    }
    p.setPen(Qt::NoPen);
  }
}

// Glints on the snow, fine grain everywhere and a slight darkening of the corners.
void FinishPicture(QImage& img, Rng& rng) {
  {
    // The painter is scoped so that it has finished before the loop below writes scanlines
    // directly.
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // 2600 random spots in rows 430 and below. A glint cross is drawn only where the pixel is
    // bright (lightness of at least 175) and weakly saturated (at most 90), i.e. on snow.
    for (int i = 0; i < 2600; ++i) {
      const int x = rng.Int(0, kW - 1);
      const int y = rng.Int(430, kH - 1);
      const QColor c = QColor::fromRgb(img.pixel(x, y));
      if (c.lightness() < 175 || c.hslSaturation() > 90) continue;
      const int alpha = rng.Int(120, 255);
      p.setPen(QPen(QColor(255, 255, 255, alpha), 0.6));
      const double r = rng.Uniform(1.0, 2.6);
      p.drawLine(QPointF(x - r, y), QPointF(x + r, y));
      p.drawLine(QPointF(x, y - r), QPointF(x, y + r));
    }
  }
  for (int y = 0; y < kH; ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < kW; ++x) {
      const double vx = (x - kW / 2.0) / (kW / 2.0);
      const double vy = (y - kH / 2.0) / (kH / 2.0);
      // vx and vy run from -1 to 1 across the image. At the centre the sum is 0 and nothing is
      // darkened; at a corner it is 2, past the 1.5 end of the step, which gives the full 16%
      // darkening.
      const double vignette = 1.0 - 0.16 * SmoothStep(0.5, 1.5, vx * vx + vy * vy);
      const double mottle = (Fbm(x / 30.0, y / 30.0, 91, 3) - 0.5) * 10.0;
      const double grain = (CellValue(x, y, 92) - 0.5) * 6.0;
      const QRgb px = line[x];
      auto channel = [&](int v) {
        return std::clamp(static_cast<int>(v * vignette + mottle + grain), 0, 255);
      };
      line[x] = qRgb(channel(qRed(px)), channel(qGreen(px)), channel(qBlue(px)));
    }
  }
}

}  // namespace

// Paints the scene back to front. A single rng with a fixed seed is shared by every step. Any
// change in how many random numbers an earlier step draws therefore changes everything drawn after
// it. Sky, mountains and the final pass write pixels directly, so the painters around them are
// ended first. The result drops alpha by converting to RGB32.
QImage DrawWinterScene() {
  QImage img(kW, kH, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::black);
  Rng rng(20241224);
  PaintSky(img);
  {
    // Scoped so that this painter ends before PaintMountains reads and writes pixels.
    QPainter sky(&img);
    sky.setRenderHint(QPainter::Antialiasing);
    DrawStars(sky, rng);
    DrawMoon(sky, rng);
    DrawFlyingSleigh(sky);
  }
  PaintMountains(img, rng);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  DrawDistantForest(p, rng);

  const QPainterPath villageHill = HillPath(VillageHillY);
  // The village hill covers the bottoms of the distant firs and any lights below its crest.
  DrawSnowField(p, villageHill, 440.0, 640.0, QColor(150, 160, 212), QColor(212, 220, 246), rng, 9);

  std::vector<LitWindow> litWindows;
  // Back row along the crest, then the church, then the front row lower down the slope.
  for (double x = 150.0; x < 1010.0; x += rng.Uniform(52.0, 70.0)) {
    if (x > 470.0 && x < 540.0) continue;
    const HouseStyle& style = rng.Pick(HouseStyles());
    DrawHouse(p, rng, QPointF(x, VillageHillY(x) + 3.0), 0.72, style, litWindows);
  }
  for (double x = 60.0; x < 1280.0; x += rng.Uniform(90.0, 170.0)) {
    DrawPine(p, rng, QPointF(x, VillageHillY(x) + 14.0), rng.Uniform(30.0, 46.0),
             QColor(30, 80, 70), 0.8);
  }
  DrawChurch(p, rng, QPointF(560.0, VillageHillY(560.0) + 18.0), litWindows);
  // Front row 40 px below the crest; the gap from 470 to 650 leaves room for the church and the
  // lane.
  for (double x = 250.0; x < 960.0; x += rng.Uniform(90.0, 110.0)) {
    if (x > 470.0 && x < 650.0) continue;
    const HouseStyle& style = rng.Pick(HouseStyles());
    DrawHouse(p, rng, QPointF(x, VillageHillY(x) + 40.0), 1.1, style, litWindows);
  }
  // Lights strung across the lane between the two rows.
  DrawLightString(p, rng, QPointF(300, 478), QPointF(440, 470), 8.0, 1.8);
  DrawLightString(p, rng, QPointF(680, 470), QPointF(820, 476), 8.0, 1.8);

  const QPainterPath midHill = HillPath(MidHillY);
  DrawSnowField(p, midHill, 520.0, 800.0, QColor(176, 186, 230), QColor(236, 240, 254), rng, 16);
  const std::vector<QPointF> posts = DrawFence(p, rng, -10.0, 420.0, MidHillY, 2.0);
  DrawFence(p, rng, 860.0, 1000.0, MidHillY, 2.0);
  // Perches on the third post from the end of the left fence. Posts at most 38 px apart over 430
  // px give at least 12, so that index exists.
  DrawRobin(p, posts[posts.size() - 3]);
  const QColor pines[] = {QColor(28, 90, 64), QColor(40, 100, 60), QColor(24, 76, 70),
                          QColor(50, 110, 74)};
  // x positions, with y as an extra drop below the mid hill's crest.
  const QPointF pineSpots[] = {{30, 30}, {330, 0}, {392, 14}, {880, 0}, {940, 22}};
  for (size_t i = 0; i < std::size(pineSpots); ++i) {
    const double x = pineSpots[i].x();
    DrawPine(p, rng, QPointF(x, MidHillY(x) + 10.0 + pineSpots[i].y()), rng.Uniform(70.0, 115.0),
             pines[i % 4], 1.0);
  }

  DrawLane(p, rng);
  p.save();
  p.translate(772, 548);
  // At 0.22 the snowman's roughly 290-px height becomes about 64 px.
  p.scale(0.22, 0.22);
  DrawSnowman(p, QPointF(0, 0));
  p.restore();
  DrawFigure(p, QPointF(742, 552), 0.7, QColor(40, 120, 180), QColor(250, 200, 40), false, false);
  DrawFigure(p, QPointF(456, 548), 0.78, QColor(140, 40, 60), QColor(240, 240, 240), false, false);
  DrawFigure(p, QPointF(470, 551), 0.6, QColor(230, 170, 40), QColor(200, 40, 50), false, false);
  DrawSledder(p, QPointF(262, 612), 14.0, QColor(220, 60, 40), QColor(40, 120, 210));
  DrawSledder(p, QPointF(318, 636), 16.0, QColor(50, 150, 90), QColor(230, 200, 50));
  // The market and every other producer of litWindows must run before DrawPond, which reads the
  // list.
  DrawMarket(p, rng, litWindows);
  DrawPond(p, rng, litWindows);
  DrawLuminarias(p);
  DrawLamp(p, QPointF(372.0, 694.0));
  DrawLamp(p, QPointF(896.0, 690.0));
  DrawSnowman(p, QPointF(150.0, 742.0));
  DrawSleigh(p, rng, QPointF(226.0, 774.0));
  DrawChristmasTree(p, rng);
  DrawForeground(p, rng);
  DrawHolly(p, rng, QPointF(24, 790), 34);
  DrawHolly(p, rng, QPointF(880, 798), 26);
  DrawSnowfall(p, rng);
  p.end();
  FinishPicture(img, rng);
  return img.convertToFormat(QImage::Format_RGB32);
}

}  // namespace art

namespace {

// Exit status 2 marks a usage error; main returns 1 for a failed write.
int Usage() {
  std::fprintf(stderr,
               "usage: gen-demo-picture all RES_DIR\n"
               "       gen-demo-picture picture OUT.jpg\n"
               "       gen-demo-picture icon OUT_DIR\n"
               "       gen-demo-picture greeting OUT.jpg [LANGUAGE]\n"
               "       gen-demo-picture greetings OUT_DIR\n"
               "       gen-demo-picture in-play PICTURE.jpg OUT.jpg [EDGES_DIR]\n");
  return 2;
}

// Writes one file and reports it. For PNG, a quality of -1 asks Qt for its default.
bool Save(const QImage& img, const QString& path, const char* format, int quality) {
  if (!img.save(path, format, quality)) {
    std::fprintf(stderr, "gen-demo-picture: cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("wrote %s (%d x %d)\n", qPrintable(path), img.width(), img.height());
  return true;
}

bool WriteIcons(const QString& dir) {
  // 256 is the program's own icon (a resource); every size is drawn for itself.
  if (!Save(art::DrawIcon(256), dir + "/tessora.png", "PNG", -1)) return false;
  for (int size : {16, 32, 48, 64, 128})
    if (!Save(art::DrawIcon(size), dir + QString("/tessora-%1.png").arg(size), "PNG", -1))
      return false;
  return true;
}

// The greeting in the language in use.
QImage Greeting() {
  // Both texts come from whatever language is currently set, so callers set the language first.
  return art::DrawGreeting(QString::fromStdString(tessora::Text(tessora::str::kGreetingTitle)),
                           QString::fromStdString(tessora::Text(tessora::str::kGreetingLine)));
}

// The greeting in English (greeting.jpg) and in each translation's language (greeting_de.jpg).
bool WriteGreetings(const QString& dir) {
  // With ok = ok && Save(...), the first failure stops later files from being written, though the
  // loop still switches languages. The language is reset to English at the end.
  bool ok = true;
  for (std::string_view code : tessora::Languages()) {
    tessora::SetLanguage(code);
    const QString name = code == "en"
                             ? QStringLiteral("greeting.jpg")
                             : QStringLiteral("greeting_%1.jpg")
                                   .arg(QString::fromUtf8(code.data(), qsizetype(code.size())));
    ok = ok && Save(Greeting(), dir + "/" + name, "JPG", 92);
  }
  tessora::SetLanguage("en");
  return ok;
}

// The picture of the game in play, its status bar in the language in use (the player's own
// texts, as its status bar shows them).
QImage InPlay(const QImage& picture, const QString& edgesDir) {
  // The lambda receives the puzzle's rows and columns and returns the status texts: a fixed sample
  // elapsed time, and the size with the piece count rows * cols.
  return art::DrawInPlay(picture, edgesDir, [](int rows, int cols) {
    const auto text = [](const std::string& s) { return QString::fromStdString(s); };
    return art::InPlayStatus{
        text(tessora::Text(tessora::str::kElapsed, {"00:04:37"})),
        text(tessora::Text(tessora::str::kPuzzleSize, {std::to_string(rows), std::to_string(cols),
                                                       std::to_string(rows * cols)}))};
  });
}

// The picture in English at out (in_play.jpg), and beside it in each translation's language
// (in_play_de.jpg).
bool WriteInPlay(const QString& picturePath, const QString& out, const QString& edgesDir) {
  // The picture is read once and reused for every language.
  const QImage picture(picturePath);
  if (picture.isNull()) {
    std::fprintf(stderr, "gen-demo-picture: cannot read %s\n", qPrintable(picturePath));
    return false;
  }
  const QFileInfo english(out);
  bool ok = true;
  for (std::string_view code : tessora::Languages()) {
    tessora::SetLanguage(code);
    // English keeps the file name given. Other languages insert the code before the suffix in the
    // same folder: in_play.jpg becomes in_play_de.jpg.
    const QString name =
        code == "en"
            ? english.fileName()
            : QStringLiteral("%1_%2.%3")
                  .arg(english.completeBaseName(),
                       QString::fromUtf8(code.data(), qsizetype(code.size())), english.suffix());
    ok = ok && Save(InPlay(picture, edgesDir), english.dir().filePath(name), "JPG", 92);
  }
  tessora::SetLanguage("en");
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // No display is needed: everything is painted on images.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // Drops the program name, so args[0] is the mode.
  const QStringList args = app.arguments().mid(1);
  if (args.size() < 2) return Usage();
  const QString& mode = args[0];
  bool ok = false;
  if (mode == "all" && args.size() == 2) {
    const QString res = args[1];
    // The demo picture is written first because the in-play step reads it back from disk. The &&
    // chain stops at the first failing step.
    ok = Save(art::DrawWinterScene(), res + "/demo/picture.jpg", "JPG", 90) &&
         WriteIcons(res + "/icon") && WriteGreetings(res + "/progress") &&
         WriteInPlay(res + "/demo/picture.jpg", res + "/progress/in_play.jpg", res + "/edges");
  } else if (mode == "picture" && args.size() == 2) {
    ok = Save(art::DrawWinterScene(), args[1], "JPG", 90);
  } else if (mode == "icon" && args.size() == 2) {
    ok = WriteIcons(args[1]);
  } else if (mode == "greeting" && (args.size() == 2 || args.size() == 3)) {
    // In English, or in the language named (one of po/).
    if (args.size() == 3 && !tessora::SetLanguage(args[2].toStdString())) return Usage();
    ok = Save(Greeting(), args[1], "JPG", 92);
  } else if (mode == "greetings" && args.size() == 2) {
    ok = WriteGreetings(args[1]);
  } else if (mode == "in-play" && (args.size() == 3 || args.size() == 4)) {
    ok = WriteInPlay(args[1], args[2], args.size() == 4 ? args[3] : QString());
  } else {
    return Usage();
  }
  return ok ? 0 : 1;
}
