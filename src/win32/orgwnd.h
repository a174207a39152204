// The thumbnail: a small tool window showing the whole puzzle picture, stretched to its client
// area. It exists only while the user wants it; the owner creates and destroys it.
#pragma once

#include "win32/windows_api.h"

#include <functional>

#include "platform/companion_views.h"
#include "platform/geometry.h"

namespace tessora::win32 {

class TOrgWindow : public ThumbnailView {
 public:
  // Created hidden, owned by owner; onClosed runs when the user closes the window (its close box,
  // Alt+F4). The window is still in its closing then: the owner may destroy this object from
  // onClosed, and nothing of it is touched after that.
  TOrgWindow(HINSTANCE instance, HWND owner, std::function<void()> onClosed);
  ~TOrgWindow() override;
  TOrgWindow(const TOrgWindow&) = delete;
  TOrgWindow& operator=(const TOrgWindow&) = delete;

  // The picture to show, or null (painted white). Not owned: the owner hands over null before
  // it releases the picture. A picture also sets the client size to its logical size (its
  // pixels / pixelRatio) and moves the window back to the bottom-right corner of the work area:
  // a picture drawn for the density of the window's screen is shown pixel for pixel.
  void SetPicture(const Image24* picture, double pixelRatio) override;
  [[nodiscard]] const Image24* ShownPicture() const { return shownPicture_; }
  // Shows the window in the bottom-right corner of the work area, without taking the focus.
  void FormShow();

  [[nodiscard]] HWND Handle() const { return hwnd_; }

  // The outer size as designed, used until a picture sets the size.
  static constexpr int32_t kDesignedWidth = 172;
  static constexpr int32_t kDesignedHeight = 151;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM w, LPARAM l);
  LRESULT Handle(UINT message, WPARAM w, LPARAM l);
  // Moves the window, its size kept, to the bottom-right corner of the work area.
  void PlaceInCorner();
  // Sizes the window for its picture (or as designed without one) on a screen of dpi_.
  void FitSize();
  void FormPaint();

  HWND hwnd_ = nullptr;
  std::function<void()> onClosed_;
  const Image24* shownPicture_ = nullptr;
  double pixelRatio_ = 1;
  uint32_t dpi_ = 96;
};

}  // namespace tessora::win32
