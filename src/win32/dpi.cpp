/*
 * Finds screen density for a window and fits frame sizes and the message font to it. The
 * per-monitor user32 functions are used when the running system exports them, and the system-wide
 * density or unscaled calls are used otherwise. Each optional function is looked up once, on first
 * use, into a function-local static pointer. SetClientSize builds on OuterSizeForDpi, then
 * corrects the window against the client area the system actually gives.
 */
#include "win32/dpi.h"

#include "win32/window_layout.h"

namespace tessora::win32 {

namespace {

// A function of user32.dll that older systems lack, looked up once; null where it is missing.
template <typename Function>
Function UserFunction(const char* name) {
  // GetModuleHandleW takes no reference; user32 stays loaded because this file calls its functions
  // directly.
  HMODULE user = GetModuleHandleW(L"user32.dll");
  return user ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user, name)))
              : nullptr;
}

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using SystemParametersInfoForDpiFn = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);
using EnableNonClientDpiScalingFn = BOOL(WINAPI*)(HWND);

}  // namespace

uint32_t SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  // A failed GetDC (0) or a non-positive capability falls back to kLogicalDpi.
  return dpi > 0 ? uint32_t(dpi) : kLogicalDpi;
}

uint32_t WindowDpi(HWND window) {
  static const auto forWindow = UserFunction<GetDpiForWindowFn>("GetDpiForWindow");
  // A zero result from GetDpiForWindow, as for a handle it rejects, also falls back to the system
  // density.
  if (window && forWindow)
    if (const UINT dpi = forWindow(window); dpi > 0) return dpi;
  return SystemDpi();
}

Rect OuterSizeForDpi(int32_t clientWidth, int32_t clientHeight, DWORD style, DWORD exStyle,
                     uint32_t dpi) {
  static const auto adjust = UserFunction<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
  RECT r{0, 0, clientWidth, clientHeight};
  // The fallback runs when the function is missing and also when it fails; r is reset first
  // because a failed call may have left it changed.
  if (!adjust || !adjust(&r, style, FALSE, exStyle, dpi)) {
    // The frame of the system's density, the only one there is without the function.
    r = RECT{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
  }
  return Rect{0, 0, r.right - r.left, r.bottom - r.top};
}

Rect SetClientSize(HWND window, int32_t clientWidth, int32_t clientHeight, uint32_t dpi) {
  const auto style = DWORD(GetWindowLongPtrW(window, GWL_STYLE));
  const auto exStyle = DWORD(GetWindowLongPtrW(window, GWL_EXSTYLE));
  Rect outer = OuterSizeForDpi(clientWidth, clientHeight, style, exStyle, dpi);
  constexpr UINT kSizeOnly = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
  SetWindowPos(window, nullptr, 0, 0, outer.Width(), outer.Height(), kSizeOnly);
  RECT client{};
  GetClientRect(window, &client);
  // Example: asking 800x600 and getting a client of 800x580 gives dh = 20, so the outer height
  // grows by 20 and the window is resized once more; only one correction is made.
  const int32_t dw = clientWidth - client.right, dh = clientHeight - client.bottom;
  if (dw != 0 || dh != 0) {
    outer = Rect{0, 0, outer.Width() + dw, outer.Height() + dh};
    SetWindowPos(window, nullptr, 0, 0, outer.Width(), outer.Height(), kSizeOnly);
  }
  return outer;
}

LOGFONTW MessageFontForDpi(uint32_t dpi) {
  static const auto forDpi =
      UserFunction<SystemParametersInfoForDpiFn>("SystemParametersInfoForDpi");
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (forDpi && forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi))
    return metrics.lfMessageFont;
  LOGFONTW font{};
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
    font = metrics.lfMessageFont;
  else
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  // The system's font is made for the system's density.
  const uint32_t system = SystemDpi();
  if (dpi != system) {
    // Example: lfHeight -12 at system 96 and dpi 144 gives MulDiv(-12, 144, 96) = -18, keeping the
    // sign; an lfWidth of 0 stays 0.
    font.lfHeight = MulDiv(font.lfHeight, int(dpi), int(system));
    font.lfWidth = MulDiv(font.lfWidth, int(dpi), int(system));
  }
  return font;
}

void ScaleNonClientArea(HWND window) {
  static const auto enable = UserFunction<EnableNonClientDpiScalingFn>("EnableNonClientDpiScaling");
  // The BOOL result is ignored; without the function the window gets no non-client scaling.
  if (enable) enable(window);
}

}  // namespace tessora::win32
