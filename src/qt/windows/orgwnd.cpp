#include "qt/windows/orgwnd.h"

#include <QCloseEvent>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <utility>

#include "platform/image24.h"
#include "platform/strings.h"
#include "platform/surface.h"
#include "platform/window_layout.h"
#include "qt/windows/controls.h"
#include "qt/windows/window_frame.h"

namespace tessora {

TOrgWindow::TOrgWindow(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName("OrgWindow");
  setWindowTitle(UiText(str::kThumbnailCaption));
  // Every paint covers the whole client area: no background erase first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  // The designed outer size; the first showing takes the frame off it.
  resize(kDesignedSize);
  // A manager may frame the window other than it said it would, or keep it from being as small
  // as asked: back into the corner with the frame and size it has.
  WhenFramed(*this, [this] {
    const QMargins frame = WindowFrame(*this);
    // The designed outer size was made with the frame the manager said it would draw.
    if (std::exchange(designedFrameAhead_, false)) resize(kDesignedSize.shrunkBy(frame));
    PlaceInCorner(frame);
  });
}

void TOrgWindow::SetPicture(const Image24* picture, double pixelRatio) {
  shownPicture_ = picture;
  pixelRatio_ = pixelRatio > 0 ? pixelRatio : 1.0;
  if (picture) {
    designedSize_ = false;
    designedFrameAhead_ = false;
    // A window can not be smaller than one pixel.
    resize(std::max(int(picture->Width() / pixelRatio_), 1),
           std::max(int(picture->Height() / pixelRatio_), 1));
    PlaceInCorner(WindowFrame(*this));
  }
  update();
}

void TOrgWindow::PlaceInCorner(const QMargins& frame) {
  const QRect work = WorkArea(*this);
  if (work.isEmpty()) return;
  const QSize outer = size().grownBy(frame);
  // Our rectangles end just after their last pixel (QRect::right() is the last one inside).
  const Rect r =
      BottomRightCorner(Rect{work.x(), work.y(), work.x() + work.width(), work.y() + work.height()},
                        outer.width(), outer.height());
  SetOuterGeometry(*this, QRect(r.Left, r.Top, r.Width(), r.Height()), frame);
}

void TOrgWindow::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void TOrgWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  FormResize();
}

void TOrgWindow::paintEvent(QPaintEvent*) {
  FormPaint();
}

void TOrgWindow::closeEvent(QCloseEvent* e) {
  e->accept();
  FormClose();
}

void TOrgWindow::FormShow() {
  // Still unmapped: the window manager's frame is asked for ahead.
  const QMargins frame = WindowFrame(*this);
  if (designedSize_) {
    resize(kDesignedSize.shrunkBy(frame));
    designedSize_ = false;
    designedFrameAhead_ = true;
  }
  PlaceInCorner(frame);
}

void TOrgWindow::FormResize() {
  update();
}

void TOrgWindow::FormPaint() {
  QPainter painter(this);
  if (!shownPicture_) {
    painter.fillRect(rect(), Qt::white);
    return;
  }
  // Our own nearest-neighbour stretch, drawn 1:1 on the screen's pixels: every pixel is a copy
  // of one picture pixel. A picture drawn for a denser screen is stretched to the window's size
  // in its own pixels.
  const double ratio = pixelRatio_;
  Surface surface(int(width() * ratio + 0.5), int(height() * ratio + 0.5), kWhite);
  surface.StretchFrom(surface.Bounds(), *shownPicture_);
  QImage image(reinterpret_cast<const uchar*>(surface.Data()), surface.Width(), surface.Height(),
               qsizetype(surface.Width()) * 4, QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  painter.drawImage(0, 0, image);
}

void TOrgWindow::FormClose() {
  if (onClosed) onClosed();
}

}  // namespace tessora
