#include "win32/orgwnd.h"

#include <algorithm>

#include "platform/image24.h"
#include "platform/strings.h"
#include "platform/surface.h"
#include "platform/window_layout.h"
#include "win32/controls.h"
#include "win32/dpi.h"
#include "win32/window_layout.h"

namespace tessora::win32 {

namespace {

constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
constexpr DWORD kExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;

}  // namespace

TOrgWindow::TOrgWindow(HINSTANCE instance, HWND owner, std::function<void()> onClosed)
    : onClosed_(std::move(onClosed)) {
  const wchar_t* cls = RegisterWindowClass(instance, L"TessoraThumbnail", &Proc);
  // At the density of the main window's screen, where it shows.
  dpi_ = WindowDpi(owner);
  hwnd_ = CreateWindowExW(kExStyle, cls, UiText(str::kThumbnailCaption).c_str(), kStyle, 0, 0,
                          ScaledToDpi(kDesignedWidth, dpi_), ScaledToDpi(kDesignedHeight, dpi_),
                          owner, nullptr, instance, this);
}

TOrgWindow::~TOrgWindow() {
  if (hwnd_ && IsWindow(hwnd_)) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

void TOrgWindow::SetPicture(const Image24* picture, double pixelRatio) {
  shownPicture_ = picture;
  pixelRatio_ = pixelRatio > 0 ? pixelRatio : 1.0;
  if (picture && hwnd_) {
    FitSize();
    PlaceInCorner();
  }
  if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

void TOrgWindow::FitSize() {
  if (shownPicture_) {
    SetClientSize(hwnd_, ThumbnailLength(shownPicture_->Width(), pixelRatio_, dpi_),
                  ThumbnailLength(shownPicture_->Height(), pixelRatio_, dpi_), dpi_);
  } else {
    SetWindowPos(hwnd_, nullptr, 0, 0, ScaledToDpi(kDesignedWidth, dpi_),
                 ScaledToDpi(kDesignedHeight, dpi_), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void TOrgWindow::PlaceInCorner() {
  RECT now{};
  GetWindowRect(hwnd_, &now);
  const Rect r = BottomRightCorner(WorkArea(), now.right - now.left, now.bottom - now.top);
  SetWindowPos(hwnd_, nullptr, r.Left, r.Top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TOrgWindow::FormShow() {
  PlaceInCorner();
  ShowWindow(hwnd_, SW_SHOWNA);
}

void TOrgWindow::FormPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  RECT client{};
  GetClientRect(hwnd_, &client);
  if (!shownPicture_ || shownPicture_->IsEmpty()) {
    FillRect(dc, &client, HBRUSH(GetStockObject(WHITE_BRUSH)));
  } else if (client.right > 0 && client.bottom > 0) {
    // Our own nearest-neighbour stretch, drawn 1:1: every pixel is a copy of one picture pixel,
    // as on the board.
    Surface surface(client.right, client.bottom, kWhite);
    surface.StretchFrom(surface.Bounds(), *shownPicture_);
    PaintSurface(dc, surface.Bounds(), surface, surface.Bounds(), true);
  }
  EndPaint(hwnd_, &ps);
}

LRESULT CALLBACK TOrgWindow::Proc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  TOrgWindow* self = WindowObject(&TOrgWindow::hwnd_, hwnd, message, l);
  if (!self || message == WM_NCDESTROY) return DefWindowProcW(hwnd, message, w, l);
  if (message == WM_CLOSE) {
    // The owner destroys the window (and this object) from here: nothing of self afterwards.
    std::function<void()> closed = self->onClosed_;
    if (closed)
      closed();
    else
      DestroyWindow(hwnd);
    return 0;
  }
  return self->Handle(message, w, l);
}

LRESULT TOrgWindow::Handle(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the paint covers the whole client area
    case WM_PAINT:
      FormPaint();
      return 0;
    case WM_SIZE:
      // Stretched anew to the new size.
      InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case WM_DPICHANGED:
      // On a screen of another density: the picture's logical size in its pixels, in the corner.
      dpi_ = LOWORD(w);
      FitSize();
      PlaceInCorner();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, w, l);
}

}  // namespace tessora::win32
