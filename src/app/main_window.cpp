#include "app/main_window.h"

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
#include <QUrl>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <span>
#include <system_error>
#include <utility>

#include "app/screen_blit.h"
#include "game/commands.h"
#include "game/kept_game.h"
#include "game/new_game.h"
#include "game/read_package.h"
#include "platform/resources.h"
#include "platform/strings.h"
#include "platform/system.h"
#include "play/clock.h"
#include "play/drag.h"
#include "play/render.h"
#include "windows/about.h"
#include "windows/controls.h"
#include "windows/orgwnd.h"
#include "windows/window_frame.h"

namespace tessora {

namespace {

// The sound effects written into the temporary directory at start, by resource id.
constexpr std::pair<int, const char*> kSoundFiles[] = {
    {res::kPopWav, "pop.wav"},
    {res::kDropWav, "drop.wav"},
    {res::kPushWav, "push.wav"},
};

// The menu bar, top to bottom: a menu row opens a menu, the item and separator rows below it
// belong to it.
enum class RowKind { Menu, Item, Separator };

struct MenuRow {
  RowKind kind;
  const char* name;
  int caption;  // string id
  MenuItem item;
  int key;  // shortcut key, 0 for none
  bool checkable;
  bool checked;
};

constexpr MenuRow Menu(const char* name, int caption) {
  return {RowKind::Menu, name, caption, MenuItem::NewGameMenu, 0, false, false};
}
constexpr MenuRow Item(const char* name, int caption, MenuItem item, int key = 0,
                       bool checkable = false, bool checked = false) {
  return {RowKind::Item, name, caption, item, key, checkable, checked};
}
constexpr MenuRow Separator(const char* name) {
  return {RowKind::Separator, name, 0, MenuItem::NewGameMenu, 0, false, false};
}

// Items whose check mark mirrors a board flag are checkable; only the sound and music flags
// start true.
constexpr MenuRow kMenuRows[] = {
    Menu("Game1", str::kMenuGame),
    Item("NewGameMenu", str::kMenuNewGame, MenuItem::NewGameMenu, Qt::Key_F2),
    Separator("N3"),
    Item("ExitMenu", str::kMenuExit, MenuItem::ExitMenu),
    Menu("Pieces1", str::kMenuPieces),
    Item("RandomEdgeMenu", str::kMenuRandomEdge, MenuItem::RandomEdgeMenu, 0, true),
    Item("ArrangeGridMenu", str::kMenuArrangeGrid, MenuItem::ArrangeGridMenu, 0, true),
    Item("RandomMenu", str::kMenuRandom, MenuItem::RandomMenu, 0, true),
    Menu("Options1", str::kMenuOptions),
    Item("ShowThumbnailMenu", str::kMenuShowThumbnail, MenuItem::ShowThumbnailMenu, 0, true),
    Item("ShoworiginalMenu", str::kMenuShowGhost, MenuItem::ShoworiginalMenu, 0, true),
    Item("FullScreenMenu", str::kMenuFullScreen, MenuItem::FullScreenMenu, Qt::Key_F12),
    Separator("N6"),
    Item("SoundonMenu", str::kMenuSoundOn, MenuItem::SoundonMenu, 0, true, true),
    Item("MusiconMenu", str::kMenuMusicOn, MenuItem::MusiconMenu, 0, true, true),
    Separator("N7"),
    Item("SetBackgroundMenu", str::kMenuSetBackground, MenuItem::SetBackgroundMenu),
    Menu("Help1", str::kMenuHelp),
    Item("OrvaneHomePageMenu", str::kMenuMakerHomePage, MenuItem::OrvaneHomePageMenu),
    Item("TessoraHomePageMenu", str::kMenuProductHomePage, MenuItem::TessoraHomePageMenu),
    Separator("N9"),
    Item("AboutMenu", str::kMenuAbout, MenuItem::AboutMenu),
};

}  // namespace

static MouseButton ButtonOf(const QMouseEvent* e) {
  switch (e->button()) {
    case Qt::RightButton:
      return MouseButton::Right;
    case Qt::MiddleButton:
      return MouseButton::Middle;
    default:
      return MouseButton::Left;
  }
}

static KeyState KeysOf(const QMouseEvent* e) {
  const Qt::KeyboardModifiers m = e->modifiers();
  return KeyState{(m & Qt::ShiftModifier) != 0, (m & Qt::AltModifier) != 0,
                  (m & Qt::ControlModifier) != 0};
}

static QPoint Pos(const QMouseEvent* e) {
  return e->position().toPoint();
}

// The client area above the status bar. It shows only the window surface that the game
// writes, so what the user sees is exactly what the game drew.
class BoardView : public QWidget {
 public:
  explicit BoardView(TFormMain* owner) : QWidget(owner), owner_(owner) {
    setObjectName("Board");
    // Every pixel comes from the window surface: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (ScreenBlit::Supported()) {
      // Its own X window, painted straight from the window surface instead of through the
      // toolkit's backing store; only this widget, not the menu and status bars beside it.
      blit_ = std::make_unique<ScreenBlit>();
      // Without this, the menu and status bars beside it would become X windows too.
      QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
      setAttribute(Qt::WA_DontCreateNativeAncestors);
      setAttribute(Qt::WA_NativeWindow);
      setAttribute(Qt::WA_PaintOnScreen);
      setAttribute(Qt::WA_NoSystemBackground);
    }
  }

  // Whether regions the game drew can go to the screen at once, without a paint event.
  [[nodiscard]] bool ShowsAtOnce() const { return blit_ && isVisible() && internalWinId() != 0; }

  // Whether the board goes straight to the screen, made from the scene as it is sent; only a
  // painter needs the window surface kept.
  [[nodiscard]] bool PaintsStraight() const { return blit_ != nullptr; }

  // Shows region of what the board shows: on the screen directly, or through a painter from the
  // window surface.
  void Show(const Board& b, const QRegion& region) {
    if (blit_) {
      for (const QRect& r : region)
        ForEachShownPart(b, Rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, band_,
                         [&](const ShownPart& part) {
                           blit_->Put(
                               *this, *part.Pixels, QPoint(part.From.X, part.From.Y),
                               QRect(part.To.Left, part.To.Top, part.To.Width(), part.To.Height()));
                         });
      return blit_->Flush();
    }
    const Surface& window = b.Surfaces.Window;
    const QImage image(reinterpret_cast<const uchar*>(window.Data()), window.Width(),
                       window.Height(), qsizetype(window.Width()) * 4, QImage::Format_RGB32);
    QPainter painter(this);
    for (const QRect& r : region)
      painter.drawImage(r.topLeft(), image, r);
  }

  TFormMain* owner_;  // null once the main window is being destroyed

 protected:
  QPaintEngine* paintEngine() const override { return blit_ ? nullptr : QWidget::paintEngine(); }
  void paintEvent(QPaintEvent* e) override {
    if (owner_) owner_->PaintBoard(e->region());
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (owner_)
      owner_->Guarded(
          [&] { FormMouseDown(*owner_->b_, ButtonOf(e), KeysOf(e), Pos(e).x(), Pos(e).y()); });
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (owner_)
      owner_->Guarded([&] { FormMouseMove(*owner_->b_, KeysOf(e), Pos(e).x(), Pos(e).y()); });
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (owner_)
      owner_->Guarded(
          [&] { FormMouseUp(*owner_->b_, ButtonOf(e), KeysOf(e), Pos(e).x(), Pos(e).y()); });
  }
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    if (owner_) owner_->BoardResized();
  }

 private:
  std::unique_ptr<ScreenBlit> blit_;
  Surface band_;  // the rows composed for the screen at a time
};

// A fixed frame with caption: no maximise button; the first show fixes the size.
constexpr Qt::WindowFlags kFramedFlags = Qt::Window | Qt::CustomizeWindowHint |
                                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
// No frame at all. (Qt drops FramelessWindowHint from flags that ask for buttons.)
constexpr Qt::WindowFlags kFramelessFlags = Qt::Window | Qt::FramelessWindowHint;

TFormMain::TFormMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName("FormMain");
  setWindowTitle(UiText(str::kMainCaption));
  setWindowFlags(kFramedFlags);
  BuildMenu();
  BuildStatusBar();
  board_ = new BoardView(this);
  setCentralWidget(board_);
  packagePath_ = OwnExecutablePath();

  b_ = std::make_unique<BoardState>(*this);
  b_->Surfaces.KeepBackDC = false;
  b_->Surfaces.KeepWindow = !board_->PaintsStraight();
  sound_ = std::make_unique<SoundEngine>([this] { MediaPlayerNotify(); });

  timer_ = new QTimer(this);
  timer_->setObjectName("Timer");
  timer_->setInterval(250);
  connect(timer_, &QTimer::timeout, this, [this] { TimerTimer(*b_); });
  timer_->start();

  keepTimer_ = new QTimer(this);
  keepTimer_->setObjectName("KeepTimer");
  keepTimer_->setSingleShot(true);
  keepTimer_->setInterval(1000);
  connect(keepTimer_, &QTimer::timeout, this, [this] { KeepGame(*b_); });

  ConnectMenu();
}

void TFormMain::ConnectMenu() {
  const std::pair<MenuItem, void (TFormMain::*)()> handlers[] = {
      {MenuItem::NewGameMenu, &TFormMain::NewGameMenuClick},
      {MenuItem::ExitMenu, &TFormMain::ExitMenuClick},
      {MenuItem::RandomEdgeMenu, &TFormMain::RandomEdgeMenuClick},
      {MenuItem::ArrangeGridMenu, &TFormMain::ArrangeGridMenuClick},
      {MenuItem::RandomMenu, &TFormMain::RandomMenuClick},
      {MenuItem::ShowThumbnailMenu, &TFormMain::ShowThumbnailMenuClick},
      {MenuItem::ShoworiginalMenu, &TFormMain::ShoworiginalMenuClick},
      {MenuItem::FullScreenMenu, &TFormMain::FullScreenMenuClick},
      {MenuItem::SoundonMenu, &TFormMain::SoundonMenuClick},
      {MenuItem::MusiconMenu, &TFormMain::MusiconMenuClick},
      {MenuItem::SetBackgroundMenu, &TFormMain::SetBackgroundMenuClick},
      {MenuItem::OrvaneHomePageMenu, &TFormMain::OrvaneHomePageMenuClick},
      {MenuItem::TessoraHomePageMenu, &TFormMain::TessoraHomePageMenuClick},
      {MenuItem::AboutMenu, &TFormMain::AboutMenuClick},
  };
  for (const auto& [item, handler] : handlers)
    connect(Action(item), &QAction::triggered, this, [this, handler] {
      // Check marks follow the game's flags, set by the handlers, never by a click alone.
      Guarded([&] { (this->*handler)(); });
    });
}

TFormMain::~TFormMain() {
  board_->owner_ = nullptr;
  timer_->stop();
  keepTimer_->stop();
  confiner_.Release();
  if (hourglass_) QApplication::restoreOverrideCursor();
  sound_.reset();

  BoardState& b = *b_;
  b.Surfaces.BackDC.reset();
  b.Surfaces.SceneDC.reset();
  b.Surfaces.ScratchBitmap.reset();
  ReleaseImages(b);
  // The cursor was released above.
  b.Held.LetGo();
  b.ClearPieces();
  b.TempDir.clear();
  b.MusicFile.clear();
  b.PictureFile.clear();
  b_.reset();
}

void TFormMain::BuildMenu() {
  QMenu* menu = nullptr;
  for (const MenuRow& row : kMenuRows) {
    switch (row.kind) {
      case RowKind::Menu:
        menu = menuBar()->addMenu(UiText(row.caption));
        menu->setObjectName(row.name);
        break;
      case RowKind::Separator:
        menu->addSeparator()->setObjectName(row.name);
        break;
      case RowKind::Item: {
        QAction* action = menu->addAction(UiText(row.caption));
        action->setObjectName(row.name);
        if (row.key != 0) action->setShortcut(QKeySequence(row.key));
        action->setCheckable(row.checkable);
        action->setChecked(row.checked);
        actions_[size_t(row.item)] = action;
        break;
      }
    }
  }
}

void TFormMain::BuildStatusBar() {
  statusBar_ = new QStatusBar(this);
  statusBar_->setObjectName("StatusBar");
  statusBar_->setSizeGripEnabled(false);
  // 200 pixels each, wider where the language's longest text of the panel needs more.
  const QString widest[] = {UiText(str::kElapsed).replace("%s", "00:00:00"),
                            QString::fromStdString(Text(str::kPuzzleSize, {"99", "99", "9801"}))};
  for (size_t i = 0; i < 2; ++i) {
    auto* panel = new QLabel(statusBar_);
    panel->setObjectName(QStringLiteral("Panel%1").arg(i));
    const int margin = panel->contentsMargins().left() + panel->contentsMargins().right() + 8;
    panel->setFixedWidth(std::max(200, panel->fontMetrics().horizontalAdvance(widest[i]) + margin));
    statusBar_->addWidget(panel);
    panels_[i] = panel;
  }
  setStatusBar(statusBar_);
}

QWidget* TFormMain::BoardWidget() const {
  return board_;
}

void TFormMain::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    ShowMessage(e.what(), MsgIcon::Error, MsgButtons::Ok);
  }
}

void TFormMain::FormCreate() {
  Guarded([this] {
    BoardState& b = *b_;
    // Our own directory, so that another puzzle or another user can neither overwrite nor
    // delete our files, nor plant links at their names.
    if (std::optional<std::string> dir = MakePrivateTempDir()) {
      b.TempDir = *dir;
    } else {
      ShowMessage(Text(str::kNoTempDir), MsgIcon::Error, MsgButtons::Ok);
    }
    if (!b.TempDir.empty()) {
      for (const auto& [id, name] : kSoundFiles) {
        std::span<const uint8_t> bytes = FindResource(ResourceType::RcData, id);
        WriteFileBytes(JoinPath(b.TempDir, name), bytes.data(), bytes.size());
      }
    }
    b.Rng.Seed(SystemSeconds());
    b.Kept.Dir = KeptGamesDir();
  });
}

void TFormMain::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // Spontaneous shows come from the window system (a window restored from the task bar), not
  // from the program showing its window.
  if (!e->spontaneous() && !reframing_) Guarded([this] { FormShow(); });
}

void TFormMain::FormShow() {
  BoardState& b = *b_;
  b.Rng.Seed(SystemSeconds());
  if (!b.FirstShow) return;
  b.FirstShow = false;

  FitToWorkArea();
  b.BoardWidth = ClientWidth();
  b.BoardHeight = ClientHeight();
  b.Surfaces.ScratchBitmap = std::make_unique<Surface>(96, 96);
  // Without our directory there is nowhere to unpack the picture: the board stays empty.
  if (b.TempDir.empty()) return;
  if (!ReadPackage(b, packagePath_)) return;
  StartFirstGame(b);
  // A game, new or restored, ends by composing the board whichever way it went (built, or failed
  // after its message); composing it again would give the same pixels.
  InvalidateWindow();
}

void TFormMain::FitToWorkArea() {
  // The outer frame covers the work area. The window manager's frame is asked for before the
  // window is mapped, so that the first game is built for the board that will show.
  const QRect area = WorkArea(*this);
  // Placed and sized exactly, not maximised: a window manager frames a maximised window
  // differently (without borders), and it would not be the window that was measured.
  if (windowState() & Qt::WindowMaximized) setWindowState(windowState() & ~Qt::WindowMaximized);
  // Fixed: the work area is also the minimum, and the window can not be maximised or sized. The
  // frame of a window that can not be sized has no grip: fixed before the frame is asked for.
  setFixedSize(area.size());
  const QMargins frame = WindowFrame(*this);
  setFixedSize(area.size().shrunkBy(frame));
  SetOuterGeometry(*this, area, frame);
}

void TFormMain::BoardResized() {
  Guarded([this] { FormResize(*b_, isVisible()); });
}

void TFormMain::PaintBoard(const QRegion& region) {
  // The game's paint handler runs only when the game asked for a full repaint (or the window
  // does not fit the client area), so regions the game drew itself are shown as drawn.
  if (paintPending_ || b_->Surfaces.WindowBounds() != Rect{0, 0, ClientWidth(), ClientHeight()}) {
    paintPending_ = false;
    FormPaint(*b_);
  }
  board_->Show(*b_, region);
}

bool TFormMain::event(QEvent* e) {
  if (b_) {
    if (e->type() == QEvent::WindowActivate)
      ResumeClock(*b_);
    else if (e->type() == QEvent::WindowDeactivate)
      PauseClock(*b_);
  }
  return QMainWindow::event(e);
}

void TFormMain::closeEvent(QCloseEvent* e) {
  if (!FormCloseQuery()) {
    e->ignore();
    return;
  }
  FormClose();
  e->accept();
}

bool TFormMain::FormCloseQuery() {
  return ShowMessage(Text(str::kQuitQuestion), MsgIcon::Question, MsgButtons::YesNo) ==
         MsgResult::Yes;
}

void TFormMain::FormClose() {
  BoardState& b = *b_;
  // The unfinished game with the time played up to now.
  keepTimer_->stop();
  KeepGame(b);
  sound_->CloseMusic();
  // An empty TempDir would name files at the root: there is nothing of ours to delete then.
  if (!b.TempDir.empty())
    for (const auto& [id, name] : kSoundFiles)
      DeleteFileQuietly(JoinPath(b.TempDir, name));
  DeleteFileQuietly(b.MusicFile);
  DeleteFileQuietly(b.PictureFile);
  RemoveDirIfEmpty(b.TempDir);
  // Back to the normal framed window.
  if (windowState() & Qt::WindowFullScreen) setWindowState(windowState() & ~Qt::WindowFullScreen);
  if (windowFlags() & Qt::FramelessWindowHint) setWindowFlags(kFramedFlags);
  fullScreen_ = false;
}

void TFormMain::ExitMenuClick() {
  close();
}

void TFormMain::NewGameMenuClick() {
  tessora::NewGameMenuClick(*b_);
}
void TFormMain::RandomEdgeMenuClick() {
  tessora::RandomEdgeMenuClick(*b_);
}
void TFormMain::ArrangeGridMenuClick() {
  tessora::ArrangeGridMenuClick(*b_);
}
void TFormMain::RandomMenuClick() {
  tessora::RandomMenuClick(*b_);
}
void TFormMain::ShoworiginalMenuClick() {
  tessora::ShoworiginalMenuClick(*b_);
}
void TFormMain::SoundonMenuClick() {
  tessora::SoundonMenuClick(*b_);
}
void TFormMain::MusiconMenuClick() {
  tessora::MusiconMenuClick(*b_);
}
void TFormMain::OrvaneHomePageMenuClick() {
  tessora::OrvaneHomePageMenuClick(*b_);
}
void TFormMain::TessoraHomePageMenuClick() {
  tessora::TessoraHomePageMenuClick(*b_);
}

void TFormMain::ShowThumbnailMenuClick() {
  if (orgWindow_) {
    TOrgWindow* window = orgWindow_;
    CloseThumbnail();
    delete window;
    return;
  }
  orgWindow_ = new TOrgWindow(this);
  thumbnailView_ = orgWindow_;
  orgWindow_->onClosed = [this] {
    // Its own close is still running: the window goes once that has finished.
    TOrgWindow* window = orgWindow_;
    CloseThumbnail();
    if (window) window->deleteLater();
  };
  orgWindow_->SetPicture(b_->Picture.get());
  orgWindow_->show();
  activateWindow();
  raise();
  SetMenuChecked(MenuItem::ShowThumbnailMenu, true);
}

void TFormMain::CloseThumbnail() {
  orgWindow_ = nullptr;
  thumbnailView_ = nullptr;
  SetMenuChecked(MenuItem::ShowThumbnailMenu, false);
}

void TFormMain::FullScreenMenuClick() {
  SetHourglass(true);
  reframing_ = true;
  if (fullScreen_) {
    fullScreen_ = false;
    setWindowFlags(kFramedFlags);
    WaitUntilWithdrawn(*this);
    setWindowState(windowState() & ~(Qt::WindowFullScreen | Qt::WindowMaximized));
    // Placed while still unmapped, as at the first show.
    FitToWorkArea();
    show();
  } else {
    fullScreen_ = true;
    // The fixed size of the framed window would keep it from covering the screen.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setWindowFlags(kFramelessFlags);
    WaitUntilWithdrawn(*this);
    showFullScreen();
  }
  reframing_ = false;
  SetHourglass(false);
}

void TFormMain::SetBackgroundMenuClick() {
  std::optional<ColorRef> chosen;
  if (colorHook) {
    chosen = colorHook(b_->Options.BackColor);
  } else {
    const Pixel p = PixelFromColor(b_->Options.BackColor);
    const QColor colour = QColorDialog::getColor(QColor::fromRgb(p & 0xFFFFFF), this);
    if (colour.isValid())
      chosen =
          ColorRef(colour.red()) | ColorRef(colour.green()) << 8 | ColorRef(colour.blue()) << 16;
  }
  if (chosen) SetBackColor(*b_, *chosen);
}

void TFormMain::AboutMenuClick() {
  TFormAbout about(this);
  about.openAddress = [this](const std::string& address) { OpenAddress(address); };
  about.exec();
}

void TFormMain::MediaPlayerNotify() {
  if (b_->Options.MusicOn && !sound_->MusicPlaying()) PlayMusic();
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

int32_t TFormMain::StatusBarHeight() {
  return statusBar_->height();
}

void TFormMain::WindowUpdated(const Rect& r) {
  const QRect rect(r.Left, r.Top, r.Width(), r.Height());
  // Straight to the screen when it can go there: a drag step then costs one pass of the event
  // loop, as any mouse move does, instead of a second one for a paint event. A full repaint
  // the game asked for still comes as a paint event and shows these pixels too.
  if (board_->ShowsAtOnce()) return board_->Show(*b_, QRegion(rect));
  // The window keeps what the game drew, so a deferred paint shows the same pixels;
  // update() lets Qt merge the many small rectangles of a fast drag into one paint per pass
  // of the event loop instead of painting (and flushing) once per rectangle.
  board_->update(rect);
}

void TFormMain::InvalidateWindow() {
  paintPending_ = true;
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

void TFormMain::PlaySoundFile(const std::string& path) {
  std::error_code error;
  if (std::filesystem::is_regular_file(path, error)) sound_->PlayFile(path);
}

void TFormMain::PlaySolvedSound() {
  sound_->PlaySolved();
}

void TFormMain::PlayMusic() {
  if (b_->Options.MusicOn && !b_->MusicFile.empty()) sound_->PlayMusic(b_->MusicFile);
}

void TFormMain::StopMusic() {
  sound_->StopMusic();
}

void TFormMain::OpenAddress(const std::string& address) {
  QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

ProgressView& TFormMain::Progress() {
  return progressView_ ? *progressView_ : noProgress_;
}

void TFormMain::ProcessMessages() {
  // Paints the progress window; input waits until the game is built.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace tessora
