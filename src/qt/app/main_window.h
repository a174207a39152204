// The main window: the Qt face of the game (game/puzzle_game.h). It builds the menu bar from the
// game's command table, shows the board the game draws, and turns Qt's events into the game's
// calls; the game runs every step.
#pragma once

#include <QMainWindow>
#include <QSize>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/menu_table.h"
#include "game/puzzle_game.h"
#include "platform/companion_views.h"
#include "platform/platform.h"
#include "qt/app/cursor_confine.h"
#include "qt/app/sound_events.h"
#include "qt/media/sound_engine.h"

class QAction;
class QLabel;
class QStatusBar;
class QTimer;

namespace tessora {

class BoardView;
class TOrgWindow;
class TFormMain;

// The companion windows as the main window keeps them: the progress window made in main() and
// the thumbnail window made on demand.
class CompanionWindows : public CompanionViews {
 public:
  explicit CompanionWindows(TFormMain& owner) : owner_(owner) {}
  ProgressView& Progress() override { return progress_ ? *progress_ : noProgress_; }
  ThumbnailView* Thumbnail() override;
  ThumbnailView& OpenThumbnail(const Image24* picture, double pixelRatio) override;
  void CloseThumbnail() override;

  void AttachProgress(ProgressView* progress) { progress_ = progress; }
  [[nodiscard]] TOrgWindow* OrgWindow() const { return orgWindow_; }

 private:
  TFormMain& owner_;
  ProgressView* progress_ = nullptr;
  NoProgressView noProgress_;
  TOrgWindow* orgWindow_ = nullptr;
};

class TFormMain : public QMainWindow, public GameWindow {
  Q_OBJECT

 public:
  explicit TFormMain(QWidget* parent = nullptr);
  ~TFormMain() override;

  // Runs once, right after construction.
  void FormCreate() { game_->Create(); }

  PuzzleGame& Game() { return *game_; }
  BoardState& Board() { return game_->State(); }
  SoundEngine& Sound() { return *sound_; }
  [[nodiscard]] QAction* Action(MenuItem item) const { return actions_[size_t(item)]; }
  [[nodiscard]] QWidget* BoardWidget() const;

  // The file carrying the puzzle package (the running program itself, unless a test says
  // otherwise).
  void SetPackagePath(std::string path) { game_->SetPackagePath(std::move(path)); }
  // Message boxes answered by answer instead of shown (tests); an empty function shows them.
  using MessageAnswer = std::function<MsgResult(const std::string&, MsgIcon, MsgButtons)>;
  void AnswerMessagesWith(MessageAnswer answer) { messageHook_ = std::move(answer); }
  // The progress window the game drives while it exists (not owned); null: none.
  void AttachProgress(ProgressView* progress) { views_.AttachProgress(progress); }

  // The music reached its end.
  void MediaPlayerNotify();

  // GameWindow.
  MsgResult ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons) override;
  void SetHourglass(bool on) override;
  void ConfineCursor(const Rect& r) override;
  void ReleaseCursor() override;
  int32_t ClientWidth() override;
  int32_t ClientHeight() override;
  double DevicePixelRatio() override;
  int32_t StatusBarHeight() override;
  void WindowUpdated(const Rect& r) override;
  void InvalidateWindow() override;
  void SetStatusText(int panel, const std::string& text) override;
  void SetMenuChecked(MenuItem item, bool checked) override;
  void SetMenuEnabled(MenuItem item, bool enabled) override;
  void SetTimerEnabled(bool on) override;
  uint32_t TickCount() override;
  void ScheduleKeep() override;
  void OpenAddress(const std::string& address) override;
  void ProcessMessages() override;
  void FitToWorkArea() override;
  void SetFrame(FrameStyle frame) override;
  void CloseWindow() override;
  // Ends the program without the quit question, as when the session ends: the game is kept and
  // its files removed, then every event loop ends (a message box's too). Before the main event
  // loop runs (the first game is built as the window is shown), Ending() tells not to enter it.
  void EndNow();
  [[nodiscard]] bool Ending() const { return ending_; }
  void BringToFront() override;
  std::optional<ColorRef> ChooseColor(ColorRef current) override;
  void ShowAbout() override;

  // The thumbnail window while it exists, else null.
  [[nodiscard]] TOrgWindow* OrgWindow() const { return views_.OrgWindow(); }
  // Whether the board covers the whole screen without a frame.
  [[nodiscard]] bool FullScreen() const { return game_->FullScreen(); }
  // When set, answers the colour chooser instead of showing it (nothing: cancelled).
  std::function<std::optional<ColorRef>(ColorRef)> colorHook;

 protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  friend class BoardView;

  void BuildMenu();
  // Back to the framed window that is not full screen.
  void RestoreFrame();
  void BuildStatusBar();
  // The game's first show, once the compositor has given the window its size (Wayland): the
  // window is mapped, and its size told, only after the toolkit's show has returned.
  void ShowWhenSized();
  bool eventFilter(QObject* watched, QEvent* e) override;
  // The compositor has given the window its new state (Wayland): the active companion window is
  // shown anew above it.
  void CompanionsAboveNewState();
  // After a change of frame: the keyboard back to this window, which had it before.
  void TakeKeyboardBack();

  std::unique_ptr<SoundEngine> sound_;
  std::unique_ptr<SoundEvents> soundEvents_;
  CompanionWindows views_{*this};
  std::unique_ptr<PuzzleGame> game_;
  std::array<QAction*, kMenuItemCount> actions_{};
  // The time and size panels, and the message panel once there is a message.
  std::array<QLabel*, 3> panels_{};
  QStatusBar* statusBar_ = nullptr;
  QTimer* timer_ = nullptr;
  // Keeps the game a second after it changed.
  QTimer* keepTimer_ = nullptr;
  BoardView* board_ = nullptr;
  CursorConfiner confiner_;
  bool hourglass_ = false;
  // A change of frame hides and shows the window again; that is not a show of the window.
  bool reframing_ = false;
  // The keyboard goes back to this window at its next exposure (TakeKeyboardBack), and from a
  // companion that takes it while the timer runs.
  bool keyboardBackOnExpose_ = false;
  QTimer* keyboardBackTimer_ = nullptr;
  // The window is going: the frame goes back without showing the window again.
  bool closing_ = false;
  bool ending_ = false;
  // The game closed while the window was full screen; the frame goes back as the window closes.
  bool restoreFrame_ = false;
  // The game has been told of the window's first show.
  bool shown_ = false;
  // Set while the game's first show waits for the window system to size the window.
  QTimer* sizedTimer_ = nullptr;
  // The size the window is mapped with while an X11 window manager is to size it.
  std::optional<QSize> unsizedSize_;
  // Full screen was entered or left (Wayland): the next resize is the compositor's answer.
  bool stateAsked_ = false;
  MessageAnswer messageHook_;
};

}  // namespace tessora
