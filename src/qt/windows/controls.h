// Small controls shared by the companion windows: a clickable picture, a link line, bevelled
// panels, and the pictures carried as resources.
#pragma once

#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <vector>

#include "platform/window_layout.h"

namespace tessora {

class Image24;

// The program's text of a string id, for a control.
QString UiText(int id);

// A picture drawn over the whole control, stretched (the middle of it, when shaped otherwise than
// the control); an empty picture leaves the area blank.
// A left click (press and release inside) emits clicked().
class PictureBox : public QWidget {
  Q_OBJECT

 public:
  explicit PictureBox(QWidget* parent = nullptr);

  void SetImage(QImage image);
  [[nodiscard]] const QImage& Image() const { return image_; }
  // Which rows of a picture taller than the control it shows (its middle ones at first).
  void SetKeptRows(KeptRows kept);

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QImage image_;
  KeptRows kept_ = KeptRows::Middle;
  bool pressed_ = false;
};

// A line of text in blue, underlined, with the hand cursor, that emits clicked() on a left click.
class LinkLabel : public QLabel {
  Q_OBJECT

 public:
  explicit LinkLabel(const QString& text, QWidget* parent = nullptr);

 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  bool pressed_ = false;
};

// The two-pixel border of a panel with a lowered outer and a raised inner bevel.
QFrame* NewBevelPanel(QWidget* parent, const char* name, const QRect& geometry);

// A label sized to its text, with its top-left corner at (x, y).
QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, int x, int y);

// The small sans-serif font the windows are laid out for: lines 16 pixels apart fit.
void UseDesignFont(QWidget* w);

// Narrows the font of the labels, all alike, until each of them ends before `right` (in its
// parent's coordinates), or until they are minStretch percent wide. The fonts found on a system
// may be wider than the layout allows for.
void FitLabels(const std::vector<QLabel*>& labels, int right, int minStretch = 70);

// The picture in a new QImage (copied, so it does not refer to the picture).
QImage ToQImage(const Image24& picture);
// A JPEG resource decoded by our own reader; empty when it is missing or damaged.
QImage JpegResource(int id);
// Any other picture resource (PNG); empty when it is missing or damaged.
QImage PictureResource(int id);
// The program's icon at every size it is drawn at, for the title bars and task bars of its
// windows.
QIcon ProgramIcon();

}  // namespace tessora
