// PLACEHOLDER until the companion windows land
// The progress and thumbnail windows of the Windows front end, as far as the main window needs
// them: no progress window is shown (the game starts as soon as the pieces are cut, as if its
// button had been pressed at once) and the thumbnail shows nothing.
#pragma once

#include "win32/windows_api.h"

#include <functional>
#include <optional>
#include <utility>

#include "platform/companion_views.h"

namespace tessora {

class CompanionWindows : public CompanionViews {
 public:
  CompanionWindows(HINSTANCE instance, HWND mainWindow, std::function<void()> progressClosed,
                   std::function<void()> thumbnailClosed);
  ~CompanionWindows() override;

  // Handles msg when it belongs to a companion window's keyboard interface.
  bool PreTranslate(MSG& msg);

  ProgressView& Progress() override { return progress_; }
  ThumbnailView* Thumbnail() override;
  ThumbnailView& OpenThumbnail(const Image24* picture) override;
  void CloseThumbnail() override;

 private:
  class NoThumbnail : public ThumbnailView {
   public:
    void SetPicture(const Image24*) override {}
  };
  class StartAtOnce : public NoProgressView {
   public:
    explicit StartAtOnce(std::function<void()> closed) : closed_(std::move(closed)) {}
    ~StartAtOnce() override;
    void EnableButton(bool enabled) override;

   private:
    static void CALLBACK Fire(HWND, UINT, UINT_PTR id, DWORD);
    // The one view waiting for its timer.
    static inline StartAtOnce* waiting_ = nullptr;
    std::function<void()> closed_;
    UINT_PTR timer_ = 0;
  };
  StartAtOnce progress_;
  std::optional<NoThumbnail> thumbnail_;
};

}  // namespace tessora
