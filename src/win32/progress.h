// The window that stands in front of the board while a puzzle is cut, and from which the user
// starts the game. It lives for the whole run: closing it only hides it.
#pragma once

#include "win32/windows_api.h"

#include <functional>
#include <memory>

#include "platform/companion_views.h"
#include "win32/controls.h"

namespace tessora::win32 {

class TFormProgress : public ProgressView {
 public:
  // Created hidden, owned by owner (kept above it).
  TFormProgress(HINSTANCE instance, HWND owner, std::function<void()> onClose);
  ~TFormProgress() override;
  TFormProgress(const TFormProgress&) = delete;
  TFormProgress& operator=(const TFormProgress&) = delete;

  // ProgressView. Show() is not modal: the main window stays usable. The window is centred on
  // the screen at its first showing; later showings keep its place.
  void Show() override;
  [[nodiscard]] bool Visible() const override;
  void SetMax(int32_t max) override;
  void SetPosition(int32_t position) override;
  [[nodiscard]] int32_t Position() const override { return count_.Position(); }
  [[nodiscard]] int32_t Max() const override { return count_.Max(); }
  void EnableButton(bool enabled) override;

  // The keyboard of the window: Return and Escape close it once the game can start (the button
  // is enabled). True when msg was for the window and is handled.
  bool PreTranslate(const MSG& msg);

  [[nodiscard]] HWND Handle() const { return hwnd_; }
  [[nodiscard]] HWND Button() const { return buttonClose_; }
  // Where the picture of the game in play is shown, in client coordinates.
  [[nodiscard]] Rect GamePicturePlace() const { return image2Rect_; }

  // The client size as designed, in logical pixels (the window has no frame); on a denser screen
  // the window, its parts and its fonts are scaled with the screen.
  static constexpr int32_t kWidth = 323;
  static constexpr int32_t kHeight = 469;
  // The dots per inch the window is laid out for.
  [[nodiscard]] uint32_t Dpi() const { return dpi_; }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM w, LPARAM l);
  LRESULT Handle(UINT message, WPARAM w, LPARAM l);
  // Lays the window out for a screen of dpi dots per inch: its size, its controls, its fonts
  // and its lines of text.
  void FitToDpi(uint32_t dpi);
  void LayOut();
  // A designed length in the pixels of the screen the window is on.
  [[nodiscard]] int32_t Scaled(int32_t logical) const;
  void FormPaint();
  // Hides the window; when it was shown, the owner starts the clock.
  void FormClose();
  void UpdateBar();
  // 1 or 2 for the picture at p, 0 elsewhere.
  [[nodiscard]] int PictureAt(Point p) const;
  void Image1Click();
  void Image2Click();

  HWND hwnd_ = nullptr;
  uint32_t dpi_ = 0;
  HWND progressBar_ = nullptr;
  HWND buttonClose_ = nullptr;
  std::function<void()> onClose_;
  FontHandle buttonFont_;
  std::unique_ptr<TextLines> labels_;
  PictureResource image1_, image2_;
  Rect panel2_, panel3_, panel4_, image1Rect_, image2Rect_;
  ProgressCount count_;
  bool placed_ = false;
  int pressedPicture_ = 0;
};

}  // namespace tessora::win32
