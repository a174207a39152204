#include "qt/windows/controls.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <optional>

#include "platform/image24.h"
#include "platform/jpeg_reader.h"
#include "platform/resources.h"
#include "platform/strings.h"

namespace tessora {

QString UiText(int id) {
  return QString::fromStdString(Text(id));
}

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

void PictureBox::SetImage(QImage image) {
  image_ = std::move(image);
  update();
}

void PictureBox::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Of a picture shaped otherwise than the control, its middle: the picture is never squeezed.
  QRectF source = image_.rect();
  const double aspect = double(width()) / std::max(height(), 1);
  if (source.width() > aspect * source.height() * 1.01)
    source.setWidth(aspect * source.height());
  else if (source.height() > source.width() / aspect * 1.01)
    source.setHeight(source.width() / aspect);
  source.moveCenter(QRectF(image_.rect()).center());
  painter.drawImage(QRectF(rect()), image_, source);
}

void PictureBox::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) pressed_ = true;
  QWidget::mousePressEvent(e);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* e) {
  bool click =
      pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
  if (e->button() == Qt::LeftButton) pressed_ = false;
  QWidget::mouseReleaseEvent(e);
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
  auto fits = [&] {
    for (QLabel* l : labels)
      if (l->x() + l->width() > right) return false;
    return true;
  };
  auto stretch = [&](int percent) {
    for (QLabel* l : labels) {
      QFont f = l->font();
      f.setStretch(percent);
      l->setFont(f);
      l->adjustSize();
    }
  };
  if (fits() || minStretch > 95) return;
  // A little narrower at a time, 95 %, 90 % ... down to minStretch (below 70 % the text would
  // be hard to read anyway): the first stretch that fits, or minStretch when none does. The text
  // grows with the stretch, so that is the widest one that fits. Every stretch tried loads the
  // font anew (going back to one tried before does not), so the search starts from a guess by
  // how far the widest text reaches now, a step narrower than in proportion (hinted glyphs
  // narrow a little less), and goes wider or narrower from there.
  int guess = 95;
  for (QLabel* l : labels) {
    const int room = right - l->x();
    if (l->width() > room) guess = std::min(guess, room > 0 ? 100 * room / l->width() / 5 * 5 : 0);
  }
  guess = std::clamp(guess - 5, minStretch, 95);
  auto fitsAt = [&](int percent) {
    stretch(percent);
    return fits();
  };
  if (guess < 95 && fitsAt(guess + 5)) {
    int widest = guess + 5;
    for (int percent = widest + 5; percent <= 95 && fitsAt(percent); percent += 5)
      widest = percent;
    stretch(widest);
    return;
  }
  for (int percent = guess; percent >= minStretch; percent -= 5)
    if (fitsAt(percent)) return;
}

QImage ToQImage(const Image24& picture) {
  if (picture.IsEmpty()) return {};
  // Image24 rows are blue, green, red and tightly packed: Qt's BGR888 exactly.
  return QImage(picture.Data(), picture.Width(), picture.Height(), qsizetype(picture.Stride()),
                QImage::Format_BGR888)
      .copy();
}

QImage JpegResource(int id) {
  std::optional<Image24> picture = ReadJpeg(FindResource(ResourceType::Image, id));
  if (!picture) return {};
  return ToQImage(*picture);
}

QImage PictureResource(int id) {
  std::span<const uint8_t> bytes = FindResource(ResourceType::Image, id);
  if (bytes.empty()) return {};
  return QImage::fromData(bytes.data(), int(bytes.size()));
}

}  // namespace tessora
