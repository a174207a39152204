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

std::array<int, 3> StatusPartEdges(int timeWidth, int sizeWidth) {
  return {timeWidth, timeWidth + sizeWidth, -1};
}

}  // namespace tessora
