// The density of the screens, asked of the system by the functions of Windows 8.1 and 10 where
// they exist and of the system-wide setting where they do not (Windows 7): the program starts on
// every Windows it supports, and is drawn at the density of the screen each window is on.
#pragma once

#include "win32/windows_api.h"

#include <cstdint>

#include "platform/geometry.h"

namespace tessora::win32 {

// The system-wide dots per inch (what every screen has on Windows 7).
[[nodiscard]] uint32_t SystemDpi();
// The dots per inch of the screen window is on; the system's without a window or where the
// system does not tell a window's own.
[[nodiscard]] uint32_t WindowDpi(HWND window);

// The outer rectangle, at (0, 0), of a window with that client size, styles and no menu, with the
// frame of a screen of dpi dots per inch.
[[nodiscard]] Rect OuterSizeForDpi(int32_t clientWidth, int32_t clientHeight, DWORD style,
                                   DWORD exStyle, uint32_t dpi);

// Sizes window (its place kept) so that its client area is clientWidth x clientHeight, with the
// frame the system draws at dpi (as measured on the window: a system may draw it a little
// otherwise than it computes it). Returns the outer size.
Rect SetClientSize(HWND window, int32_t clientWidth, int32_t clientHeight, uint32_t dpi);

// The system's message font (what dialogs and message boxes use) at dpi dots per inch.
[[nodiscard]] LOGFONTW MessageFontForDpi(uint32_t dpi);

// Lets the system scale the caption and the menu bar of a top-level window with its screen's
// density where only the first per-monitor awareness is there (Windows 10 before 1703; later
// systems do it by themselves); to be called from the window's WM_NCCREATE.
void ScaleNonClientArea(HWND window);

}  // namespace tessora::win32
