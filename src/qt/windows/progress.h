// The window that stands in front of the board while a puzzle is cut, and from which the user
// starts the game. It lives for the whole run: closing it only hides it.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

#include "platform/companion_views.h"

class QProgressBar;
class QPushButton;

namespace tessora {

class PictureBox;

class TFormProgress : public QWidget, public ProgressView {
  Q_OBJECT

 public:
  explicit TFormProgress(QWidget* parent = nullptr);

  // Runs each time the window closes, however it is closed: the owner starts the game clock.
  std::function<void()> onClose;
  // Opens an address in the user's browser; a click on either picture opens the maker's home
  // page through it.
  std::function<void(const std::string&)> openAddress;

  // ProgressView. Show() is not modal: the main window stays usable.
  void Show() override;
  [[nodiscard]] bool Visible() const override;
  void SetMax(int32_t max) override;
  void SetPosition(int32_t position) override;
  [[nodiscard]] int32_t Position() const override { return count_.Position(); }
  [[nodiscard]] int32_t Max() const override { return count_.Max(); }
  void EnableButton(bool enabled) override;

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void FormClose();
  void Image1Click();
  void Image2Click();
  void UpdateBar();

  PictureBox* image1_ = nullptr;
  PictureBox* image2_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  QPushButton* buttonClose_ = nullptr;
  ProgressCount count_;
  bool placed_ = false;
  // Shown as soon as the main window is on the screen (Wayland).
  bool pendingShow_ = false;
};

}  // namespace tessora
