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

// The right edges of the status bar's parts for SB_SETPARTS: the time and the size panels of
// the widths given, then the message panel to the end of the bar (-1).
[[nodiscard]] std::array<int, 3> StatusPartEdges(int timeWidth, int sizeWidth);

}  // namespace tessora
