// The geometry and the styles of the main window, as plain computations.
#pragma once

#include <array>
#include <cstdint>

#include "platform/geometry.h"
#include "platform/platform.h"

namespace tessora {

// The window style of a frame: a fixed frame with caption, system menu and minimise box (no
// sizing border, no maximise box), or a bare popup; both clip their child windows.
[[nodiscard]] uint32_t WindowStyleOf(FrameStyle frame);

// Where the outer window lies with a frame: the work area with a frame, the whole monitor
// without one.
[[nodiscard]] Rect WindowPlaceOf(FrameStyle frame, const Rect& workArea, const Rect& monitor);

// The outer rectangle that puts a window's visible frame on target, for a window that lies at
// window and shows its frame at visible (the system may draw parts of the frame invisible, as
// Windows 10 does with its shadowed borders): target grown by what is invisible on each side.
[[nodiscard]] Rect OuterRectShowing(const Rect& target, const Rect& window, const Rect& visible);

// The right edges of the status bar's parts for SB_SETPARTS: the time and the size panels of
// the widths given, then the message panel to the end of the bar (-1).
[[nodiscard]] std::array<int, 3> StatusPartEdges(int timeWidth, int sizeWidth);

}  // namespace tessora
