/*
 * Supplies the building blocks that the companion windows share. These are text lookup for
 * controls, a picture control that crops rather than squeezes, a clickable link label, factories
 * for panels and labels, a font narrowing pass for labels that overflow, and conversion of stored
 * picture resources to Qt images. PictureBox and LinkLabel use the same press-then-release click
 * rule.
 */
#include "qt/windows/controls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <optional>

#include "platform/image24.h"
#include "platform/jpeg_reader.h"
#include "platform/resources.h"
#include "platform/strings.h"
#include "platform/window_layout.h"

namespace tessora {

QString UiText(int id) {
  // The program's text is converted from UTF-8.
  return QString::fromStdString(Text(id));
}

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

void PictureBox::SetImage(QImage image) {
  image_ = std::move(image);
  update();
}

void PictureBox::SetKeptRows(KeptRows kept) {
  kept_ = kept;
  update();
}

void PictureBox::paintEvent(QPaintEvent*) {
  // A null image paints nothing, so the area keeps whatever is behind it.
  if (image_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Of a picture shaped otherwise than the control, its middle (or the rows it keeps): the
  // picture is never squeezed.
  const Rect part = ShownPartOfPicture(image_.width(), image_.height(), width(), height(), kept_);
  const QRectF source(part.Left, part.Top, part.Width(), part.Height());
  // The chosen part of the picture is scaled to the full control, so its aspect ratio matches the
  // control's and nothing is squeezed.
  painter.drawImage(QRectF(rect()), image_, source);
}

void PictureBox::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) pressed_ = true;
  QWidget::mousePressEvent(e);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* e) {
  // A click needs a left press and a left release inside the control. A press inside followed by a
  // release outside emits nothing.
  bool click =
      pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
  if (e->button() == Qt::LeftButton) pressed_ = false;
  QWidget::mouseReleaseEvent(e);
  // The signal is emitted last, so a handler that closes or deletes the window does not run before
  // the base class has handled the event.
  if (click) emit clicked();
}

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  QFont f = font();
  f.setUnderline(true);
  setFont(f);
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, Qt::blue);
  setPalette(pal);
  setCursor(Qt::PointingHandCursor);
}

void LinkLabel::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) pressed_ = true;
  QLabel::mousePressEvent(e);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* e) {
  bool click =
      pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
  if (e->button() == Qt::LeftButton) pressed_ = false;
  QLabel::mouseReleaseEvent(e);
  if (click) emit clicked();
}

QFrame* NewBevelPanel(QWidget* parent, const char* name, const QRect& geometry) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(name);
  // A sunken box of line width 1 is drawn dark-light outside and light-dark inside: the
  // lowered outer and raised inner bevel, two pixels in all.
  panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
  panel->setLineWidth(1);
  panel->setMidLineWidth(0);
  panel->setGeometry(geometry);
  return panel;
}

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, int x, int y) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->move(x, y);
  label->adjustSize();
  return label;
}

void UseDesignFont(QWidget* w) {
  QFont f = w->font();
  f.setPixelSize(11);
  w->setFont(f);
}

void FitLabels(const std::vector<QLabel*>& labels, int right, int minStretch) {
  std::vector<TextExtent> extents;
  for (QLabel* l : labels)
    extents.push_back(TextExtent{l->x(), l->width()});
  int applied = 100;
  auto stretch = [&](int percent) {
    // This records the stretch last applied to the labels, so the final step can tell whether they
    // already show the chosen one.
    applied = percent;
    for (QLabel* l : labels) {
      QFont f = l->font();
      f.setStretch(percent);
      l->setFont(f);
      l->adjustSize();
    }
  };
  // Every stretch tried loads the font anew (going back to one tried before does not).
  const int32_t chosen = ChooseFontStretch(extents, right, minStretch, [&](int32_t percent) {
    stretch(percent);
    for (QLabel* l : labels)
      if (l->x() + l->width() > right) return false;
    return true;
  });
  // The search may have applied a different percent last than the one it returns. In that case the
  // labels are restyled to the chosen percent.
  if (chosen != applied) stretch(chosen);
}

QImage ToQImage(const Image24& picture) {
  // An empty picture gives a null QImage.
  if (picture.IsEmpty()) return {};
  // Image24 rows are blue, green, red and tightly packed: Qt's BGR888 exactly.
  return QImage(picture.Data(), picture.Width(), picture.Height(), qsizetype(picture.Stride()),
                QImage::Format_BGR888)
      .copy();
}

QImage JpegResource(int id) {
  std::optional<Image24> picture = ReadJpeg(FindResource(ResourceType::Image, id));
  // A missing or undecodable resource gives a null QImage.
  if (!picture) return {};
  return ToQImage(*picture);
}

QImage PictureResource(int id) {
  std::span<const uint8_t> bytes = FindResource(ResourceType::Image, id);
  if (bytes.empty()) return {};
  // QImage::fromData detects the format from the bytes, and gives a null image when they cannot be
  // decoded.
  return QImage::fromData(bytes.data(), int(bytes.size()));
}

QIcon ProgramIcon() {
  QIcon icon;
  // Each size is added as its own pixmap, so Qt can pick the one nearest to the size it draws.
  for (int id : res::kSmallIconPngs)
    icon.addPixmap(QPixmap::fromImage(PictureResource(id)));
  icon.addPixmap(QPixmap::fromImage(PictureResource(res::kIconPng)));
  return icon;
}

}  // namespace tessora
