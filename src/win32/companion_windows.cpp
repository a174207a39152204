/*
 * Owns the main window's two companion windows. The progress window is created in the constructor
 * and lives as long as this object. The thumbnail window is made anew by each OpenThumbnail and
 * destroyed by resetting its pointer. Both are given the main window as owner.
 */
#include "win32/companion_windows.h"

#include "win32/orgwnd.h"
#include "win32/progress.h"

namespace tessora {

CompanionWindows::CompanionWindows(HINSTANCE instance, HWND mainWindow,
                                   std::function<void()> progressClosed,
                                   std::function<void()> thumbnailClosed)
    : instance_(instance), mainWindow_(mainWindow), thumbnailClosed_(std::move(thumbnailClosed)) {
  // The progress and standard control classes are registered here, before progress_ is created, so
  // the progress window's controls can be made.
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES;
  InitCommonControlsEx(&controls);
  progress_ =
      std::make_unique<win32::TFormProgress>(instance, mainWindow, std::move(progressClosed));
}

CompanionWindows::~CompanionWindows() = default;

bool CompanionWindows::PreTranslate(MSG& msg) {
  return progress_->PreTranslate(msg);
}

ProgressView& CompanionWindows::Progress() {
  return *progress_;
}

ThumbnailView* CompanionWindows::Thumbnail() {
  return thumbnail_.get();
}

ThumbnailView& CompanionWindows::OpenThumbnail(const Image24* picture, double pixelRatio) {
  // The old thumbnail window is destroyed before the new one is made, so at most one exists at a
  // time.
  thumbnail_.reset();
  thumbnail_ = std::make_unique<win32::TOrgWindow>(instance_, mainWindow_, [this] {
    // In the window's own closing: it goes, then the owner hears of it.
    thumbnail_.reset();
    if (thumbnailClosed_) thumbnailClosed_();
  });
  thumbnail_->SetPicture(picture, pixelRatio);
  thumbnail_->FormShow();
  return *thumbnail_;
}

void CompanionWindows::CloseThumbnail() {
  thumbnail_.reset();
}

HWND CompanionWindows::ProgressWindow() const {
  return progress_->Handle();
}

HWND CompanionWindows::ProgressButton() const {
  return progress_->Button();
}

Rect CompanionWindows::ProgressGamePicturePlace() const {
  return progress_->GamePicturePlace();
}

HWND CompanionWindows::ThumbnailWindow() const {
  // Null while no thumbnail window is open, including after the user has closed it.
  return thumbnail_ ? thumbnail_->Handle() : nullptr;
}

}  // namespace tessora
