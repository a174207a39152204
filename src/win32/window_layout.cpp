#include "win32/window_layout.h"

#include "win32/windows_api.h"

namespace tessora {

uint32_t WindowStyleOf(FrameStyle frame) {
  if (frame == FrameStyle::None) return WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
}

Rect WindowPlaceOf(FrameStyle frame, const Rect& workArea, const Rect& monitor) {
  return frame == FrameStyle::None ? monitor : workArea;
}

Rect OuterRectShowing(const Rect& target, const Rect& window, const Rect& visible) {
  // Only a visible frame a few pixels inside the window counts; anything else (a rectangle
  // measured in other units, say) is no invisible border.
  constexpr int32_t kMostInvisible = 32;
  const int32_t left = visible.Left - window.Left, top = visible.Top - window.Top;
  const int32_t right = window.Right - visible.Right, bottom = window.Bottom - visible.Bottom;
  for (int32_t inset : {left, top, right, bottom})
    if (inset < 0 || inset > kMostInvisible) return target;
  if (visible.IsEmpty()) return target;
  return Rect{target.Left - left, target.Top - top, target.Right + right, target.Bottom + bottom};
}

std::array<int, 3> StatusPartEdges(int timeWidth, int sizeWidth) {
  return {timeWidth, timeWidth + sizeWidth, -1};
}

}  // namespace tessora
