/*
 * Builds the About dialog at a fixed design size and fills it in three parts: the upper group box
 * of text and link lines, the panel describing the authoring product, and the OK button. Rows of
 * names, string ids and positions are looped over, so a line is added by adding a row. After each
 * block is placed, FitLabels narrows its fonts so that long translations stay inside. The dialog
 * centres itself when the program shows it, and each link click passes one address id through Open
 * to the openAddress callback.
 */
#include "qt/windows/about.h"

#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>

#include <algorithm>
#include <vector>

#include "platform/resources.h"
#include "platform/strings.h"
#include "qt/windows/controls.h"
#include "qt/windows/window_frame.h"

namespace tessora {

TFormAbout::TFormAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName("FormAbout");
  setWindowTitle(UiText(str::kAboutCaption));
  setFixedSize(288, 397);
  setSizeGripEnabled(false);
  UseDesignFont(this);
  // The dialog background takes the button colour of the current palette.
  QPalette pal = palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Button));
  setPalette(pal);
  setAutoFillBackground(true);

  // The upper block. Its controls are placed in dialog coordinates; the box sits at 8,0.
  auto* groupBox1 = new QGroupBox(this);
  groupBox1->setObjectName("GroupBox1");
  groupBox1->setGeometry(8, 0, 273, 151);
  const QPoint box = groupBox1->pos();
  // Turns dialog coordinates into box coordinates: with the box at 8,0, a label meant for 64,11 is
  // moved to 56,11 inside the box.
  auto place = [&](QWidget* w, int x, int y) { w->move(x - box.x(), y - box.y()); };

  auto* image1 = new PictureBox(groupBox1);
  image1->setObjectName("Image1");
  image1->resize(33, 33);
  place(image1, 16, 16);
  image1->SetImage(PictureResource(res::kIconPng));

  std::vector<QLabel*> upper;
  QLabel* label1 = NewLabel(groupBox1, "Label1", UiText(str::kMainCaption), 0, 0);
  place(label1, 64, 11);
  QFont bold = label1->font();
  bold.setBold(true);
  label1->setFont(bold);
  // Resized after the font turns bold, because a bold text is wider than the size NewLabel gave
  // it.
  label1->adjustSize();
  upper.push_back(label1);
  struct Line {
    const char* name;
    int textId;
    int x, y;
  };
  const Line lines[] = {
      {"Label2", str::kAboutVersion, 64, 27},
      {"Label3", str::kAboutMaker, 64, 43},
      {"Label17", str::kAboutPictureCredit, 16, 77},
      {"Label19", str::kAboutMusicCredit, 16, 111},
  };
  for (const Line& l : lines) {
    QLabel* label = NewLabel(groupBox1, l.name, UiText(l.textId), 0, 0);
    place(label, l.x, l.y);
    upper.push_back(label);
  }
  struct Link {
    Line line;
    void (TFormAbout::*handler)();
  };
  const Link links[] = {
      {{"Label4", str::kAboutMakerLink, 64, 59}, &TFormAbout::Label4Click},
      {{"Label18", str::kAboutPictureLink, 16, 93}, &TFormAbout::Label18Click},
      {{"Label20", str::kAboutMusicLink, 16, 127}, &TFormAbout::Label20Click},
  };
  for (const Link& l : links) {
    // The label must be sized before it is placed, because FitLabels reads each label's x and
    // width.
    auto* label = new LinkLabel(UiText(l.line.textId), groupBox1);
    label->setObjectName(l.line.name);
    label->adjustSize();
    place(label, l.line.x, l.line.y);
    // The member-function pointer is captured by value, so each label calls its own handler after
    // the loop has ended.
    connect(label, &LinkLabel::clicked, this, [this, h = l.handler] { (this->*h)(); });
    upper.push_back(label);
  }
  // The right edge is in box coordinates and keeps 2 pixels clear of the box's right border; all
  // upper lines share one stretch.
  FitLabels(upper, groupBox1->width() - 2);

  // The information panel about the authoring product.
  QFrame* panel1 = NewBevelPanel(this, "Panel1", QRect(8, 154, 273, 207));
  auto* label6 = new QLabel(UiText(str::kAboutAuthoringText), panel1);
  label6->setObjectName("Label6");
  label6->setWordWrap(true);
  label6->setGeometry(8, 8, 246, label6->heightForWidth(246));
  // A sentence longer than two lines (other languages' words are longer) moves the lines below
  // it down; the panel and the dialog grow by as much.
  const int shift = std::max(0, 8 + label6->height() - 36);
  std::vector<QLabel*> lower;
  auto* label7 = new LinkLabel(UiText(str::kAboutAuthoringLink), panel1);
  label7->setObjectName("Label7");
  label7->move(8, 36 + shift);
  label7->adjustSize();
  connect(label7, &LinkLabel::clicked, this, [this] { Label7Click(); });
  lower.push_back(label7);
  // Labels are named Label8, Label9 and so on, with consecutive text ids and rows 16 pixels apart.
  // With no shift, feature 2 sits at y 84.
  for (int i = 0; i < str::kAboutFeatureCount; ++i) {
    QByteArray name = "Label" + QByteArray::number(8 + i);
    lower.push_back(NewLabel(panel1, name.constData(), UiText(str::kAboutFeature1 + i), 8,
                             52 + 16 * i + shift));
  }
  // The right edge keeps clear of the panel's frame.
  FitLabels(lower, panel1->width() - panel1->frameWidth());
  // Only the height grows. The button below is moved by the same shift where it is created.
  if (shift > 0) {
    setFixedSize(width(), height() + shift);
    panel1->resize(panel1->width(), panel1->height() + shift);
  }

  auto* bitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                                  UiText(str::kAboutOk), this);
  bitBtn1->setObjectName("BitBtn1");
  bitBtn1->setGeometry(112, 366 + shift, 75, 25);
  bitBtn1->setDefault(true);
  connect(bitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

void TFormAbout::showEvent(QShowEvent* e) {
  // Centred on the screen rather than on the owner, by its outer frame; still unmapped here, so
  // the window manager's frame is asked for ahead.
  if (!e->spontaneous()) {
    // When neither the dialog's screen nor a primary screen is known, the dialog stays where it
    // was.
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
      const QRect g = s->geometry();
      const QMargins frame = WindowFrame(*this);
      const QSize outer = size().grownBy(frame);
      // Example: on a 1920-pixel-wide screen, an outer width of 300 puts the frame's left edge at
      // (1920 - 300) / 2 = 810.
      SetOuterGeometry(*this,
                       QRect(QPoint(g.x() + (g.width() - outer.width()) / 2,
                                    g.y() + (g.height() - outer.height()) / 2),
                             outer),
                       frame);
    }
  }
  QDialog::showEvent(e);
}

void TFormAbout::Open(int addressId) {
  // With no callback set, a click on a link does nothing.
  if (openAddress) openAddress(Text(addressId));
}

void TFormAbout::Label4Click() {
  Open(str::kMakerHomePage);
}
void TFormAbout::Label7Click() {
  Open(str::kAuthoringHomePage);
}
void TFormAbout::Label18Click() {
  Open(str::kPictureAuthorPage);
}
void TFormAbout::Label20Click() {
  Open(str::kMusicAuthorPage);
}

}  // namespace tessora
