#include "win32/main_window.h"

#include <windowsx.h>

#include <array>
#include <exception>
#include <stdexcept>
#include <utility>

#include "platform/status_panels.h"
#include "platform/strings.h"
#include "platform/system.h"
#include "win32/about.h"
#include "win32/dpi.h"
#include "win32/menu_bar.h"
#include "win32/window_layout.h"

namespace tessora {

namespace {

constexpr wchar_t kClassName[] = L"TFormMain";
constexpr UINT_PTR kTickTimer = 1;
constexpr UINT kTickMs = 250;
constexpr UINT_PTR kKeepTimer = 2;
constexpr UINT kKeepMs = 1000;
// Posted by a show of the window: the game's show step runs from the message loop, once the
// window is on the screen.
constexpr UINT kShownMessage = WM_APP + 1;
// Posted when the mouse was taken away while the game ran a step of it: the drag ends after it.
constexpr UINT kCaptureLostMessage = WM_APP + 2;
constexpr int kStatusBarId = 1;

Rect RectOf(const RECT& r) {
  return Rect{int32_t(r.left), int32_t(r.top), int32_t(r.right), int32_t(r.bottom)};
}

RECT RectOf(const Rect& r) {
  return RECT{LONG(r.Left), LONG(r.Top), LONG(r.Right), LONG(r.Bottom)};
}

// The work area and the whole area of a monitor (the primary one's without one).
struct MonitorAreas {
  Rect Work, Whole;
};
MonitorAreas AreasOf(HMONITOR monitor) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (monitor && GetMonitorInfoW(monitor, &info))
    return MonitorAreas{RectOf(info.rcWork), RectOf(info.rcMonitor)};
  const Rect screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT work{};
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) return MonitorAreas{screen, screen};
  return MonitorAreas{RectOf(work), screen};
}
MonitorAreas AreasOf(HWND hwnd) {
  return AreasOf(hwnd ? MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST)
                      : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
}

Rect MonitorArea(HWND hwnd) {
  return AreasOf(hwnd).Whole;
}

// Where the window's frame is seen, when the system draws parts of it invisible (Windows 10's
// shadowed borders); the window's own rectangle otherwise. The desktop window manager's DLL is
// asked at run time: without it, all the frame is seen.
Rect VisibleFrame(HWND hwnd) {
  RECT window{};
  GetWindowRect(hwnd, &window);
  using GetAttribute = HRESULT(WINAPI*)(HWND, DWORD, void*, DWORD);
  static const GetAttribute get = [] {
    HMODULE dwm = LoadLibraryExW(L"dwmapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return dwm ? reinterpret_cast<GetAttribute>(
                     reinterpret_cast<void*>(GetProcAddress(dwm, "DwmGetWindowAttribute")))
               : nullptr;
  }();
  constexpr DWORD kExtendedFrameBounds = 9;  // DWMWA_EXTENDED_FRAME_BOUNDS
  RECT visible{};
  if (get && SUCCEEDED(get(hwnd, kExtendedFrameBounds, &visible, sizeof visible)))
    return RectOf(visible);
  return RectOf(window);
}

// Puts the window's visible frame on place.
void PlaceWindow(HWND hwnd, HWND after, const Rect& place, UINT flags) {
  SetWindowPos(hwnd, after, place.Left, place.Top, place.Width(), place.Height(), flags);
  RECT window{};
  GetWindowRect(hwnd, &window);
  const Rect outer = OuterRectShowing(place, RectOf(window), VisibleFrame(hwnd));
  if (outer != place)
    SetWindowPos(hwnd, nullptr, outer.Left, outer.Top, outer.Width(), outer.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Puts the parts of the board the game hands out onto a device context, as 32-bit pixels. They
// come in the game's device pixels: on a screen of the density the game was dealt at, each lands
// on its own pixel of the window; on another (the window moved to another screen since), they
// are stretched smoothly until the next game.
class DcSink : public PaintSink {
 public:
  DcSink(HDC dc, const ClientScale& scale) : dc_(dc), scale_(scale) {
    if (!scale_.OneToOne()) {
      oldMode_ = SetStretchBltMode(dc_, HALFTONE);
      // HALFTONE needs the brush origin set again after the mode.
      SetBrushOrgEx(dc_, 0, 0, &oldOrigin_);
    }
  }
  ~DcSink() override {
    if (!scale_.OneToOne()) {
      SetStretchBltMode(dc_, oldMode_);
      SetBrushOrgEx(dc_, oldOrigin_.x, oldOrigin_.y, nullptr);
    }
  }
  DcSink(const DcSink&) = delete;
  DcSink& operator=(const DcSink&) = delete;

  void Put(const Surface& pixels, Point from, const Rect& to) override {
    const int32_t w = to.Width(), h = to.Height();
    if (w <= 0 || h <= 0 || from.Y < 0 || from.Y + h > pixels.Height()) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = pixels.Width();
    // Top-down rows, starting with the first row shown: 0x00RRGGBB in memory order is the
    // DIB's blue, green, red.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    if (scale_.OneToOne()) {
      SetDIBitsToDevice(dc_, to.Left, to.Top, DWORD(w), DWORD(h), from.X, 0, 0, UINT(h),
                        pixels.Row(from.Y), &info, DIB_RGB_COLORS);
      return;
    }
    const Rect shown = scale_.Shown(to);
    if (shown.IsEmpty()) return;
    // The bits start with the first row shown, so the source's rows start at 0 whichever end
    // of the bits the system counts them from.
    StretchDIBits(dc_, shown.Left, shown.Top, shown.Width(), shown.Height(), from.X, 0, w, h,
                  pixels.Row(from.Y), &info, DIB_RGB_COLORS, SRCCOPY);
  }

 private:
  HDC dc_;
  ClientScale scale_;
  int oldMode_ = 0;
  POINT oldOrigin_{};
};

MouseButton ButtonOf(UINT message) {
  switch (message) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      return MouseButton::Right;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      return MouseButton::Middle;
    default:
      return MouseButton::Left;
  }
}

}  // namespace

TFormMain::TFormMain(HINSTANCE instance) : instance_(instance) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &TFormMain::WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  wc.lpszClassName = kClassName;
  // No background brush: every pixel of the board comes from the game.
  RegisterClassExW(&wc);

  menu_ = BuildMenuBar();
  accelerators_ = BuildAccelerators();
  // Made where the first show puts it, so that nothing moves when it appears.
  const Rect area = AreasOf(HWND(nullptr)).Work;
  hwnd_ = CreateWindowExW(0, kClassName, Wide(Text(str::kMainCaption)).c_str(),
                          WindowStyleOf(FrameStyle::Single), area.Left, area.Top, area.Width(),
                          area.Height(), nullptr, menu_, instance, this);
  if (!hwnd_) {
    const DWORD error = GetLastError();
    if (menu_) DestroyMenu(menu_);
    if (accelerators_) DestroyAcceleratorTable(accelerators_);
    // Nothing of ours can be shown without a window: the system's own words say why.
    throw std::runtime_error(SystemErrorText(error));
  }
  // Neither restored, maximised nor sized from the system menu.
  if (HMENU system = GetSystemMenu(hwnd_, FALSE)) {
    DeleteMenu(system, SC_RESTORE, MF_BYCOMMAND);
    DeleteMenu(system, SC_MAXIMIZE, MF_BYCOMMAND);
    DeleteMenu(system, SC_SIZE, MF_BYCOMMAND);
  }
  dpi_ = win32::WindowDpi(hwnd_);
  MakeStatusBar();
  SetTimerEnabled(true);
}

TFormMain::~TFormMain() {
  EndGame();
  if (hwnd_) DestroyWindow(hwnd_);
  if (accelerators_) DestroyAcceleratorTable(accelerators_);
  if (confined_) ClipCursor(nullptr);
}

void TFormMain::StartGame(CompanionViews& views, SoundListener& sound) {
  game_ = std::make_unique<PuzzleGame>(*this, views, sound);
  // The board goes to the screen straight from the scene.
  game_->KeepSurfaces(false, false);
  game_->Create();
}

void TFormMain::EndGame() {
  if (hwnd_) {
    KillTimer(hwnd_, kTickTimer);
    KillTimer(hwnd_, kKeepTimer);
  }
  tickOn_ = keepPending_ = false;
  game_.reset();
}

void TFormMain::MakeStatusBar() {
  statusBar_ =
      CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hwnd_,
                      reinterpret_cast<HMENU>(INT_PTR(kStatusBarId)), instance_, nullptr);
  FitStatusBar();
}

void TFormMain::FitStatusBar() {
  if (!statusBar_) return;
  // The message font of the window's density (the bar's own is the system's).
  const LOGFONTW logFont = win32::MessageFontForDpi(dpi_);
  win32::FontHandle font(CreateFontIndirectW(&logFont));
  if (font) {
    SendMessageW(statusBar_, WM_SETFONT, WPARAM(font.get()), FALSE);
    statusFont_ = std::move(font);
  }
  // 200 logical pixels each at least, wider where the language's longest text of the panel
  // needs more.
  std::array<int, 2> widths{};
  HDC dc = GetDC(statusBar_);
  HFONT shown = reinterpret_cast<HFONT>(SendMessageW(statusBar_, WM_GETFONT, 0, 0));
  HGDIOBJ old = shown ? SelectObject(dc, shown) : nullptr;
  std::array<int, 3> borders{};
  SendMessageW(statusBar_, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders.data()));
  const int margin = 2 * borders[0] + 2 * borders[2] + ScaledToDpi(8, dpi_);
  for (int panel : {kTimePanel, kSizePanel}) {
    const std::wstring text = Wide(WidestStatusText(panel));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
    widths[size_t(panel)] =
        StatusPanelWidth(int(size.cx), margin, ScaledToDpi(kStatusPanelMinWidth, dpi_));
  }
  if (old) SelectObject(dc, old);
  ReleaseDC(statusBar_, dc);
  std::array<int, 3> edges = StatusPartEdges(widths[0], widths[1]);
  SendMessageW(statusBar_, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
  PlaceStatusBar();
}

ClientScale TFormMain::Scale() const {
  return ClientScale(dpi_, game_ ? game_->Scale() : PixelScale{});
}

Rect TFormMain::WorkArea() const {
  return AreasOf(hwnd_).Work;
}

void TFormMain::PlaceStatusBar() {
  // The status bar places itself along the bottom of its parent.
  if (statusBar_) SendMessageW(statusBar_, WM_SIZE, 0, 0);
}

LRESULT CALLBACK TFormMain::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    auto* self = static_cast<TFormMain*>(create->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    win32::ScaleNonClientArea(hwnd);
  }
  auto* self = reinterpret_cast<TFormMain*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  // Nothing thrown crosses the system's code that called us.
  try {
    return self->HandleMessage(message, wParam, lParam);
  } catch (const std::exception& e) {
    try {
      self->ShowMessage(e.what(), MsgIcon::Error, MsgButtons::Ok);
    } catch (...) {
      // Not even the message could be shown; the program goes on.
    }
  } catch (...) {
  }
  return 0;
}

LRESULT TFormMain::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND hwnd = hwnd_;
  switch (message) {
    case WM_SHOWWINDOW:
      // Shown by the program, not uncovered as its owner is restored.
      if (wParam && lParam == 0) PostMessageW(hwnd, kShownMessage, 0, 0);
      break;
    case kShownMessage:
      if (game_ && !game_->Closed()) game_->Show();
      return 0;
    case WM_SIZE:
      if (wParam == SIZE_MINIMIZED) return 0;
      PlaceStatusBar();
      Resized();
      return 0;
    case WM_GETMINMAXINFO:
      if (game_ && !game_->FullScreen()) {
        // No smaller than the work area.
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        const Rect area = WorkArea();
        info->ptMinTrackSize = POINT{LONG(area.Width()), LONG(area.Height())};
      }
      return 0;
    case WM_ERASEBKGND:
      // The board's paint covers the whole client area.
      return 1;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_PRINTCLIENT: {
      // The board drawn on a context of the caller's (a print of the window).
      RECT client{};
      GetClientRect(hwnd, &client);
      PaintOn(reinterpret_cast<HDC>(wParam), RectOf(client));
      return 0;
    }
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      DpiChanged(LOWORD(wParam), suggested ? RectOf(*suggested) : Rect{});
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Taken by another window (a release of our own is told to the game by then).
      if (reinterpret_cast<HWND>(lParam) != hwnd && held_) {
        if (inMouse_)
          PostMessageW(hwnd, kCaptureLostMessage, 0, 0);
        else
          CaptureLost();
      }
      return 0;
    case kCaptureLostMessage:
      if (held_ && GetCapture() != hwnd) CaptureLost();
      return 0;
    case WM_SETCURSOR:
      if (hourglass_) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_MOUSEMOVE:
      Mouse(message, wParam, lParam);
      return 0;
    case WM_TIMER:
      if (wParam == kTickTimer) {
        if (game_) game_->Tick();
      } else if (wParam == kKeepTimer) {
        KillTimer(hwnd, kKeepTimer);
        keepPending_ = false;
        if (game_) game_->KeepTimerFired();
      }
      return 0;
    case WM_COMMAND:
      // From the menu (0) or a shortcut key (1).
      if (lParam == 0 && game_) {
        if (std::optional<MenuItem> item = ItemOfCommand(LOWORD(wParam))) {
          game_->Command(*item);
          return 0;
        }
      }
      break;
    case WM_SETFOCUS:
      if (game_) game_->FocusGained();
      return 0;
    case WM_KILLFOCUS:
      if (game_) game_->FocusLost();
      return 0;
    case WM_CLOSE:
      if (!game_ || game_->CloseRequested()) DestroyWindow(hwnd);
      return 0;
    case WM_ENDSESSION:
      // The session ends: the program is ended after this, without a quit question.
      if (wParam && game_) game_->Close();
      return 0;
    case WM_DESTROY:
      KillTimer(hwnd, kTickTimer);
      KillTimer(hwnd, kKeepTimer);
      tickOn_ = keepPending_ = false;
      if (game_) game_->Close();
      ReleaseCursor();
      PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      hwnd_ = nullptr;
      statusBar_ = nullptr;
      // Destroyed with the window.
      menu_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void TFormMain::DpiChanged(uint32_t dpi, const Rect& suggested) {
  dpi_ = dpi > 0 ? dpi : kLogicalDpi;
  FitStatusBar();
  // On the work area of the screen the system moves the window to (the whole screen in full
  // screen), as at the start; the game is told of a new logical size, and shows the board it
  // drew for the old density stretched until the next game.
  const RECT target = RectOf(suggested);
  const MonitorAreas areas = suggested.IsEmpty()
                                 ? AreasOf(hwnd_)
                                 : AreasOf(MonitorFromRect(&target, MONITOR_DEFAULTTONEAREST));
  const FrameStyle frame = game_ && game_->FullScreen() ? FrameStyle::None : FrameStyle::Single;
  const Rect place = WindowPlaceOf(frame, areas.Work, areas.Whole);
  if (frame == FrameStyle::None)
    SetWindowPos(hwnd_, nullptr, place.Left, place.Top, place.Width(), place.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  else
    PlaceWindow(hwnd_, nullptr, place, SWP_NOZORDER | SWP_NOACTIVATE);
  PlaceStatusBar();
  // The window's pixels may not have changed, its logical size has.
  Resized();
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void TFormMain::Resized() {
  if (!game_ || game_->Closed()) return;
  const bool visible = IsWindowVisible(hwnd_) != FALSE;
  const int32_t w = ClientWidth(), h = ClientHeight();
  // A window restored from the task bar comes back at the size the board already has.
  if (visible && w == toldWidth_ && h == toldHeight_) return;
  if (visible) {
    toldWidth_ = w;
    toldHeight_ = h;
  }
  game_->Resize(visible);
}

void TFormMain::Paint() {
  // The paint ends whatever happens, or the window would be asked to paint again and again.
  class PaintScope {
   public:
    explicit PaintScope(HWND hwnd) : hwnd_(hwnd), dc_(BeginPaint(hwnd, &ps_)) {}
    ~PaintScope() { EndPaint(hwnd_, &ps_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    [[nodiscard]] HDC Dc() const { return dc_; }
    [[nodiscard]] Rect Area() const { return RectOf(ps_.rcPaint); }

   private:
    HWND hwnd_;
    PAINTSTRUCT ps_{};
    HDC dc_;
  };
  const PaintScope paint(hwnd_);
  if (paint.Dc()) PaintOn(paint.Dc(), paint.Area());
}

void TFormMain::PaintOn(HDC dc, const Rect& area) {
  if (!game_ || area.IsEmpty()) return;
  const ClientScale scale = Scale();
  DcSink sink(dc, scale);
  game_->Paint(scale.LogicalCover(area), sink);
}

void TFormMain::Mouse(UINT message, WPARAM wParam, LPARAM lParam) {
  // In logical coordinates, the fractions of a denser screen kept: the game finds its device
  // pixel.
  const ClientScale scale = Scale();
  const double x = scale.LogicalPosition(GET_X_LPARAM(lParam));
  const double y = scale.LogicalPosition(GET_Y_LPARAM(lParam));
  const KeyState keys{(wParam & MK_SHIFT) != 0, GetKeyState(VK_MENU) < 0,
                      (wParam & MK_CONTROL) != 0};
  class Step {
   public:
    explicit Step(bool& inMouse) : inMouse_(inMouse), was_(std::exchange(inMouse, true)) {}
    ~Step() { inMouse_ = was_; }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

   private:
    bool& inMouse_;
    bool was_;
  };
  switch (message) {
    case WM_MOUSEMOVE:
      if (held_) {
        lastX_ = x;
        lastY_ = y;
        lastKeys_ = keys;
      }
      if (game_) {
        const Step step(inMouse_);
        game_->MouseMove(keys, x, y);
      }
      return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      // The moves and the release reach the window wherever the mouse goes meanwhile.
      SetCapture(hwnd_);
      if (!held_) held_ = ButtonOf(message);
      lastX_ = x;
      lastY_ = y;
      lastKeys_ = keys;
      if (game_) {
        const Step step(inMouse_);
        game_->MouseDown(ButtonOf(message), keys, x, y);
      }
      return;
    default:
      // Let go before the game runs: what it does may open a message box, which needs the mouse.
      if ((wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0) {
        held_.reset();
        if (GetCapture() == hwnd_) ReleaseCapture();
      }
      if (game_) {
        const Step step(inMouse_);
        game_->MouseUp(ButtonOf(message), keys, x, y);
      }
      return;
  }
}

void TFormMain::CaptureLost() {
  // The release would go to the other window: the drag ends where the mouse was last seen here,
  // as a release there would end it, and the mouse is free again.
  const std::optional<MouseButton> button = std::exchange(held_, std::nullopt);
  if (button && game_) game_->MouseUp(*button, lastKeys_, lastX_, lastY_);
  ReleaseCursor();
}

MsgResult TFormMain::ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons) {
  UINT flags = buttons == MsgButtons::YesNo ? MB_YESNO : MB_OK;
  switch (icon) {
    case MsgIcon::Error:
      flags |= MB_ICONERROR;
      break;
    case MsgIcon::Question:
      flags |= MB_ICONQUESTION;
      break;
    case MsgIcon::Information:
      flags |= MB_ICONINFORMATION;
      break;
  }
  HWND owner = hwnd_;
  if (!owner) flags |= MB_TASKMODAL;
  // The box needs the mouse, and shows the normal arrow over it even while the game is busy. The
  // game, which asks, knows that the mouse goes: no release is made up for it.
  held_.reset();
  if (owner && GetCapture() == owner) ReleaseCapture();
  const bool busy = std::exchange(hourglass_, false);
  if (busy) SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  const int answer =
      MessageBoxW(owner, Wide(text).c_str(), Wide(Text(str::kAppTitle)).c_str(), flags);
  if (busy) {
    hourglass_ = true;
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  }
  if (buttons == MsgButtons::Ok) return MsgResult::Ok;
  return answer == IDYES ? MsgResult::Yes : MsgResult::No;
}

void TFormMain::SetHourglass(bool on) {
  // A switch, not a stack: the game turns it on and off as one state.
  if (on == hourglass_) return;
  hourglass_ = on;
  SetCursor(LoadCursorW(nullptr, on ? IDC_WAIT : IDC_ARROW));
}

void TFormMain::ConfineCursor(const Rect& r) {
  if (!hwnd_) return;
  POINT origin{0, 0};
  ClientToScreen(hwnd_, &origin);
  const Rect inside = Scale().PixelsInside(r);
  const RECT area = RectOf(inside.Translated(int32_t(origin.x), int32_t(origin.y)));
  confined_ = ClipCursor(&area) != FALSE;
}

void TFormMain::ReleaseCursor() {
  if (!confined_) return;
  confined_ = false;
  ClipCursor(nullptr);
}

// The sizes the game lays out with are logical.
int32_t TFormMain::ClientWidth() {
  RECT r{};
  if (hwnd_) GetClientRect(hwnd_, &r);
  return Scale().Logical(int32_t(r.right - r.left));
}

int32_t TFormMain::ClientHeight() {
  RECT r{};
  if (hwnd_) GetClientRect(hwnd_, &r);
  return Scale().Logical(int32_t(r.bottom - r.top));
}

int32_t TFormMain::StatusBarHeight() {
  RECT r{};
  if (statusBar_) GetWindowRect(statusBar_, &r);
  return Scale().Logical(int32_t(r.bottom - r.top));
}

void TFormMain::WindowUpdated(const Rect& r) {
  if (!hwnd_) return;
  const ClientScale scale = Scale();
  if (!game_ || !IsWindowVisible(hwnd_)) {
    const RECT area = RectOf(scale.ShownCover(r));
    InvalidateRect(hwnd_, &area, FALSE);
    return;
  }
  // Straight to the screen: a drag step costs no paint message.
  HDC dc = GetDC(hwnd_);
  if (!dc) return;
  try {
    DcSink sink(dc, scale);
    // The game names its device pixels; it shows the logical pixels that hold them.
    game_->ShowDrawn(LogicalRect(game_->Scale(), r), sink);
  } catch (...) {
    ReleaseDC(hwnd_, dc);
    throw;
  }
  ReleaseDC(hwnd_, dc);
}

void TFormMain::InvalidateWindow() {
  if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

void TFormMain::SetStatusText(int panel, const std::string& text) {
  if (!statusBar_ || panel < kTimePanel || panel > kMessagePanel) return;
  SendMessageW(statusBar_, SB_SETTEXTW, WPARAM(panel),
               reinterpret_cast<LPARAM>(Wide(text).c_str()));
}

void TFormMain::SetMenuChecked(MenuItem item, bool checked) {
  if (menu_)
    CheckMenuItem(menu_, UINT(CommandId(item)),
                  MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void TFormMain::SetMenuEnabled(MenuItem item, bool enabled) {
  if (menu_)
    EnableMenuItem(menu_, UINT(CommandId(item)), MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void TFormMain::SetTimerEnabled(bool on) {
  if (!hwnd_ || on == tickOn_) return;
  if (on)
    tickOn_ = SetTimer(hwnd_, kTickTimer, kTickMs, nullptr) != 0;
  else
    tickOn_ = !KillTimer(hwnd_, kTickTimer);
}

uint32_t TFormMain::TickCount() {
  return SystemTickCount();
}

void TFormMain::ScheduleKeep() {
  // Counted from the first change, so that steady play is kept every second.
  if (!hwnd_ || keepPending_) return;
  keepPending_ = SetTimer(hwnd_, kKeepTimer, kKeepMs, nullptr) != 0;
}

void TFormMain::OpenAddress(const std::string& address) {
  ShellExecuteW(hwnd_, L"open", Wide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void TFormMain::ProcessMessages() {
  // Paints, timers and what other windows send; input waits until the game is built.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0,
                      PM_REMOVE | PM_QS_PAINT | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE)) {
    if (msg.message == WM_QUIT) {
      // For the message loop, which ends on it.
      PostQuitMessage(int(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void TFormMain::FitToWorkArea() {
  if (!hwnd_) return;
  const Rect place = WindowPlaceOf(FrameStyle::Single, WorkArea(), MonitorArea(hwnd_));
  PlaceWindow(hwnd_, nullptr, place, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TFormMain::SetFrame(FrameStyle frame) {
  if (!hwnd_) return;
  const LONG_PTR visible = GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_VISIBLE;
  SetWindowLongPtrW(hwnd_, GWL_STYLE, LONG_PTR(WindowStyleOf(frame)) | visible);
  const Rect place = WindowPlaceOf(frame, WorkArea(), MonitorArea(hwnd_));
  // The frame and the place change at once: one new size, one new board.
  if (frame == FrameStyle::None) {
    SetWindowPos(hwnd_, HWND_TOP, place.Left, place.Top, place.Width(), place.Height(),
                 SWP_FRAMECHANGED | SWP_NOACTIVATE);
  } else {
    PlaceWindow(hwnd_, nullptr, place, SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER);
  }
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void TFormMain::CloseWindow() {
  if (hwnd_) DestroyWindow(hwnd_);
}

void TFormMain::BringToFront() {
  if (!hwnd_) return;
  if (IsIconic(hwnd_)) ShowWindow(hwnd_, SW_RESTORE);
  SetForegroundWindow(hwnd_);
}

std::optional<ColorRef> TFormMain::ChooseColor(ColorRef current) {
  CHOOSECOLORW choose{};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = hwnd_;
  choose.rgbResult = COLORREF(current);
  choose.lpCustColors = customColours_.data();
  choose.Flags = CC_RGBINIT | CC_FULLOPEN;
  if (!ChooseColorW(&choose)) return std::nullopt;
  return ColorRef(choose.rgbResult & 0xFFFFFF);
}

void TFormMain::ShowAbout() {
  ShowAboutBox(instance_, hwnd_);
}

}  // namespace tessora
