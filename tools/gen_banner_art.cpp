// The application icon and the progress window's two pictures: the greeting banner and a scene
// of the game in play, made from the demo picture cut into pieces.
#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include "gen_art_common.h"

namespace art {
namespace {

// Three stops fade from the given alpha at the centre, through a third of it at 0.4 of the radius,
// to nothing. The painter keeps NoPen and the gradient brush afterwards, and the callers' next
// shapes rely on NoPen.
void Glow(QPainter& p, QPointF c, double radius, QColor colour, int alpha) {
  QRadialGradient glow(c, radius);
  glow.setColorAt(0.0, WithAlpha(colour, alpha));
  glow.setColorAt(0.4, WithAlpha(colour, alpha / 3));
  glow.setColorAt(1.0, WithAlpha(colour, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(c, radius, radius);
}

// A holly leaf pointing along +x from the origin, `length` long.
QPainterPath HollyLeaf(double length) {
  // The leaf is designed 14 units long, with the unit l = length / 14; a 64-long leaf has l ≈
  // 4.57. The upper edge scallops through three points, dips back to the tip at x 14, and returns
  // along the mirror image.
  const double l = length / 14.0;
  QPainterPath leaf(QPointF(0, 0));
  leaf.quadTo(QPointF(2 * l, -3 * l), QPointF(4 * l, -2.2 * l));
  leaf.quadTo(QPointF(5.5 * l, -4.2 * l), QPointF(7.5 * l, -2.6 * l));
  leaf.quadTo(QPointF(9.5 * l, -4.2 * l), QPointF(11 * l, -2.2 * l));
  leaf.quadTo(QPointF(12.5 * l, -2.2 * l), QPointF(14 * l, 0));
  leaf.quadTo(QPointF(12.5 * l, 2.2 * l), QPointF(11 * l, 2.2 * l));
  leaf.quadTo(QPointF(9.5 * l, 4.2 * l), QPointF(7.5 * l, 2.6 * l));
  leaf.quadTo(QPointF(5.5 * l, 4.2 * l), QPointF(4 * l, 2.2 * l));
  leaf.quadTo(QPointF(2 * l, 3 * l), QPointF(0, 0));
  return leaf;
}

// Two holly leaves and three berries at `at`, the leaves fanned around `angle` degrees.
void DrawHollySprig(QPainter& p, QPointF at, double angle, double size, double outline = 0.0) {
  // Each leaf is turned 38 degrees either side of `angle`. save/restore keeps one leaf's translate
  // and rotate from adding onto the next.
  for (double spread : {-38.0, 38.0}) {
    p.save();
    p.translate(at);
    p.rotate(angle + spread);
    const QPainterPath leaf = HollyLeaf(size);
    QLinearGradient green(0, -size * 0.3, 0, size * 0.3);
    green.setColorAt(0.0, QColor(92, 176, 90));
    green.setColorAt(0.5, QColor(36, 120, 60));
    green.setColorAt(1.0, QColor(14, 72, 40));
    p.setPen(outline > 0 ? QPen(QColor(10, 40, 24), outline) : QPen(Qt::NoPen));
    p.setBrush(green);
    p.drawPath(leaf);
    // The midrib is at least 0.6 wide, so it still shows on the 22-long sprigs of the banner.
    p.setPen(QPen(QColor(150, 210, 130, 200), std::max(0.6, size * 0.04)));
    p.drawLine(QPointF(size * 0.08, 0), QPointF(size * 0.85, 0));
    p.restore();
  }
  // Berry radius is 0.17 of size, so 10.88 for the icon's 64. The offsets are in units of 1.6
  // radii around `at`, so the three berries touch or overlap.
  const double r = size * 0.17;
  const QPointF berries[] = {{-0.6, -0.5}, {0.7, -0.4}, {0.0, 0.55}};
  for (const QPointF& b : berries) {
    const QPointF c = at + b * r * 1.6;
    // Moving the gradient centre up and left puts the bright highlight on the berry's upper left.
    QRadialGradient shine(c + QPointF(-r * 0.35, -r * 0.4), r * 1.2);
    shine.setColorAt(0.0, QColor(255, 170, 160));
    shine.setColorAt(0.35, QColor(226, 28, 40));
    shine.setColorAt(1.0, QColor(130, 0, 16));
    p.setPen(outline > 0 ? QPen(QColor(70, 0, 10), outline * 0.7) : QPen(Qt::NoPen));
    p.setBrush(shine);
    p.drawEllipse(c, r, r);
  }
}

// Light on the upper-left inner edge and shade on the lower-right one, as on a real piece.
void Bevel(QPainter& p, const QPainterPath& devicePath, double width, int lightAlpha,
           int shadeAlpha) {
  // Clipped to the piece, the outline moved down-right shows only along the upper-left inner edge,
  // and the one moved up-left only along the lower-right. The doubled pen width lets each stroke
  // reach back to the real edge. restore removes the clip for later drawing.
  p.save();
  p.setClipPath(devicePath);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 255, 255, lightAlpha), width * 2.0));
  p.drawPath(devicePath.translated(width, width));
  p.setPen(QPen(QColor(0, 0, 20, shadeAlpha), width * 2.0));
  p.drawPath(devicePath.translated(-width, -width));
  p.restore();
}

void SoftShadow(QPainter& p, const QPainterPath& path, QPointF offset, double blur, int alpha) {
  p.setBrush(Qt::NoBrush);
  // Four strokes, from 2 × blur wide down to blur / 2, each at a fifth of alpha. Where they
  // overlap near the outline they build up, so the shadow fades outwards. The fill at half alpha
  // then darkens the inside. The painter keeps NoPen and the shadow brush afterwards.
  for (int i = 4; i >= 1; --i) {
    p.setPen(QPen(QColor(0, 0, 20, alpha / 5), blur * i / 2.0, Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    p.drawPath(path.translated(offset));
  }
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 20, alpha / 2));
  p.drawPath(path.translated(offset));
}

void DrawSnowflake(QPainter& p, QPointF c, double r, QColor colour, double width) {
  p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
  // Six arms at 30, 90, 150 … degrees, each with two side twigs from 0.55 to 0.8 of the radius.
  // Only lines are drawn, so the brush does not matter.
  for (int k = 0; k < 6; ++k) {
    const double a = k * kPi / 3.0 + kPi / 6.0;
    const QPointF dir(std::cos(a), std::sin(a));
    const QPointF side(-dir.y(), dir.x());
    p.drawLine(c, c + dir * r);
    p.drawLine(c + dir * r * 0.55, c + dir * r * 0.8 + side * r * 0.24);
    p.drawLine(c + dir * r * 0.55, c + dir * r * 0.8 - side * r * 0.24);
  }
}

// The icon's piece: a snowy night with a decorated fir whose star sits in the top knob.
void PaintIconScene(QPainter& p, const QRectF& body, bool detailed) {
  // The box reaches 30% of the body's height above and below it. A knob reaches 0.29 of a side, so
  // the sky and hills fill the top and bottom knobs.
  const QRectF box = body.adjusted(0, -body.height() * 0.3, 0, body.height() * 0.3);
  QLinearGradient sky(0, box.top(), 0, box.bottom());
  sky.setColorAt(0.0, QColor(16, 26, 84));
  sky.setColorAt(0.6, QColor(44, 66, 150));
  sky.setColorAt(1.0, QColor(90, 110, 190));
  p.setPen(Qt::NoPen);
  p.setBrush(sky);
  p.drawRect(box.adjusted(-80, -80, 80, 80));
  const QPointF moon(body.right() - 34, body.top() + 30);
  Glow(p, moon, 46, QColor(255, 250, 220), 120);
  p.setBrush(QColor(255, 250, 226));
  p.drawEllipse(moon, 17, 17);
  if (detailed) {
    // A fixed seed gives the same stars at every icon size of 64 and up.
    Rng rng(7);
    for (int i = 0; i < 26; ++i) {
      const QPointF c(rng.Uniform(box.left() - 40, box.right() + 60),
                      rng.Uniform(box.top() - 50, box.top() + box.height() * 0.55));
      p.setBrush(QColor(255, 255, 255, rng.Int(150, 255)));
      const double r = rng.Uniform(1.2, 2.8);
      p.drawEllipse(c, r, r);
    }
  }
  // Snowy hills.
  QPainterPath far(QPointF(box.left() - 80, box.bottom() + 80));
  far.lineTo(box.left() - 80, box.top() + box.height() * 0.66);
  far.cubicTo(QPointF(box.left() + 40, box.top() + box.height() * 0.52),
              QPointF(box.right() - 40, box.top() + box.height() * 0.74),
              QPointF(box.right() + 80, box.top() + box.height() * 0.6));
  far.lineTo(box.right() + 80, box.bottom() + 80);
  far.closeSubpath();
  QLinearGradient snow(0, box.top() + box.height() * 0.55, 0, box.bottom());
  snow.setColorAt(0.0, QColor(236, 242, 255));
  snow.setColorAt(1.0, QColor(170, 186, 236));
  p.setBrush(snow);
  p.drawPath(far);
  // A decorated fir in the middle.
  const QPointF base(body.center().x(), body.bottom() + body.height() * 0.12);
  const double starY = body.top() - body.height() * 0.17;
  const double h = base.y() - starY - 8;
  p.setBrush(QColor(100, 60, 36));
  p.drawRect(QRectF(base.x() - 7, base.y() - 14, 14, 16));
  // The three tiers start 0.24 h apart and are 0.42 h tall, so they overlap. Their half widths are
  // 0.16, 0.24 and 0.32 of h. Drawing from the top down lets each wider tier cover the bottom of
  // the one above.
  for (int i = 0; i < 3; ++i) {
    const double top = base.y() - h + i * h * 0.24;
    const double bottom = top + h * 0.42;
    const double half = h * (0.16 + 0.08 * i);
    QPainterPath tier(QPointF(base.x(), top));
    tier.lineTo(base.x() + half, bottom);
    tier.quadTo(QPointF(base.x(), bottom - h * 0.08), QPointF(base.x() - half, bottom));
    tier.closeSubpath();
    QLinearGradient green(base.x() - half, 0, base.x() + half, 0);
    green.setColorAt(0.0, QColor(70, 170, 90));
    green.setColorAt(1.0, QColor(14, 84, 50));
    p.setBrush(green);
    p.drawPath(tier);
  }
  if (detailed) {
    const QColor baubles[] = {QColor(230, 40, 50), QColor(255, 200, 60), QColor(70, 140, 255),
                              QColor(240, 100, 200)};
    const QPointF spots[] = {{-0.09, -0.45}, {0.07, -0.33}, {-0.14, -0.18}, {0.13, -0.1},
                             {-0.02, -0.05}, {0.2, -0.24},  {-0.22, -0.04}};
    // The seven spots cycle through the four bauble colours by i % 4. Each spot is a fraction of h
    // from the trunk base.
    for (size_t i = 0; i < std::size(spots); ++i) {
      const QPointF c = base + QPointF(spots[i].x() * h, spots[i].y() * h);
      p.setBrush(baubles[i % 4]);
      p.drawEllipse(c, 5.5, 5.5);
      p.setBrush(QColor(255, 255, 255, 170));
      p.drawEllipse(c + QPointF(-1.8, -1.8), 1.6, 1.6);
    }
  }
  const QPointF star(base.x(), starY);
  // The star goes last so that it lies over the top tier, and its glow lights the sky around the
  // knob.
  Glow(p, star, 34, QColor(255, 220, 120), 170);
  p.setPen(QPen(QColor(170, 110, 20), 1.5));
  p.setBrush(QColor(255, 206, 64));
  p.drawPath(StarPath(star, 17, 7.5));
  p.setPen(Qt::NoPen);
}

// The icon at 16 pixels: there is no room for the scene, its shadow or the holly. A flat night
// blue piece with a bold outline, a fir of one green triangle and a star of whole pixels, so
// that the shape and the tree still read in a menu or a file manager's list.
QImage PaintTinyIcon(int size) {
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // The design is in 256 units; at 16 pixels k is 0.0625.
  const double k = size / 256.0;
  p.scale(k, k);
  const QRectF body(40, 56, 176, 160);
  PieceEdges edges;
  edges.top = EdgeKind::Out;
  edges.right = EdgeKind::In;
  edges.bottom = EdgeKind::Flat;
  edges.left = EdgeKind::In;
  // The top knob stands out to hold the star; the flat bottom leaves room for the snow band.
  const QPainterPath piece = JigsawPiecePath(body, edges);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(36, 56, 140));
  p.drawPath(piece);
  p.save();
  p.setClipPath(piece);
  p.setBrush(QColor(232, 240, 255));
  // The snow and the fir are clipped to the piece, so they take its outline.
  p.drawRect(QRectF(0, 184, 256, 72));  // snow
  QPolygonF fir;
  fir << QPointF(128, 60) << QPointF(200, 196) << QPointF(56, 196);
  p.setBrush(QColor(40, 160, 80));
  p.drawPolygon(fir);
  p.restore();
  p.setBrush(Qt::NoBrush);
  // Dividing by k keeps the outline 1.2 device pixels wide after scaling, which is 19.2 units at
  // 16.
  p.setPen(QPen(QColor(12, 20, 60), 1.2 / k, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(piece);
  // The star over the top knob, above the outline so that it stays bright.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 214, 40));
  // The body's top is at 56 and the knob reaches 0.29 × 176 ≈ 51 above it. A star of radius 44
  // centred at y 44 therefore covers the knob.
  p.drawPath(StarPath(QPointF(128, 44), 44, 22));
  return img;
}

QImage PaintIcon(int size) {
  // Below 24 pixels the tiny icon is drawn instead. From 64 up the stars, baubles and snowflakes
  // are added.
  if (size < 24) return PaintTinyIcon(size);
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const double k = size / 256.0;
  p.scale(k, k);
  const bool detailed = size >= 64;
  // Lines must stay visible at small sizes: widths are in icon units, at least ~1.4 pixels.
  auto px = [&](double units, double minPixels) { return std::max(units, minPixels / k); };

  const QRectF body(50, 50, 150, 150);
  PieceEdges edges;
  edges.top = EdgeKind::Out;
  edges.right = EdgeKind::In;
  edges.bottom = EdgeKind::Out;
  edges.left = EdgeKind::In;
  const QPainterPath piece = JigsawPiecePath(body, edges);

  // The shadow is drawn first, so the piece covers all but its lower-right fringe. For example, at
  // 32 pixels k is 0.125, and px(6, 1.5) gives max(6, 12) = 12 units, which is 1.5 pixels.
  SoftShadow(p, piece, QPointF(5, 7), px(6, 1.5), 120);
  p.save();
  p.setClipPath(piece);
  // The scene is clipped to the piece. restore drops the clip, so the bevel, outline and holly can
  // reach past the edge.
  PaintIconScene(p, body, detailed);
  p.restore();
  Bevel(p, piece, px(3.0, 0.8), 140, 120);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(12, 20, 60), px(5, 1.6), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(piece);
  // The sprig sits on the lower-right corner at -40 degrees and overhangs the piece.
  DrawHollySprig(p, QPointF(body.right() - 8, body.bottom() - 6), -40, 64, px(2.0, 0.8));
  if (detailed) {
    DrawSnowflake(p, QPointF(214, 40), 15, QColor(255, 255, 255, 230), px(3.0, 1.0));
    DrawSnowflake(p, QPointF(30, 222), 11, QColor(255, 255, 255, 220), px(2.4, 1.0));
    DrawSnowflake(p, QPointF(236, 98), 8, QColor(255, 255, 255, 200), px(2.0, 1.0));
  }
  return img;
}

// --- The greeting banner -------------------------------------------------------------------

QImage PaintGreeting(const QString& words, const QString& greetings) {
  const int w = 300;
  const int h = 124;
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // Every random placement below comes from this one sequence. Adding or removing a draw anywhere
  // shifts everything painted after it.
  Rng rng(1225);

  QLinearGradient sky(0, 0, 0, h);
  sky.setColorAt(0.0, QColor(10, 16, 56));
  sky.setColorAt(0.7, QColor(40, 50, 120));
  sky.setColorAt(1.0, QColor(80, 80, 150));
  p.fillRect(img.rect(), sky);
  Glow(p, QPointF(150, 52), 140, QColor(120, 90, 200), 70);
  // The stars are kept in the upper 80%, above the hills.
  for (int i = 0; i < 70; ++i) {
    const QPointF c(rng.Uniform(0, w), rng.Uniform(0, h * 0.8));
    p.setBrush(QColor(255, 255, 255, rng.Int(90, 230)));
    const double r = rng.Uniform(0.4, 1.2);
    p.drawEllipse(c, r, r);
  }
  const QColor bulbs[] = {QColor(255, 60, 60), QColor(255, 210, 60), QColor(80, 220, 90),
                          QColor(70, 150, 255), QColor(255, 120, 220)};
  // Snowy hills and a little village along the bottom.
  auto hill = [](double x) { return 104.0 - 6.0 * std::sin(x / 40.0) - 4.0 * std::cos(x / 17.0); };
  const QColor walls[] = {QColor(150, 50, 50), QColor(60, 100, 150), QColor(190, 150, 60),
                          QColor(80, 130, 90)};
  // Seven houses, 44 apart from x 18 with ±6 of jitter. Those that land between 120 and 180 are
  // dropped, to leave the middle to the tree at 150.
  for (int i = 0; i < 7; ++i) {
    const double x = 18 + i * 44 + rng.Uniform(-6, 6);
    // A dropped house has used only its jitter draw, not the size draws, which shifts the later
    // random values.
    if (x > 120 && x < 180) continue;
    const double bw = rng.Uniform(14, 20);
    const double bh = rng.Uniform(9, 13);
    // The walls stand on the hill line. The snow is painted later from the same line plus 3, so it
    // hides any wall below the ground on a slope.
    const double by = hill(x) + 3;
    p.setPen(Qt::NoPen);
    // The wall colours cycle by i % 4 and are mixed 30% towards night blue.
    p.setBrush(Mix(walls[i % 4], QColor(30, 40, 100), 0.3));
    p.drawRect(QRectF(x - bw / 2, by - bh, bw, bh));
    QPolygonF roof;
    roof << QPointF(x - bw / 2 - 2, by - bh) << QPointF(x, by - bh - 8)
         << QPointF(x + bw / 2 + 2, by - bh);
    p.setBrush(QColor(240, 244, 255));
    p.drawPolygon(roof);
    // Two lit windows at ±0.22 of the width, each a small warm glow behind a rectangle.
    for (double wx : {x - bw * 0.22, x + bw * 0.22}) {
      Glow(p, QPointF(wx, by - bh * 0.55), 5, QColor(255, 200, 100), 160);
      p.setBrush(QColor(255, 214, 120));
      p.drawRect(QRectF(wx - 1.6, by - bh * 0.55 - 2, 3.2, 4));
    }
  }
  // The village tree, lit up.
  {
    const QPointF base(150, hill(150) + 2);
    for (int i = 0; i < 3; ++i) {
      // The tiers start 7 apart and are each 12 tall, widening by 3 per tier, so they overlap like
      // the icon's fir.
      const double top = base.y() - 30 + i * 7;
      QPolygonF tier;
      tier << QPointF(base.x(), top) << QPointF(base.x() + 6 + i * 3, top + 12)
           << QPointF(base.x() - 6 - i * 3, top + 12);
      p.setBrush(QColor(30, 110 - i * 10, 60));
      p.drawPolygon(tier);
    }
    for (int i = 0; i < 9; ++i) {
      const QPointF c(base.x() + rng.Uniform(-8, 8), base.y() - rng.Uniform(6, 26));
      // A bulb is kept only inside a cone: its distance from the trunk must be at most 0.4 of its
      // height above the base. Rejected bulbs still use up their two draws.
      if (std::abs(c.x() - base.x()) > (base.y() - c.y()) * 0.4) continue;
      Glow(p, c, 3.0, bulbs[i % 5], 230);
    }
    // The star sits at 31 above the base, just over the first tier's tip at 30.
    Glow(p, QPointF(base.x(), base.y() - 31), 7, QColor(255, 220, 120), 200);
    p.setBrush(QColor(255, 214, 90));
    p.drawPath(StarPath(QPointF(base.x(), base.y() - 31), 3.4, 1.5));
  }
  // The ground is drawn after the village, so the snow covers the feet of the houses and the tree.
  // The hill line is sampled every 3 pixels, up to and including x 300.
  QPainterPath ground(QPointF(0, h));
  for (double x = 0; x <= w; x += 3)
    ground.lineTo(x, hill(x) + 3);
  ground.lineTo(w, h);
  ground.closeSubpath();
  QLinearGradient snow(0, 95, 0, h);
  snow.setColorAt(0.0, QColor(232, 238, 255));
  snow.setColorAt(1.0, QColor(170, 182, 232));
  p.setPen(Qt::NoPen);
  p.setBrush(snow);
  p.drawPath(ground);

  // A string of coloured lights swinging across the top.
  for (int swing = 0; swing < 2; ++swing) {
    // Two swags of 158 pixels, starting at -4 and 146, overlap at the middle. Each sags towards y
    // 26 at its control point.
    QPainterPath wire(QPointF(swing * 150.0 - 4, 2));
    wire.quadTo(QPointF(swing * 150.0 + 75, 26), QPointF(swing * 150.0 + 154, 2));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(20, 40, 20), 1.0));
    p.drawPath(wire);
    for (int i = 1; i < 10; ++i) {
      // Nine bulbs at tenths along each wire, hung 3 pixels below it. The second swag starts its
      // colours 3 further on.
      const QPointF c = wire.pointAtPercent(i / 10.0) + QPointF(0, 3);
      const QColor colour = bulbs[(i + swing * 3) % 5];
      Glow(p, c, 8, colour, 170);
      p.setBrush(Mix(colour, Qt::white, 0.3));
      p.drawEllipse(c, 1.9, 2.6);
    }
  }
  DrawHollySprig(p, QPointF(16, 14), 20, 22);
  // An angle of 160 mirrors the left sprig's 20 about the vertical.
  DrawHollySprig(p, QPointF(284, 14), 160, 22);

  // The lettering: gold with a dark edge and a soft shadow.
  QFont title("DejaVu Serif");
  title.setBold(true);
  title.setItalic(true);
  title.setPixelSize(30);
  // Words longer than the English ones in a smaller size, as wide as those: the layout was made
  // for them.
  const double room = QFontMetricsF(title).horizontalAdvance(QStringLiteral("Merry Christmas"));
  // The title shrinks one pixel at a time from 30, but not below 18, until it is no wider than the
  // reference phrase at 30.
  while (title.pixelSize() > 18 && QFontMetricsF(title).horizontalAdvance(words) > room)
    title.setPixelSize(title.pixelSize() - 1);
  QPainterPath text;
  const double textWidth = QFontMetricsF(title).horizontalAdvance(words);
  // addText places the baseline at y 66, centred across the 300-pixel width using the size just
  // chosen.
  text.addText(QPointF((w - textWidth) / 2.0, 66), title, words);
  // The shadow is painted before the gold, so the letters lie over it.
  SoftShadow(p, text, QPointF(1.5, 2.0), 2.0, 150);
  // The gradient runs from 42 to 68, across the glyph height above the baseline. Its dark band
  // near the middle gives the metallic look.
  QLinearGradient gold(0, 42, 0, 68);
  gold.setColorAt(0.0, QColor(255, 248, 200));
  gold.setColorAt(0.45, QColor(250, 205, 80));
  gold.setColorAt(0.55, QColor(220, 160, 40));
  gold.setColorAt(1.0, QColor(255, 220, 110));
  p.setPen(QPen(QColor(110, 50, 10), 1.1));
  p.setBrush(gold);
  p.drawPath(text);

  QFont line("DejaVu Sans");
  line.setPixelSize(11);
  // The line shrinks from 11 down to no less than 8 until it fits within 288 pixels, 6 from each
  // side.
  while (line.pixelSize() > 8 && QFontMetricsF(line).horizontalAdvance(greetings) > w - 12)
    line.setPixelSize(line.pixelSize() - 1);
  p.setFont(line);
  p.setPen(QColor(0, 0, 30, 160));
  const QRectF lineBox(0, 72, w, 16);
  // A dark copy one pixel down and right goes first as a drop shadow.
  p.drawText(lineBox.translated(1, 1), Qt::AlignCenter, greetings);
  p.setPen(QColor(240, 244, 255));
  p.drawText(lineBox, Qt::AlignCenter, greetings);

  for (int i = 0; i < 8; ++i) {
    const QPointF c(rng.Uniform(10, w - 10), rng.Uniform(28, 96));
    // Flakes are skipped where they would cross the lettering: y between 36 and 92, within 125 of
    // the centre.
    if (c.y() > 36 && c.y() < 92 && std::abs(c.x() - 150) < 125) continue;
    DrawSnowflake(p, c, rng.Uniform(3.0, 5.5), QColor(255, 255, 255, 200), 0.8);
  }
  p.setPen(Qt::NoPen);
  // The falling snow is painted last, over everything, including the text.
  for (int i = 0; i < 90; ++i) {
    const QPointF c(rng.Uniform(0, w), rng.Uniform(0, h));
    p.setBrush(QColor(255, 255, 255, rng.Int(100, 220)));
    const double r = rng.Uniform(0.5, 1.5);
    p.drawEllipse(c, r, r);
  }
  p.end();
  // The sky covered every pixel, so dropping alpha loses nothing.
  return img.convertToFormat(QImage::Format_RGB32);
}

// --- The game in play ----------------------------------------------------------------------

// The scene is laid out at twice the final size with the smallest piece size of the game (cells
// of 48 pixels, bands of 8, pieces 40 apart) and scaled down at the end.
constexpr int kCell = 48;
// A cell of 48 holds the 40-pixel body plus an 8-pixel band on each side for knobs. Neighbouring
// cells overlap by their bands.
constexpr int kBand = 8;
constexpr int kPitch = kCell - kBand;

// The shifts are in the order top, right, bottom, left, as JigsawPiecePath reads them.
struct Piece {
  int col = 0;
  int row = 0;
  PieceEdges edges;
  double shifts[4] = {0, 0, 0, 0};
};

// The game's edge drawings of the smallest size: masks edge_181..188, bevels edge_281..288.
struct EdgeSet {
  // Slots 1 to 8 match the file number offsets; slot 0 stays empty.
  QImage mask[9];
  QImage shade[9];
};

// Any mask or bevel that is not the expected size makes this return false, and the caller then
// cuts with CellFromPath. A file that fails to load gives a null image with no size. Strips 2, 3,
// 6 and 7 are 48 × 8; the others are 8 × 48.
bool LoadEdges(const QString& dir, EdgeSet& set) {
  if (dir.isEmpty()) return false;
  for (int k = 1; k <= 8; ++k) {
    set.mask[k] = QImage(QStringLiteral("%1/edge_%2.bmp").arg(dir).arg(180 + k));
    set.shade[k] = QImage(QStringLiteral("%1/edge_%2.bmp").arg(dir).arg(280 + k));
    const bool across = k == 2 || k == 3 || k == 6 || k == 7;
    const QSize size = across ? QSize(kCell, kBand) : QSize(kBand, kCell);
    if (set.mask[k].size() != size || set.shade[k].size() != size) return false;
  }
  return true;
}

// Code 1 lightens each channel by 50, capped at 255; code 2 darkens by 50, floored at 0; any other
// code leaves the colour. For example, 220 becomes 255 or 170. Alpha is always set opaque.
QRgb Shaded(QRgb px, int code) {
  auto shift = [&](int c) {
    if (code == 1) return c <= 205 ? c + 50 : 255;
    if (code == 2) return c >= 50 ? c - 50 : 0;
    return c;
  };
  return qRgba(shift(qRed(px)), shift(qGreen(px)), shift(qBlue(px)), 255);
}

// A piece's cell cut the way the player cuts it: the body, the edge strips of the inner sides
// combined into the mask and the bevel map, straight rims along the border, bevel baked in.
QImage CellFromEdges(const EdgeSet& edges, const QImage& picture, const Piece& piece, int cols,
                     int rows) {
  // In mask, 1 is outside and 0 is inside. Shade starts at 15 so that the AND in combine keeps
  // only what the strips give. The 40 × 40 body between the bands is inside from the start.
  std::vector<int> mask(kCell * kCell, 1);
  std::vector<int> shade(kCell * kCell, 15);
  for (int y = kBand; y < kPitch; ++y)
    for (int x = kBand; x < kPitch; ++x)
      mask[y * kCell + x] = 0;
  // ANDing the strips' palette indices makes a pixel inside if any strip marks it so. This matters
  // in the corners, where a top or bottom strip overlaps a left or right one.
  auto combine = [&](int id, int ax, int ay) {
    const QImage& m = edges.mask[id];
    const QImage& sh = edges.shade[id];
    for (int y = 0; y < m.height(); ++y) {
      for (int x = 0; x < m.width(); ++x) {
        mask[(ay + y) * kCell + ax + x] &= m.pixelIndex(x, y);
        shade[(ay + y) * kCell + ax + x] &= sh.pixelIndex(x, y);
      }
    }
  };
  const bool atTop = piece.row == 0;
  const bool atBottom = piece.row == rows - 1;
  const bool atLeft = piece.col == 0;
  const bool atRight = piece.col == cols - 1;
  // The strip is chosen by the side's kind: top 3 or 6, bottom 2 or 7, left 4 or 8, right 1 or 5.
  // Bottom strips go at y 40 and right strips at x 40.
  if (!atTop) combine(piece.edges.top == EdgeKind::Out ? 3 : 6, 0, 0);
  if (!atBottom) combine(piece.edges.bottom == EdgeKind::Out ? 2 : 7, 0, kPitch);
  if (!atLeft) combine(piece.edges.left == EdgeKind::Out ? 4 : 8, 0, 0);
  if (!atRight) combine(piece.edges.right == EdgeKind::Out ? 1 : 5, kPitch, 0);
  // clear turns a band back to outside with full shade, so a border side shows no knob.
  auto clear = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        mask[y * kCell + x] = 1;
        shade[y * kCell + x] = 15;
      }
  };
  // On the puzzle's border the band is cleared and a straight one-pixel rim is drawn on the body's
  // outer row or column. Top and left rims get code 1 (light), and bottom and right rims get code
  // 2 (dark).
  if (atTop) {
    clear(0, 0, kCell, kBand);
    for (int x = kBand; x < kCell; ++x)
      shade[kBand * kCell + x] = 1;
  }
  if (atBottom) {
    clear(0, kPitch, kCell, kCell);
    for (int x = 0; x < kCell; ++x)
      shade[(kPitch - 1) * kCell + x] = 2;
  }
  if (atLeft) {
    clear(0, 0, kBand, kCell);
    // The loop runs y 0 through 38, stopping above the bottom rim's row 39.
    for (int y = 0; y <= kCell - kBand - 2; ++y)
      shade[y * kCell + kBand] = 1;
  }
  if (atRight) {
    clear(kPitch, 0, kCell, kCell);
    for (int y = 0; y <= kCell - kBand - 2; ++y)
      shade[y * kCell + kPitch - 1] = 2;
  }
  // The scene is shrunk to half size at the end: widen the one-pixel rim inwards so that it
  // keeps its strength there, as the player shows it at full size.
  std::vector<int> code(kCell * kCell, 0);
  // Outside pixels get code 0. Inside ones keep the low three bits of their shade, but only 1 and
  // 2 change a colour in Shaded.
  for (int i = 0; i < kCell * kCell; ++i)
    code[i] = mask[i] == 0 ? shade[i] & 7 : 0;
  std::vector<int> rim = code;
  // The outer ring of the cell is skipped, so the four neighbour indices stay inside the array.
  for (int y = 1; y < kCell - 1; ++y) {
    for (int x = 1; x < kCell - 1; ++x) {
      const int i = y * kCell + x;
      if (mask[i] != 0 || code[i] == 1 || code[i] == 2) continue;
      for (int n : {i - 1, i + 1, i - kCell, i + kCell}) {
        // Neighbours are read from code, not from rim, so the rim grows by exactly one pixel. The
        // last lit or shaded neighbour in left, right, up, down order wins.
        if (code[n] == 1 || code[n] == 2) rim[i] = code[n];
      }
    }
  }
  QImage cell(kCell, kCell, QImage::Format_ARGB32);
  cell.fill(Qt::transparent);
  // A cell's top-left lies 8 pixels before its body in the picture, so column 0 starts at x -8.
  // Pixels outside the picture stay transparent.
  const int x0 = piece.col * kPitch - kBand;
  const int y0 = piece.row * kPitch - kBand;
  for (int y = 0; y < kCell; ++y) {
    for (int x = 0; x < kCell; ++x) {
      const QPoint at(x0 + x, y0 + y);
      if (mask[y * kCell + x] != 0 || !picture.rect().contains(at)) continue;
      cell.setPixel(x, y, Shaded(picture.pixel(at), rim[y * kCell + x]));
    }
  }
  return cell;
}

// Without the edge drawings: the same cell with an outline of our own.
QImage CellFromPath(const QImage& picture, const Piece& piece) {
  QImage cell(kCell, kCell, QImage::Format_ARGB32_Premultiplied);
  cell.fill(Qt::transparent);
  QPainter p(&cell);
  p.setRenderHint(QPainter::Antialiasing);
  // The knob must stay inside the band: 8 of 40 pixels deep.
  const double depth = static_cast<double>(kBand) / kPitch / 0.29;
  const QPainterPath path =
      JigsawPiecePath(QRectF(kBand, kBand, kPitch, kPitch), piece.edges, piece.shifts, depth);
  QBrush brush(picture);
  // The brush is shifted by the same offset as x0 and y0 in CellFromEdges, so both cuts show the
  // same part of the picture.
  brush.setTransform(
      QTransform::fromTranslate(-(piece.col * kPitch - kBand), -(piece.row * kPitch - kBand)));
  p.setPen(Qt::NoPen);
  p.setBrush(brush);
  p.drawPath(path);
  Bevel(p, path, 1.0, 150, 130);
  return cell;
}

QImage ShadowOf(const QImage& cell) {
  QImage shadow = cell.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter p(&shadow);
  // SourceIn keeps the cell's alpha and replaces its colour, which gives a dark silhouette of the
  // piece.
  p.setCompositionMode(QPainter::CompositionMode_SourceIn);
  p.fillRect(shadow.rect(), QColor(0, 0, 20));
  return shadow;
}

void DrawWithShadow(QPainter& p, const QImage& cell, QPointF topLeft, double lift) {
  const QImage shadow = ShadowOf(cell);
  // Three copies at 0.22 opacity, each 0.7 further out, moved by lift to the right and 1.3 × lift
  // down. The opacity is reset before the cell itself is drawn on top.
  for (int i = 0; i < 3; ++i) {
    p.setOpacity(0.22);
    p.drawImage(topLeft + QPointF(lift + i * 0.7, lift * 1.3 + i * 0.7), shadow);
  }
  p.setOpacity(1.0);
  p.drawImage(topLeft, cell);
}

QImage PaintInPlay(const QImage& source, const QString& edgesDir,
                   const std::function<InPlayStatus(int rows, int cols)>& statusTexts) {
  const int w = 300;
  const int h = 197;
  const int statusH = 16;
  // The board is 181 of the 197 rows and is laid out at double size, 600 × 362.
  const int boardH = h - statusH;
  const int cols = 8;
  const int rows = 5;
  const int bw = 2 * w;
  const int bh = 2 * boardH;
  // The picture is stretched to 8 × 40 by 5 × 40 = 320 × 200, so the bodies tile it exactly.
  const QImage picture =
      source.scaled(cols * kPitch, rows * kPitch, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
          .convertToFormat(QImage::Format_RGB32);
  // Centring on the double-size board puts the picture at (140, 81).
  const QPoint origin((bw - picture.width()) / 2, (bh - picture.height()) / 2);
  Rng rng(314);
  EdgeSet edgeSet;
  const bool realEdges = LoadEdges(edgesDir, edgeSet);

  std::vector<Piece> pieces;
  // There are 35 vertical sides, indexed r × 7 + c, and 32 horizontal ones, indexed r × 8 + c.
  // Each side's kind is seen from the piece on its left or above it.
  std::vector<EdgeKind> vertical((cols - 1) * rows);
  std::vector<EdgeKind> horizontal(cols * (rows - 1));
  for (EdgeKind& e : vertical)
    e = rng.Chance(0.5) ? EdgeKind::Out : EdgeKind::In;
  for (EdgeKind& e : horizontal)
    e = rng.Chance(0.5) ? EdgeKind::Out : EdgeKind::In;
  // Knob positions vary a little in our own outlines; both pieces of a side share the shift.
  std::vector<double> vShift(vertical.size());
  std::vector<double> hShift(horizontal.size());
  for (double& v : vShift)
    v = rng.Uniform(-0.05, 0.05);
  for (double& v : hShift)
    v = rng.Uniform(-0.05, 0.05);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      Piece piece;
      piece.col = c;
      piece.row = r;
      // Left and top take the Opposite of the neighbour's side, so a knob always meets a socket;
      // border sides are flat.
      piece.edges.right = c + 1 < cols ? vertical[r * (cols - 1) + c] : EdgeKind::Flat;
      piece.edges.left = c > 0 ? Opposite(vertical[r * (cols - 1) + c - 1]) : EdgeKind::Flat;
      piece.edges.bottom = r + 1 < rows ? horizontal[r * cols + c] : EdgeKind::Flat;
      piece.edges.top = r > 0 ? Opposite(horizontal[(r - 1) * cols + c]) : EdgeKind::Flat;
      // Sides are walked clockwise, so the neighbour walks the shared side the other way.
      piece.shifts[0] = r > 0 ? -hShift[(r - 1) * cols + c] : 0.0;
      piece.shifts[1] = c + 1 < cols ? vShift[r * (cols - 1) + c] : 0.0;
      piece.shifts[2] = r + 1 < rows ? hShift[r * cols + c] : 0.0;
      piece.shifts[3] = c > 0 ? -vShift[r * (cols - 1) + c - 1] : 0.0;
      pieces.push_back(piece);
    }
  }
  std::vector<QImage> cells;
  for (const Piece& piece : pieces) {
    // The game's edge drawings are used when they all loaded; otherwise the drawn outline is used.
    cells.push_back(realEdges ? CellFromEdges(edgeSet, picture, piece, cols, rows)
                              : CellFromPath(picture, piece));
  }
  // homeOf is where a cell's top-left goes when its piece lies in place, 8 pixels before the body.
  auto homeOf = [&](const Piece& piece) {
    return QPointF(origin.x() + piece.col * kPitch - kBand,
                   origin.y() + piece.row * kPitch - kBand);
  };

  QImage boardImage(bw, bh, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&boardImage);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.fillRect(boardImage.rect(), QColor(58, 110, 165));  // the board's blue
  // The ghost of the picture where the pieces belong.
  p.setOpacity(0.3);
  p.drawImage(origin, picture);
  p.setOpacity(1.0);

  // What has been put together so far: the top and left borders, part of the bottom one and
  // a few pieces inside.
  auto assembled = [&](const Piece& piece) {
    const int c = piece.col;
    const int r = piece.row;
    // This places 18 pieces: 6 on row 0, 4 more down column 0, 3 more on the last row, 3 on row 1
    // and 2 on row 2. That leaves 22 loose.
    return (r == 0 && c < 6) || c == 0 || (r == rows - 1 && c < 4) ||
           (r == 1 && c >= 1 && c <= 3) || (r == 2 && c >= 1 && c <= 2);
  };
  // All the shadows go down before any piece, so no shadow falls across a placed neighbour.
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (!assembled(pieces[i])) continue;
    p.setOpacity(0.35);
    p.drawImage(homeOf(pieces[i]) + QPointF(1.5, 2.0), ShadowOf(cells[i]));
  }
  p.setOpacity(1.0);
  for (size_t i = 0; i < pieces.size(); ++i)
    if (assembled(pieces[i])) p.drawImage(homeOf(pieces[i]), cells[i]);

  // The rest lie around the picture's place, each turned by some quarter turns.
  std::vector<size_t> loose;
  for (size_t i = 0; i < pieces.size(); ++i)
    if (!assembled(pieces[i])) loose.push_back(i);
  // A Fisher–Yates shuffle driven by the seeded Rng; the loop needs loose to be non-empty.
  for (size_t i = loose.size() - 1; i > 0; --i)
    std::swap(loose[i], loose[static_cast<size_t>(rng.Int(0, static_cast<int>(i)))]);
  std::vector<QPointF> spots;
  // The spots are 11 along the top, 11 along the bottom and 4 down each side, 30 in all, enough
  // for the 22 loose pieces.
  for (int x = 36; x < bw - 20; x += 54)
    spots.emplace_back(x, 36);
  for (int x = 36; x < bw - 20; x += 54)
    spots.emplace_back(x, bh - 36);
  for (int y = 92; y < bh - 80; y += 56) {
    spots.emplace_back(38, y);
    spots.emplace_back(bw - 38, y);
  }
  for (size_t i = spots.size() - 1; i > 0; --i)
    std::swap(spots[i], spots[static_cast<size_t>(rng.Int(0, static_cast<int>(i)))]);
  const size_t dragged = 2;
  for (size_t k = 0; k < loose.size() && k < spots.size(); ++k) {
    // The dragged piece's spot is left empty; that piece is drawn later, near its home.
    if (k == dragged) continue;
    const QPointF at = spots[k] + QPointF(rng.Uniform(-6, 6), rng.Uniform(-6, 6));
    // Turning the square 48-pixel cell by a multiple of 90 degrees keeps it 48 × 48, so centring
    // on the spot by half a cell still holds.
    const QImage turned = cells[loose[k]].transformed(QTransform().rotate(90.0 * rng.Int(0, 3)));
    DrawWithShadow(p, turned, at - QPointF(kCell / 2.0, kCell / 2.0), 2.0);
  }
  // One piece is on its way to its place, lifted and carried by the mouse.
  QPointF pointer;
  if (loose.size() > dragged) {
    const size_t i = loose[dragged];
    // The dragged piece hovers 34 right and 20 below its home, lifted higher than the pieces lying
    // on the board.
    const QPointF at = homeOf(pieces[i]) + QPointF(34, 20);
    DrawWithShadow(p, cells[i], at, 6.0);
    // The pointer sits just past the cell's centre. Halving maps it from the double-size board to
    // the final image.
    pointer = (at + QPointF(kCell / 2.0 + 4, kCell / 2.0 + 2)) / 2.0;
  }
  p.end();

  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  QPainter out(&img);
  out.setRenderHint(QPainter::Antialiasing);
  // Shrinking the board from 600 × 362 to 300 × 181 is what the rim widening in CellFromEdges
  // allows for.
  out.drawImage(0, 0,
                boardImage.scaled(w, boardH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  if (loose.size() > dragged) {
    QPolygonF arrow;
    arrow << QPointF(0, 0) << QPointF(0, 14) << QPointF(3.4, 10.8) << QPointF(6, 16.2)
          << QPointF(8, 15.3) << QPointF(5.4, 10) << QPointF(10, 10);
    out.save();
    // Rounding and adding half a pixel puts the one-pixel outline on pixel centres, so the arrow
    // stays sharp.
    out.translate(QPointF(std::round(pointer.x()) + 0.5, std::round(pointer.y()) + 0.5));
    out.setPen(QPen(Qt::black, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    out.setBrush(Qt::white);
    out.drawPolygon(arrow);
    out.restore();
  }
  // The status bar with the clock and the size of the puzzle.
  const QRectF status(0, boardH, w, statusH);
  out.fillRect(status, QColor(236, 236, 236));
  out.setPen(QColor(160, 160, 160));
  // The half-pixel offset keeps the separator line one pixel wide.
  out.drawLine(QPointF(0, boardH + 0.5), QPointF(w, boardH + 0.5));
  // The two panels are 150 and 144 wide with 2 pixels between them, filling the 300-pixel width.
  const QRectF panel0(2, boardH + 2, 150, statusH - 3);
  const QRectF panel1(154, boardH + 2, 144, statusH - 3);
  out.setPen(QPen(QColor(190, 190, 190), 1.0));
  out.setBrush(Qt::NoBrush);
  out.drawRect(panel0.adjusted(0.5, 0.5, -0.5, -0.5));
  out.drawRect(panel1.adjusted(0.5, 0.5, -0.5, -0.5));
  QFont font("DejaVu Sans");
  font.setPixelSize(9);
  out.setFont(font);
  out.setPen(QColor(20, 20, 20));
  // The callback gets the puzzle's rows and columns (5 and 8), in that order.
  const InPlayStatus texts = statusTexts(rows, cols);
  out.drawText(panel0.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, texts.Elapsed);
  out.drawText(panel1.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, texts.Size);
  out.end();
  return img.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// The public entry points each forward to their painter in the unnamed namespace.
QImage DrawIcon(int size) {
  return PaintIcon(size);
}
QImage DrawGreeting(const QString& title, const QString& line) {
  return PaintGreeting(title, line);
}
QImage DrawInPlay(const QImage& picture, const QString& edgesDir,
                  const std::function<InPlayStatus(int rows, int cols)>& statusTexts) {
  return PaintInPlay(picture, edgesDir, statusTexts);
}

}  // namespace art
