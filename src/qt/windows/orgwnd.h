// The thumbnail: a small tool window showing the whole puzzle picture, stretched to its client
// area. It exists only while the user wants it; the owner creates and destroys it.
#pragma once

#include <QWidget>

#include <functional>

#include "platform/companion_views.h"

namespace tessora {

class TOrgWindow : public QWidget, public ThumbnailView {
  Q_OBJECT

 public:
  explicit TOrgWindow(QWidget* parent = nullptr);

  // Runs when the user closes the window with its close box. The window is still in the middle
  // of its close then: the owner must destroy it with deleteLater(), never delete it here.
  // Destroying the window does not run it.
  std::function<void()> onClosed;

  // The picture to show, or null (painted white). Not owned: the owner hands over null before
  // it releases the picture. A picture also sets the client size to its own size and moves
  // the window back to the bottom-right corner of the work area.
  void SetPicture(const Image24* picture, double pixelRatio) override;
  [[nodiscard]] const Image24* ShownPicture() const { return shownPicture_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void FormShow();
  void FormResize();
  void FormPaint();
  void FormClose();
  // Moves the window, its client size kept, so that the outer edges (frame as given) lie one
  // pixel inside the work area's right and bottom edges.
  void PlaceInCorner(const QMargins& frame);

  // The outer size as designed, frame included, used until a picture sets the size.
  static constexpr QSize kDesignedSize{172, 151};

  const Image24* shownPicture_ = nullptr;
  double pixelRatio_ = 1.0;  // picture pixels per window pixel
  // No picture has set the size yet: the first showing still applies the designed size.
  bool designedSize_ = true;
  // The designed size was applied with the frame asked for ahead, not yet with the one drawn.
  bool designedFrameAhead_ = false;
};

}  // namespace tessora
