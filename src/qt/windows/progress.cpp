#include "qt/windows/progress.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <vector>

#include "platform/resources.h"
#include "platform/strings.h"
#include "platform/window_layout.h"
#include "qt/windows/controls.h"
#include "qt/windows/window_system.h"

namespace tessora {

namespace {

constexpr int kLineStep = 16;  // the designed distance of the lines

// Texts longer than the panel is wide (other languages' words are longer) wrap at its right
// edge; the lines below move down, and when they need more room than the panel has, it grows
// upwards over the picture above it, which keeps its bottom rows.
void WrapHowToPlay(QFrame* panel4, const std::vector<QLabel*>& labels) {
  const int right = panel4->width() - panel4->frameWidth();
  std::vector<int32_t> counts;
  for (QLabel* label : labels) {
    int32_t lines = 1;
    if (label->x() + label->width() > right) {
      label->setWordWrap(true);
      const int width = right - label->x();
      const int height = label->heightForWidth(width);
      lines = WrappedLineCount(height, label->fontMetrics().lineSpacing());
      label->resize(width, std::max(height, lines * kLineStep));
    }
    counts.push_back(lines);
  }
  const StackedLines stacked =
      StackLines(labels.front()->y(), counts, kLineStep, panel4->height(), 3);
  for (size_t i = 0; i < labels.size(); ++i)
    labels[i]->move(labels[i]->x(), stacked.Tops[i]);
  const int extra = stacked.Growth;
  if (extra <= 0) return;
  QWidget* panel1 = panel4->parentWidget();
  auto* panel3 = panel1->findChild<QFrame*>("Panel3", Qt::FindDirectChildrenOnly);
  QWidget* image2 = panel3 ? panel3->findChild<QWidget*>("Image2") : nullptr;
  panel4->setGeometry(panel4->geometry().adjusted(0, -extra, 0, 0));
  if (panel3 && image2) {
    panel3->resize(panel3->width(), panel3->height() - extra);
    image2->resize(image2->width(), image2->height() - extra);
  }
}

}  // namespace

TFormProgress::TFormProgress(QWidget* parent)
    // A dialog of its parent (the main window): window managers and compositors keep it above
    // that window in every state, full screen included, where a full-screen window would
    // cover a window that is only kept on top.
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("FormProgress");
  setWindowTitle(UiText(str::kMainCaption));
  setFixedSize(323, 469);
  UseDesignFont(this);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Button));
  setPalette(pal);
  setAutoFillBackground(true);

  auto* panel1 = new QFrame(this);
  panel1->setObjectName("Panel1");
  panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel1->setLineWidth(2);
  panel1->setGeometry(0, 0, 323, 469);

  QFrame* panel2 = NewBevelPanel(panel1, "Panel2", QRect(9, 9, 304, 128));
  image1_ = new PictureBox(panel2);
  image1_->setObjectName("Image1");
  image1_->setGeometry(2, 2, 300, 124);
  image1_->setCursor(Qt::PointingHandCursor);
  image1_->SetImage(JpegResource(res::kGreetingJpeg));
  connect(image1_, &PictureBox::clicked, this, [this] { Image1Click(); });

  QFrame* panel3 = NewBevelPanel(panel1, "Panel3", QRect(9, 136, 304, 201));
  image2_ = new PictureBox(panel3);
  image2_->setObjectName("Image2");
  image2_->setGeometry(2, 2, 300, 197);
  image2_->setCursor(Qt::PointingHandCursor);
  image2_->SetImage(JpegResource(res::kInPlayJpeg));
  // The status bar along the picture's bottom stays whole when the panel below grows over it.
  image2_->SetKeptRows(KeptRows::Bottom);
  connect(image2_, &PictureBox::clicked, this, [this] { Image2Click(); });

  QFrame* panel4 = NewBevelPanel(panel1, "Panel4", QRect(10, 339, 303, 73));
  QLabel* label4 = NewLabel(panel4, "Label4", UiText(str::kHowToPlay), 8, 6);
  QFont bold = label4->font();
  bold.setBold(true);
  label4->setFont(bold);
  label4->adjustSize();
  QLabel* label1 = NewLabel(panel4, "Label1", UiText(str::kHowLeftClick), 16, 22);
  QLabel* label2 = NewLabel(panel4, "Label2", UiText(str::kHowRightClick), 16, 38);
  QLabel* label3 = NewLabel(panel4, "Label3", UiText(str::kHowCtrlClick), 16, 54);
  // A little narrower when a font is wider than the layout allows for; what is still too long
  // wraps.
  FitLabels({label4, label1, label2, label3}, panel4->width() - panel4->frameWidth(), 80);
  WrapHowToPlay(panel4, {label4, label1, label2, label3});

  progressBar_ = new QProgressBar(panel1);
  progressBar_->setObjectName("ProgressBar");
  progressBar_->setGeometry(10, 416, 303, 17);
  progressBar_->setTextVisible(false);
  UpdateBar();

  buttonClose_ = new QPushButton(UiText(str::kStartGame), panel1);
  buttonClose_->setObjectName("ButtonClose");
  buttonClose_->setGeometry(8, 436, 305, 25);
  buttonClose_->setEnabled(false);
  buttonClose_->setAutoDefault(true);
  // A button of the closing kind: the close event does the rest.
  connect(buttonClose_, &QPushButton::clicked, this, [this] { close(); });
}

void TFormProgress::Show() {
  // On Wayland a window is kept above its parent only when the parent is on the screen when it
  // appears: before that (the first game is built while the main window is being shown), it
  // appears as soon as the parent has.
  QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  if (CompositorPlacesWindows() && owner && owner->windowHandle() &&
      !owner->windowHandle()->isExposed()) {
    if (!pendingShow_) owner->windowHandle()->installEventFilter(this);
    pendingShow_ = true;
    return;
  }
  if (!placed_) {
    // Centred at the first showing only; later showings keep the place.
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
      QRect g = s->geometry();
      move(g.x() + (g.width() - width()) / 2, g.y() + (g.height() - height()) / 2);
    }
    placed_ = true;
  }
  show();
  raise();
  // The window manager gives the keyboard to a new window, or keeps it with the main window,
  // mapped after this one at the first game: the keys that start the game work from there too.
  // No activation is asked for: the toolkit counts a window active as soon as it asks, and a
  // window manager may refuse (xfwm4 does, when the main window was mapped in between); the main
  // window would then hold the keyboard with no window active, its shortcuts dead.
  if (owner && owner->windowHandle()) owner->windowHandle()->installEventFilter(this);
}

bool TFormProgress::Visible() const {
  return isVisible() || pendingShow_;
}

bool TFormProgress::eventFilter(QObject* watched, QEvent* e) {
  auto* ownerWindow = qobject_cast<QWindow*>(watched);
  if (ownerWindow && e->type() == QEvent::KeyPress && isVisible() && buttonClose_->isEnabled()) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
      buttonClose_->click();
      return true;
    }
  }
  if (pendingShow_ && ownerWindow && e->type() == QEvent::Expose && ownerWindow->isExposed()) {
    ownerWindow->removeEventFilter(this);
    pendingShow_ = false;
    // After the owner has handled its exposure.
    QTimer::singleShot(0, this, [this] { Show(); });
  }
  return QWidget::eventFilter(watched, e);
}

void TFormProgress::SetMax(int32_t max) {
  count_.SetMax(max);
  UpdateBar();
}

void TFormProgress::SetPosition(int32_t position) {
  count_.SetPosition(position);
  UpdateBar();
}

void TFormProgress::EnableButton(bool enabled) {
  buttonClose_->setEnabled(enabled);
  // Return or Space starts the game once it can start, here or, when the window manager left
  // the keyboard with the main window, there (Show).
  if (enabled) buttonClose_->setFocus();
}

void TFormProgress::UpdateBar() {
  // A range of 0 to 0 would be a busy indicator.
  progressBar_->setRange(0, count_.ShownMax());
  progressBar_->setValue(count_.ShownPosition());
}

void TFormProgress::closeEvent(QCloseEvent* e) {
  // Closing only hides the window; it is needed again by the next game.
  e->accept();
  FormClose();
}

void TFormProgress::FormClose() {
  if (onClose) onClose();
}

void TFormProgress::Image1Click() {
  if (openAddress) openAddress(Text(str::kMakerHomePage));
}

void TFormProgress::Image2Click() {
  if (openAddress) openAddress(Text(str::kMakerHomePage));
}

}  // namespace tessora
