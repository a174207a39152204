#include "qt/app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDesktopServices>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>
#include <QTransform>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/status_panels.h"
#include "platform/strings.h"
#include "platform/system.h"
#include "qt/app/screen_blit.h"
#include "qt/windows/about.h"
#include "qt/windows/controls.h"
#include "qt/windows/orgwnd.h"
#include "qt/windows/window_frame.h"
#include "qt/windows/window_system.h"

namespace tessora {

namespace {

MouseButton ButtonOf(const QMouseEvent* e) {
  switch (e->button()) {
    case Qt::RightButton:
      return MouseButton::Right;
    case Qt::MiddleButton:
      return MouseButton::Middle;
    default:
      return MouseButton::Left;
  }
}

KeyState KeysOf(const QMouseEvent* e) {
  const Qt::KeyboardModifiers m = e->modifiers();
  return KeyState{(m & Qt::ShiftModifier) != 0, (m & Qt::AltModifier) != 0,
                  (m & Qt::ControlModifier) != 0};
}

QKeySequence KeyOf(ShortcutKey key) {
  switch (key) {
    case ShortcutKey::F2:
      return QKeySequence(Qt::Key_F2);
    case ShortcutKey::F12:
      return QKeySequence(Qt::Key_F12);
    case ShortcutKey::None:
      break;
  }
  return QKeySequence();
}

Rect RectOf(const QRect& r) {
  return Rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

// Draws the parts of the board the game hands out with a painter. They come in device pixels of
// the game's scale: on a screen of that ratio each lands on its own screen pixel; on another
// (the window moved to another screen since the game was dealt) the toolkit scales them.
class PainterSink : public PaintSink {
 public:
  PainterSink(QPaintDevice& device, double ratio) : painter_(&device), ratio_(ratio) {}
  void Put(const Surface& pixels, Point from, const Rect& to) override {
    QImage image(reinterpret_cast<const uchar*>(pixels.Data()), pixels.Width(), pixels.Height(),
                 qsizetype(pixels.Width()) * 4, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio_);
    painter_.drawImage(QPointF(to.Left / ratio_, to.Top / ratio_), image,
                       QRectF(from.X, from.Y, to.Width(), to.Height()));
  }

 private:
  QPainter painter_;
  double ratio_;
};

// Draws the parts of the board with a painter that counts the window's device pixels from the
// game's first one, each part moved by shift: every pixel of the game lands on one pixel of the
// window, copied as it is.
class DevicePainterSink : public PaintSink {
 public:
  explicit DevicePainterSink(QPainter& painter) : painter_(painter) {}
  void Put(const Surface& pixels, Point from, const Rect& to) override {
    const QImage image(reinterpret_cast<const uchar*>(pixels.Data()), pixels.Width(),
                       pixels.Height(), qsizetype(pixels.Width()) * 4, QImage::Format_RGB32);
    painter_.drawImage(QPoint(to.Left + shift.x(), to.Top + shift.y()), image,
                       QRect(from.X, from.Y, to.Width(), to.Height()));
  }

  QPoint shift;

 private:
  QPainter& painter_;
};

// Puts the parts of the board straight on the screen.
class BlitSink : public PaintSink {
 public:
  BlitSink(ScreenBlit& blit, QWidget& widget) : blit_(blit), widget_(widget) {}
  void Put(const Surface& pixels, Point from, const Rect& to) override {
    blit_.Put(widget_, pixels, QPoint(from.X, from.Y),
              QRect(to.Left, to.Top, to.Width(), to.Height()));
  }

 private:
  ScreenBlit& blit_;
  QWidget& widget_;
};

}  // namespace

// The client area above the status bar. It shows only what the game drew, so what the user sees
// is exactly what the game drew.
class BoardView : public QWidget {
 public:
  explicit BoardView(TFormMain* owner) : QWidget(owner), owner_(owner) {
    setObjectName("Board");
    // Every pixel comes from the game: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (ScreenBlit::Supported()) {
      // Its own X window, painted straight from the game's surfaces instead of through the
      // toolkit's backing store; only this widget, not the menu and status bars beside it.
      blit_ = std::make_unique<ScreenBlit>();
      shown_ = std::make_unique<ExposeWatch>(*this);
      // Without this, the menu and status bars beside it would become X windows too.
      QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
      setAttribute(Qt::WA_DontCreateNativeAncestors);
      setAttribute(Qt::WA_NativeWindow);
      setAttribute(Qt::WA_PaintOnScreen);
      setAttribute(Qt::WA_NoSystemBackground);
    }
  }

  // Whether regions the game drew can go to the screen at once, without a paint event.
  [[nodiscard]] bool ShowsAtOnce() const {
    return blit_ && GoesStraight() && isVisible() && internalWinId() != 0 && shown_->Shown();
  }

  // Shows device rectangle r as the game drew it, on the screen directly.
  void ShowUpdated(const Rect& r) {
    BlitSink sink(*blit_, *this);
    owner_->game_->ShowUpdated(r, sink);
    blit_->Flush();
  }

  TFormMain* owner_;  // null once the main window is being destroyed

 private:
  // The game, while there is one to tell.
  [[nodiscard]] PuzzleGame* Game() const { return owner_ ? owner_->game_.get() : nullptr; }
  // Whether the game's device pixels are the X window's now.
  [[nodiscard]] bool GoesStraight() const {
    const PuzzleGame* game = Game();
    return blit_ && game && PaintsStraight(true, devicePixelRatioF(), game->Scale());
  }
  // Paints logical rectangle r of a game drawn at another scale than the window's ratio: each
  // device pixel of the window shows the game's device pixel under its centre (the same one
  // whichever rectangle it is painted with), in a picture of its own that is then sent.
  void PaintScaled(PuzzleGame& game, const QRect& r) {
    const double ratio = devicePixelRatioF();
    // The window's device pixels that r touches.
    const QRect device =
        QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio).toAlignedRect();
    if (device.isEmpty()) return;
    const double k = game.Scale().Ratio() / ratio;
    const auto source = [k](int v) { return int(std::floor((v + 0.5) * k)); };
    // The game's device pixels those show.
    const Rect from{source(device.left()), source(device.top()), source(device.right()) + 1,
                    source(device.bottom()) + 1};
    Surface drawn(from.Width(), from.Height());
    drawn.Fill(drawn.Bounds(), kBlack);  // outside the game's window surface, as everywhere
    struct Copy : PaintSink {
      Surface& drawn;
      Point at;
      Copy(Surface& d, Point a) : drawn(d), at(a) {}
      void Put(const Surface& pixels, Point from, const Rect& to) override {
        drawn.CopyFrom(to.Left - at.X, to.Top - at.Y, to.Width(), to.Height(), pixels, from.X,
                       from.Y);
      }
    } copy(drawn, from.TopLeft());
    game.Paint(Rect{}, copy);  // the paint handler, when the game asked for it
    game.ShowUpdated(from, copy);
    QImage picture(device.size(), QImage::Format_RGB32);
    std::vector<int> columns(size_t(device.width()));
    for (int x = 0; x < device.width(); ++x)
      columns[size_t(x)] = std::clamp(source(device.left() + x) - from.Left, 0, from.Width() - 1);
    for (int y = 0; y < device.height(); ++y) {
      const int sy = std::clamp(source(device.top() + y) - from.Top, 0, from.Height() - 1);
      auto* line = reinterpret_cast<uint32_t*>(picture.scanLine(y));
      for (int x = 0; x < device.width(); ++x)
        line[x] = drawn.PixelAt(columns[size_t(x)], sy);
    }
    blit_->Put(*this, picture, device.topLeft());
  }

 protected:
  // Paints region (logical pixels) of a game drawn at the window's ratio through the toolkit's
  // backing store, one pixel of the game on one device pixel, without scaling. At a fractional
  // ratio the widget may begin inside a device pixel: the game's first pixel goes on the first
  // whole one, where a mouse position at the widget's top-left is counted from, and the device
  // pixels the widget only partly covers, beyond the game's at its edges, repeat the game's edge
  // pixels (they would show whatever the backing store held there).
  void PaintDevicePixels(PuzzleGame& game, const QRegion& region) {
    QPainter painter(this);
    const QTransform toDevice = painter.deviceTransform();
    const QPointF origin = toDevice.map(QPointF(0, 0));
    constexpr double kHair = 1e-4;
    const QPoint first(int(std::ceil(origin.x() - kHair)), int(std::ceil(origin.y() - kHair)));
    painter.setWorldTransform(QTransform::fromTranslate(first.x(), first.y()) *
                              toDevice.inverted());
    DevicePainterSink sink(painter);
    game.Paint(Rect{}, sink);  // the paint handler, when the game asked for it
    const QRect widget = toDevice.mapRect(QRectF(rect())).toAlignedRect();
    const Rect client = game.DeviceClient();
    for (const QRect& r : region) {
      // The device pixels the toolkit may paint for r, as the game counts them.
      const QRect device =
          toDevice.mapRect(QRectF(r)).toAlignedRect().intersected(widget).translated(-first);
      const Rect want = RectOf(device);
      sink.shift = QPoint();
      game.ShowUpdated(want.Intersected(client), sink);
      if (client.IsEmpty()) continue;
      // The edges: each column (row) outside the game's shows its nearest one.
      for (int y = want.Top; y < want.Bottom;) {
        const int rowTop = std::clamp(y, 0, client.Bottom - 1);
        // Rows inside go as one band, each row outside on its own.
        const int rowEnd =
            y < 0 || y >= client.Bottom ? y + 1 : std::min(want.Bottom, client.Bottom);
        for (int x = want.Left; x < want.Right;) {
          const bool inside = x >= 0 && x < client.Right && y >= 0 && y < client.Bottom;
          const int columnEnd =
              x < 0 || x >= client.Right ? x + 1 : std::min(want.Right, client.Right);
          if (!inside) {
            const int column = std::clamp(x, 0, client.Right - 1);
            sink.shift = QPoint(x - column, y - rowTop);
            game.ShowUpdated(Rect{column, rowTop, column + columnEnd - x, rowTop + rowEnd - y},
                             sink);
          }
          x = columnEnd;
        }
        y = rowEnd;
      }
    }
  }

  QPaintEngine* paintEngine() const override { return blit_ ? nullptr : QWidget::paintEngine(); }
  void paintEvent(QPaintEvent* e) override {
    PuzzleGame* game = Game();
    if (!game) return;
    if (blit_) {
      // Until the server shows the window, the pixels would be dropped, or sent again for the
      // Expose events that its mapping brings; those events paint it (the game's repaint stays
      // due until then).
      if (!shown_->Shown()) return;
      if (GoesStraight()) {
        BlitSink sink(*blit_, *this);
        for (const QRect& r : e->region())
          game->Paint(RectOf(r), sink);
      } else {
        // The window is on a screen of another ratio than the game's: drawn scaled until the
        // next game, which is dealt for this one.
        for (const QRect& r : e->region())
          PaintScaled(*game, r);
      }
      return blit_->Flush();
    }
    if (devicePixelRatioF() == game->Scale().Ratio()) return PaintDevicePixels(*game, e->region());
    // Drawn for another ratio (the window moved to a screen of another density): scaled by the
    // toolkit until the next game.
    PainterSink sink(*this, game->Scale().Ratio());
    for (const QRect& r : e->region())
      game->Paint(RectOf(r), sink);
  }
  // Positions go as the toolkit has them, fractions included: the game finds the device pixel.
  void mousePressEvent(QMouseEvent* e) override {
    const QPointF p = e->position();
    if (PuzzleGame* game = Game()) game->MouseDown(ButtonOf(e), KeysOf(e), p.x(), p.y());
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    const QPointF p = e->position();
    if (PuzzleGame* game = Game()) game->MouseMove(KeysOf(e), p.x(), p.y());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const QPointF p = e->position();
    if (PuzzleGame* game = Game()) game->MouseUp(ButtonOf(e), KeysOf(e), p.x(), p.y());
  }
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    if (PuzzleGame* game = Game()) game->Resize(owner_->isVisible());
  }

 private:
  std::unique_ptr<ScreenBlit> blit_;
  std::unique_ptr<ExposeWatch> shown_;
};

ThumbnailView* CompanionWindows::Thumbnail() {
  return orgWindow_;
}

ThumbnailView& CompanionWindows::OpenThumbnail(const Image24* picture, double pixelRatio) {
  orgWindow_ = new TOrgWindow(&owner_);
  orgWindow_->onClosed = [this] {
    // Its own close is still running: the window goes once that has finished.
    TOrgWindow* window = orgWindow_;
    orgWindow_ = nullptr;
    if (window) window->deleteLater();
    owner_.Game().ThumbnailClosed();
  };
  orgWindow_->SetPicture(picture, pixelRatio);
  orgWindow_->show();
  return *orgWindow_;
}

void CompanionWindows::CloseThumbnail() {
  delete std::exchange(orgWindow_, nullptr);
}

// A fixed frame with caption: no maximise button; the first show fixes the size.
constexpr Qt::WindowFlags kFramedFlags = Qt::Window | Qt::CustomizeWindowHint |
                                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
// No frame at all. (Qt drops FramelessWindowHint from flags that ask for buttons.)
constexpr Qt::WindowFlags kFramelessFlags = Qt::Window | Qt::FramelessWindowHint;
// How long after a change of frame the window manager's moving the keyboard to a companion is
// still taken for one of its steps, not the user's choice.
constexpr int kKeyboardBackWaitMs = 2000;

TFormMain::TFormMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName("FormMain");
  setWindowTitle(UiText(str::kMainCaption));
  setWindowFlags(kFramedFlags);
  BuildMenu();
  BuildStatusBar();
  board_ = new BoardView(this);
  setCentralWidget(board_);

  sound_ = std::make_unique<SoundEngine>([this] { MediaPlayerNotify(); });
  soundEvents_ = std::make_unique<SoundEvents>(*sound_);
  game_ = std::make_unique<PuzzleGame>(*this, views_, *soundEvents_);
  // Neither the background layer nor a copy of the window: the board is sent, or painted
  // into the toolkit's backing store (which keeps what it was given), from the scene and what a
  // drag laid over it, as it goes.
  game_->KeepSurfaces(false, false);

  timer_ = new QTimer(this);
  timer_->setObjectName("Timer");
  timer_->setInterval(250);
  connect(timer_, &QTimer::timeout, this, [this] { game_->Tick(); });
  timer_->start();

  keepTimer_ = new QTimer(this);
  keepTimer_->setObjectName("KeepTimer");
  keepTimer_->setSingleShot(true);
  keepTimer_->setInterval(1000);
  connect(keepTimer_, &QTimer::timeout, this, [this] { game_->KeepTimerFired(); });

  keyboardBackTimer_ = new QTimer(this);
  keyboardBackTimer_->setSingleShot(true);
  keyboardBackTimer_->setInterval(kKeyboardBackWaitMs);
  connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
    // A companion given the keyboard by the window manager's late steps of a change of frame.
    if (!keyboardBackTimer_->isActive() || !focus || !windowHandle() ||
        focus->transientParent() != windowHandle())
      return;
    keyboardBackTimer_->stop();
    QTimer::singleShot(0, this, [this] { activateWindow(); });
  });
}

TFormMain::~TFormMain() {
  closing_ = true;
  board_->owner_ = nullptr;
  timer_->stop();
  keepTimer_->stop();
  // The windows going change the focus while this window is half gone.
  disconnect(qApp, &QGuiApplication::focusWindowChanged, this, nullptr);
  // The game closes (when its window never did) and lets go of everything while the windows it
  // talks to are still here.
  game_.reset();
  confiner_.Release();
  if (hourglass_) QApplication::restoreOverrideCursor();
  delete views_.OrgWindow();
  soundEvents_.reset();
  sound_.reset();
}

void TFormMain::BuildMenu() {
  QMenu* menu = nullptr;
  for (const MenuRow& row : MenuRows()) {
    switch (row.Kind) {
      case MenuRowKind::Menu:
        menu = menuBar()->addMenu(UiText(row.Caption));
        menu->setObjectName(row.Name);
        break;
      case MenuRowKind::Separator:
        menu->addSeparator()->setObjectName(row.Name);
        break;
      case MenuRowKind::Item: {
        QAction* action = menu->addAction(UiText(row.Caption));
        action->setObjectName(row.Name);
        action->setShortcut(KeyOf(row.Key));
        action->setCheckable(row.Checkable);
        action->setChecked(row.CheckedAtStart);
        actions_[size_t(row.Item)] = action;
        const MenuItem item = row.Item;
        // The game sets the check mark from its flag after every command.
        connect(action, &QAction::triggered, this, [this, item] { game_->Command(item); });
        break;
      }
    }
  }
}

void TFormMain::BuildStatusBar() {
  statusBar_ = new QStatusBar(this);
  statusBar_->setObjectName("StatusBar");
  statusBar_->setSizeGripEnabled(false);
  for (int i : {kTimePanel, kSizePanel}) {
    auto* panel = new QLabel(statusBar_);
    panel->setObjectName(QStringLiteral("Panel%1").arg(i));
    const int margin = panel->contentsMargins().left() + panel->contentsMargins().right() + 8;
    const QString widest = QString::fromStdString(WidestStatusText(i));
    panel->setFixedWidth(StatusPanelWidth(panel->fontMetrics().horizontalAdvance(widest), margin));
    statusBar_->addWidget(panel);
    panels_[size_t(i)] = panel;
  }
  setStatusBar(statusBar_);
}

QWidget* TFormMain::BoardWidget() const {
  return board_;
}

void TFormMain::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // Spontaneous shows come from the window system (a window restored from the task bar), not
  // from the program showing its window.
  if (e->spontaneous() || reframing_) return;
  // Where the window system fits the window, the first game waits for the size it gives.
  if (!shown_ && SystemFitsWindows()) return ShowWhenSized();
  shown_ = true;
  game_->Show();
}

namespace {
// A window system sizes a new window within a few frames; one that has not after this long is
// not going to, and the game is built for the size the window has.
constexpr int kCompositorSizeWaitMs = 3000;
}  // namespace

void TFormMain::ShowWhenSized() {
  if (sizedTimer_) return;
  if (CompositorPlacesWindows()) {
    // The first expose comes with the compositor's first configure, which gives the size.
    unsizedSize_.reset();
  } else {
    // An X11 window manager maps the window at the size it was made and maximises it after
    // (weston's once it has been drawn): the size comes with an expose at another size. Until
    // then a size a maximised window never has, and that a manager that keeps it is content
    // with: three quarters of the screen, whole on it.
    const QRect screen = WorkArea(*this);
    resize(screen.width() * 3 / 4, screen.height() * 3 / 4);
    setWindowState(windowState() | Qt::WindowMaximized);
    unsizedSize_ = size();
  }
  windowHandle()->installEventFilter(this);
  // Meanwhile the event loop runs: no key, click or menu command reaches a game not yet shown.
  setEnabled(false);
  sizedTimer_ = new QTimer(this);
  sizedTimer_->setSingleShot(true);
  connect(sizedTimer_, &QTimer::timeout, this, [this] {
    if (QWindow* window = windowHandle()) window->removeEventFilter(this);
    sizedTimer_->deleteLater();
    sizedTimer_ = nullptr;
    setEnabled(true);
    if (shown_ || game_->Closed()) return;
    shown_ = true;
    game_->Show();
  });
  sizedTimer_->start(kCompositorSizeWaitMs);
}

bool TFormMain::eventFilter(QObject* watched, QEvent* e) {
  // After the toolkit has handled the expose (and the resize before it): the game is built
  // from the event loop, not from inside the window system's event.
  if (sizedTimer_ && watched == windowHandle() && e->type() == QEvent::Expose &&
      windowHandle()->isExposed() && (!unsizedSize_ || size() != *unsizedSize_))
    sizedTimer_->start(0);
  if (keyboardBackOnExpose_ && watched == windowHandle() && e->type() == QEvent::Expose &&
      windowHandle()->isExposed()) {
    keyboardBackOnExpose_ = false;
    keyboardBackTimer_->start();
    QTimer::singleShot(0, this, [this] {
      activateWindow();
      // Withdrawn, the window stopped being the application's active one, though the toolkit
      // kept it as its focus window; when the window system gives the keyboard back to that
      // same window, the toolkit sees no change and the window would stay inactive, the game
      // paused. A companion given the keyboard instead makes no focus window of this one.
      if (QGuiApplication::focusWindow() == windowHandle() && !isActiveWindow())
        QApplication::setActiveWindow(this);
    });
  }
  return QMainWindow::eventFilter(watched, e);
}

void TFormMain::FitToWorkArea() {
  if (SystemFitsWindows()) {
    // The compositor (or window manager) fits a maximised window to the area its shell leaves;
    // it tells no work area, so the first board is made for the screen and fitted when the
    // window is sized.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (!windowHandle() || !windowHandle()->isExposed())
      resize(WorkArea(*this).size().shrunkBy(WindowFrame(*this)));
    setWindowState((windowState() & ~Qt::WindowFullScreen) | Qt::WindowMaximized);
    return;
  }
  // The outer frame covers the work area. The window manager's frame is asked for before the
  // window is mapped, so that the first game is built for the board that will show.
  const QRect area = WorkArea(*this);
  // Placed and sized exactly, not maximised: a window manager frames a maximised window
  // differently (without borders), and it would not be the window that was measured.
  if (windowState() & Qt::WindowMaximized) setWindowState(windowState() & ~Qt::WindowMaximized);
  FitOuterFrame(*this, area);
}

bool TFormMain::event(QEvent* e) {
  if (e->type() == QEvent::Resize && std::exchange(stateAsked_, false))
    QTimer::singleShot(0, this, [this] { CompanionsAboveNewState(); });
  if (game_) {
    if (e->type() == QEvent::WindowActivate)
      game_->FocusGained();
    else if (e->type() == QEvent::WindowDeactivate)
      game_->FocusLost();
  }
  return QMainWindow::event(e);
}

void TFormMain::closeEvent(QCloseEvent* e) {
  if (!game_->CloseRequested()) {
    e->ignore();
    return;
  }
  keepTimer_->stop();
  if (restoreFrame_) {
    restoreFrame_ = false;
    RestoreFrame();
  }
  e->accept();
}

void TFormMain::RestoreFrame() {
  if (windowState() & Qt::WindowFullScreen) setWindowState(windowState() & ~Qt::WindowFullScreen);
  if (windowFlags() & Qt::FramelessWindowHint) setWindowFlags(kFramedFlags);
}

void TFormMain::CloseWindow() {
  close();
}

void TFormMain::EndNow() {
  ending_ = true;
  game_->Close();
  QCoreApplication::exit(0);
}

void TFormMain::SetFrame(FrameStyle frame) {
  if (closing_ || game_->Closed()) {
    // Back to the normal framed window as it goes; it is not shown again. A change of flags
    // makes the native window anew, hidden, and Qt's close() of a window without one neither
    // closes it nor ends the program: before the close, the frame waits for the close event.
    if (closing_)
      RestoreFrame();
    else
      restoreFrame_ = true;
    return;
  }
  reframing_ = true;
  const bool fullScreen = frame == FrameStyle::None;
  // The key or menu that changes the frame came to this window: it had the keyboard.
  const bool active = isActiveWindow();
  if (CompositorPlacesWindows()) {
    // The compositor draws no frame around a full-screen window, and a change of frame would
    // make the window anew, without its companions. Still maximised beneath: leaving full
    // screen, the compositor gives the maximised size back (both at once it may refuse).
    setWindowState(fullScreen ? windowState() | Qt::WindowFullScreen
                              : windowState() & ~Qt::WindowFullScreen);
    stateAsked_ = true;
  } else if (!fullScreen) {
    setWindowFlags(kFramedFlags);
    WaitUntilWithdrawn(*this);
    setWindowState(windowState() & ~(Qt::WindowFullScreen | Qt::WindowMaximized));
    // Placed while still unmapped, as at the first show.
    FitToWorkArea();
    show();
    ReattachCompanions(*this);
    if (active) TakeKeyboardBack();
  } else {
    // The fixed size of the framed window would keep it from covering the screen.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setWindowFlags(kFramelessFlags);
    WaitUntilWithdrawn(*this);
    showFullScreen();
    ReattachCompanions(*this);
    if (active) TakeKeyboardBack();
  }
  reframing_ = false;
}

void TFormMain::TakeKeyboardBack() {
  // Withdrawn for the new frame, the window lost the keyboard; the window manager may leave it
  // inactive when it comes back (metacity leaving full screen), or give the keyboard to a
  // companion as it is raised again above it (xfwm4 entering full screen), the game paused.
  // The activation is asked for once the window is mapped and exposed, after the toolkit has
  // handled the events of the change: asked for earlier, the companion's own taking of the
  // keyboard (the manager asks the program for it) comes after it. Should the manager get to
  // the companion later still, the keyboard is taken back from it once more, for a short while
  // only: afterwards a companion that takes it was chosen by the user.
  if (!windowHandle()) return;
  keyboardBackOnExpose_ = true;
  keyboardBackTimer_->stop();
  windowHandle()->installEventFilter(this);
}

void TFormMain::CompanionsAboveNewState() {
  // The compositor keeps a window's children above it while it is the active one; a child that
  // is active itself stays where it was, and a full-screen parent then covers it. Shown anew, a
  // child is put above its parent, whatever the parent's state.
  QWidget* active = QApplication::activeWindow();
  if (!active || active == this || !active->isVisible() || !active->windowHandle() ||
      active->windowHandle()->transientParent() != windowHandle())
    return;
  active->hide();
  active->show();
  active->activateWindow();
}

void TFormMain::BringToFront() {
  activateWindow();
  raise();
}

std::optional<ColorRef> TFormMain::ChooseColor(ColorRef current) {
  if (colorHook) return colorHook(current);
  const Pixel p = PixelFromColor(current);
  const QColor colour = QColorDialog::getColor(QColor::fromRgb(p & 0xFFFFFF), this);
  if (!colour.isValid()) return std::nullopt;
  return ColorRef(colour.red()) | ColorRef(colour.green()) << 8 | ColorRef(colour.blue()) << 16;
}

void TFormMain::ShowAbout() {
  TFormAbout about(this);
  about.openAddress = [this](const std::string& address) { OpenAddress(address); };
  about.exec();
}

void TFormMain::MediaPlayerNotify() {
  // A music started again meanwhile has not ended.
  if (game_ && !sound_->MusicPlaying()) game_->MusicEnded();
}

namespace {

// Over a message box shown while a game is built (the hourglass is on), the normal arrow.
class ArrowWhileBusy {
 public:
  explicit ArrowWhileBusy(bool busy) : busy_(busy) {
    if (busy_) QApplication::setOverrideCursor(Qt::ArrowCursor);
  }
  ~ArrowWhileBusy() {
    if (busy_) QApplication::restoreOverrideCursor();
  }
  ArrowWhileBusy(const ArrowWhileBusy&) = delete;
  ArrowWhileBusy& operator=(const ArrowWhileBusy&) = delete;

 private:
  bool busy_;
};

}  // namespace

MsgResult TFormMain::ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons) {
  const ArrowWhileBusy arrow(hourglass_);
  if (messageHook_) return messageHook_(text, icon, buttons);
  QMessageBox::Icon qIcon = QMessageBox::Critical;
  if (icon == MsgIcon::Question) qIcon = QMessageBox::Question;
  if (icon == MsgIcon::Information) qIcon = QMessageBox::Information;
  const QMessageBox::StandardButtons qButtons =
      buttons == MsgButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok;
  QMessageBox box(qIcon, UiText(str::kAppTitle), QString::fromStdString(text), qButtons, this);
  box.setWindowModality(Qt::ApplicationModal);
  const int answer = box.exec();
  if (buttons == MsgButtons::Ok) return MsgResult::Ok;
  return answer == QMessageBox::Yes ? MsgResult::Yes : MsgResult::No;
}

void TFormMain::SetHourglass(bool on) {
  // A switch, not a stack: the game turns it on and off as one state.
  if (on == hourglass_) return;
  hourglass_ = on;
  if (on)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void TFormMain::ConfineCursor(const Rect& r) {
  confiner_.Confine(
      *this, QRect(board_->mapToGlobal(QPoint(r.Left, r.Top)), QSize(r.Width(), r.Height())));
}

void TFormMain::ReleaseCursor() {
  confiner_.Release();
}

int32_t TFormMain::ClientWidth() {
  return board_->width();
}

int32_t TFormMain::ClientHeight() {
  return board_->height() + statusBar_->height();
}

double TFormMain::DevicePixelRatio() {
  return devicePixelRatioF();
}

int32_t TFormMain::StatusBarHeight() {
  return statusBar_->height();
}

void TFormMain::WindowUpdated(const Rect& device) {
  // Straight to the screen when it can go there, in the device pixels the game named (they are
  // the X window's): a drag step then costs one pass of the event loop, as any mouse move does,
  // instead of a second one for a paint event. A full repaint the game asked for still comes as
  // a paint event and shows these pixels too.
  if (board_->ShowsAtOnce()) return board_->ShowUpdated(device);
  // The widget counts logical pixels: those the rectangle touches. A deferred paint shows the
  // same pixels or newer ones; update() lets Qt merge the many small rectangles of a fast drag
  // into one paint per pass of the event loop instead of painting (and flushing) once per
  // rectangle.
  const Rect r = game_ ? LogicalRect(game_->Scale(), device) : device;
  board_->update(QRect(r.Left, r.Top, r.Width(), r.Height()));
}

void TFormMain::InvalidateWindow() {
  board_->update();
}

void TFormMain::SetStatusText(int panel, const std::string& text) {
  if (panel == kMessagePanel && !panels_[kMessagePanel]) {
    // Made with the first message, filling the rest of the bar.
    auto* label = new QLabel(statusBar_);
    label->setObjectName(QStringLiteral("Panel%1").arg(kMessagePanel));
    statusBar_->addWidget(label, 1);
    panels_[kMessagePanel] = label;
  }
  if (panel >= 0 && size_t(panel) < panels_.size() && panels_[size_t(panel)])
    panels_[size_t(panel)]->setText(QString::fromStdString(text));
}

void TFormMain::SetMenuChecked(MenuItem item, bool checked) {
  Action(item)->setChecked(checked);
}

void TFormMain::SetMenuEnabled(MenuItem item, bool enabled) {
  Action(item)->setEnabled(enabled);
}

void TFormMain::SetTimerEnabled(bool on) {
  // start() on a running timer would restart its interval; enabling twice changes nothing.
  if (!on)
    timer_->stop();
  else if (!timer_->isActive())
    timer_->start();
}

uint32_t TFormMain::TickCount() {
  return SystemTickCount();
}

void TFormMain::ScheduleKeep() {
  // Counted from the first change, so that steady play is kept every second.
  if (!keepTimer_->isActive()) keepTimer_->start();
}

void TFormMain::OpenAddress(const std::string& address) {
  QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

void TFormMain::ProcessMessages() {
  // Paints the progress window; input waits until the game is built.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace tessora
