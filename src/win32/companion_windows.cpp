// PLACEHOLDER until the companion windows land
#include "win32/companion_windows.h"

#include <utility>

namespace tessora {

CompanionWindows::StartAtOnce::~StartAtOnce() {
  if (timer_) KillTimer(nullptr, timer_);
  if (waiting_ == this) waiting_ = nullptr;
}

void CompanionWindows::StartAtOnce::EnableButton(bool enabled) {
  if (!enabled || timer_) return;
  // From the message loop, once the game has finished building.
  timer_ = SetTimer(nullptr, 0, 0, &StartAtOnce::Fire);
  if (timer_) waiting_ = this;
}

void CALLBACK CompanionWindows::StartAtOnce::Fire(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  StartAtOnce* self = std::exchange(waiting_, nullptr);
  if (!self || self->timer_ != id) return;
  self->timer_ = 0;
  if (self->closed_) self->closed_();
}

CompanionWindows::CompanionWindows(HINSTANCE, HWND, std::function<void()> progressClosed,
                                   std::function<void()>)
    : progress_(std::move(progressClosed)) {}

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
