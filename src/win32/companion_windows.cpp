// PLACEHOLDER until the companion windows land
#include "win32/companion_windows.h"

namespace tessora {

CompanionWindows::CompanionWindows(HINSTANCE, HWND, std::function<void()>, std::function<void()>) {}

CompanionWindows::~CompanionWindows() = default;

bool CompanionWindows::PreTranslate(MSG&) {
  return false;
}

ThumbnailView* CompanionWindows::Thumbnail() {
  return thumbnail_ ? &*thumbnail_ : nullptr;
}

ThumbnailView& CompanionWindows::OpenThumbnail(const Image24*) {
  return thumbnail_.emplace();
}

void CompanionWindows::CloseThumbnail() {
  thumbnail_.reset();
}

}  // namespace tessora
