// The companion windows of the main window: the progress window, which lives for the whole run,
// and the thumbnail window while the user wants it.
#pragma once

#include "win32/windows_api.h"

#include <functional>
#include <memory>

#include "platform/companion_views.h"
#include "platform/geometry.h"

namespace tessora {

namespace win32 {
class TFormProgress;
class TOrgWindow;
}  // namespace win32

class CompanionWindows : public CompanionViews {
 public:
  // mainWindow owns the windows (they stay above it). progressClosed runs each time the progress
  // window closes (the game clock starts); thumbnailClosed when the user closes the thumbnail
  // window itself (it is destroyed by then: Thumbnail() is null).
  CompanionWindows(HINSTANCE instance, HWND mainWindow, std::function<void()> progressClosed,
                   std::function<void()> thumbnailClosed);
  ~CompanionWindows() override;
  CompanionWindows(const CompanionWindows&) = delete;
  CompanionWindows& operator=(const CompanionWindows&) = delete;

  // Called for every message of the main loop before the accelerators and DispatchMessage: the
  // keyboard of the progress window (Return and Escape close it once the game can start). True
  // when msg is handled and must go no further.
  bool PreTranslate(MSG& msg);

  // CompanionViews.
  ProgressView& Progress() override;
  ThumbnailView* Thumbnail() override;
  ThumbnailView& OpenThumbnail(const Image24* picture, double pixelRatio) override;
  void CloseThumbnail() override;

  // The windows themselves, for tests.
  [[nodiscard]] HWND ProgressWindow() const;
  [[nodiscard]] HWND ProgressButton() const;
  [[nodiscard]] Rect ProgressGamePicturePlace() const;
  [[nodiscard]] HWND ThumbnailWindow() const;

 private:
  HINSTANCE instance_;
  HWND mainWindow_;
  std::function<void()> thumbnailClosed_;
  std::unique_ptr<win32::TFormProgress> progress_;
  std::unique_ptr<win32::TOrgWindow> thumbnail_;
};

}  // namespace tessora
