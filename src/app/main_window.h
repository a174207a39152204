// The main window: owns the game's board state, shows the board, and is the game's user
// interface (menus, status bar, timer, message boxes, sound).
#pragma once

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/cursor_confine.h"
#include "game/board_state.h"
#include "media/sound_engine.h"
#include "platform/companion_views.h"
#include "platform/platform.h"

class QAction;
class QLabel;
class QStatusBar;
class QTimer;

namespace tessora {

class BoardView;
class TOrgWindow;

inline constexpr int kMenuItemCount = int(MenuItem::AboutMenu) + 1;

class TFormMain : public QMainWindow, public Platform {
  Q_OBJECT

 public:
  explicit TFormMain(QWidget* parent = nullptr);
  ~TFormMain() override;

  // Runs once, right after construction: the private temporary directory, the sound files,
  // the first seed.
  void FormCreate();

  BoardState& Board() { return *b_; }
  SoundEngine& Sound() { return *sound_; }
  [[nodiscard]] QAction* Action(MenuItem item) const { return actions_[size_t(item)]; }
  [[nodiscard]] QWidget* BoardWidget() const;

  // The file carrying the puzzle package (the running program itself, unless a test says
  // otherwise).
  void SetPackagePath(std::string path) { packagePath_ = std::move(path); }
  // Message boxes answered by answer instead of shown (tests); an empty function shows them.
  using MessageAnswer = std::function<MsgResult(const std::string&, MsgIcon, MsgButtons)>;
  void AnswerMessagesWith(MessageAnswer answer) { messageHook_ = std::move(answer); }
  // The progress window the game drives while it exists (not owned); null: none.
  void AttachProgress(ProgressView* progress) { progressView_ = progress; }

  // The music reached its end: play it again while music is wanted.
  void MediaPlayerNotify();

  // Platform.
  MsgResult ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons) override;
  void SetHourglass(bool on) override;
  void ConfineCursor(const Rect& r) override;
  void ReleaseCursor() override;
  int32_t ClientWidth() override;
  int32_t ClientHeight() override;
  int32_t StatusBarHeight() override;
  void WindowUpdated(const Rect& r) override;
  void InvalidateWindow() override;
  void SetStatusText(int panel, const std::string& text) override;
  void SetMenuChecked(MenuItem item, bool checked) override;
  void SetMenuEnabled(MenuItem item, bool enabled) override;
  void SetTimerEnabled(bool on) override;
  uint32_t TickCount() override;
  void ScheduleKeep() override;
  void PlaySoundFile(const std::string& path) override;
  void PlaySolvedSound() override;
  void PlayMusic() override;
  void StopMusic() override;
  void OpenAddress(const std::string& address) override;
  ProgressView& Progress() override;
  void ProcessMessages() override;
  ThumbnailView* Thumbnail() override { return thumbnailView_; }

 public slots:
  void NewGameMenuClick();
  void ExitMenuClick();
  void RandomEdgeMenuClick();
  void ArrangeGridMenuClick();
  void RandomMenuClick();
  void ShowThumbnailMenuClick();
  void ShoworiginalMenuClick();
  void FullScreenMenuClick();
  void SoundonMenuClick();
  void MusiconMenuClick();
  void SetBackgroundMenuClick();
  void OrvaneHomePageMenuClick();
  void TessoraHomePageMenuClick();
  void AboutMenuClick();

 public:
  // The thumbnail window while it exists, else null.
  [[nodiscard]] TOrgWindow* OrgWindow() const { return orgWindow_; }
  // Whether the board covers the whole screen without a frame.
  [[nodiscard]] bool FullScreen() const { return fullScreen_; }
  // When set, answers the colour chooser instead of showing it (nothing: cancelled).
  std::function<std::optional<ColorRef>(ColorRef)> colorHook;

 protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  friend class BoardView;

  void BuildMenu();
  void BuildStatusBar();
  void FormShow();
  [[nodiscard]] bool FormCloseQuery();
  void FormClose();
  void FitToWorkArea();
  void BoardResized();
  void ConnectMenu();
  void CloseThumbnail();
  void PaintBoard(const QRegion& region);
  // Runs a handler; an exception escaping it is shown and the program goes on.
  void Guarded(const std::function<void()>& handler);

  std::unique_ptr<BoardState> b_;
  std::unique_ptr<SoundEngine> sound_;
  std::array<QAction*, kMenuItemCount> actions_{};
  // The time and size panels, and the message panel once there is a message.
  std::array<QLabel*, 3> panels_{};
  QStatusBar* statusBar_ = nullptr;
  QTimer* timer_ = nullptr;
  // Keeps the game a second after it changed.
  QTimer* keepTimer_ = nullptr;
  BoardView* board_ = nullptr;
  CursorConfiner confiner_;
  // The game's paint handler must run before the board is painted next.
  bool paintPending_ = true;
  bool hourglass_ = false;
  bool fullScreen_ = false;
  // A change of frame hides and shows the window again; that is not a show of the window.
  bool reframing_ = false;
  TOrgWindow* orgWindow_ = nullptr;
  std::string packagePath_;
  MessageAnswer messageHook_;
  // The companion windows the game drives, when they exist; not owned.
  ProgressView* progressView_ = nullptr;
  NoProgressView noProgress_;
  ThumbnailView* thumbnailView_ = nullptr;
};

}  // namespace tessora
