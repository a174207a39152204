#include "win32/progress.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/resources.h"
#include "platform/strings.h"
#include "platform/window_layout.h"
#include "win32/dpi.h"
#include "win32/window_layout.h"

namespace tessora::win32 {

namespace {

constexpr int kButtonId = 1;
constexpr int32_t kLineStep = 16;  // the designed distance of the lines
constexpr DWORD kStyle = WS_POPUP | WS_CLIPCHILDREN;
// Kept above other windows; owned by the main window, so never below it either.
constexpr DWORD kExStyle = WS_EX_TOPMOST;

}  // namespace

TFormProgress::TFormProgress(HINSTANCE instance, HWND owner, std::function<void()> onClose)
    : onClose_(std::move(onClose)),
      image1_(res::kGreetingJpeg),
      image2_(res::kInPlayJpeg, KeptRows::Bottom) {
  const wchar_t* cls = RegisterWindowClass(instance, L"TessoraProgress", &Proc);
  hwnd_ = CreateWindowExW(kExStyle, cls, UiText(str::kMainCaption).c_str(), kStyle, 0, 0, kWidth,
                          kHeight, owner, nullptr, instance, this);
  progressBar_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hwnd_,
                                 nullptr, instance, nullptr);
  buttonClose_ = CreateWindowExW(0, L"BUTTON", UiText(str::kStartGame).c_str(),
                                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0, 0, 0,
                                 hwnd_, HMENU(INT_PTR(kButtonId)), instance, nullptr);
  EnableWindow(buttonClose_, FALSE);
  // For the screen of the main window, where it is shown.
  FitToDpi(WindowDpi(owner));
  UpdateBar();
}

TFormProgress::~TFormProgress() {
  if (hwnd_ && IsWindow(hwnd_)) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

int32_t TFormProgress::Scaled(int32_t logical) const {
  return ScaledToDpi(logical, dpi_);
}

void TFormProgress::FitToDpi(uint32_t dpi) {
  if (dpi == dpi_) return;
  dpi_ = dpi;
  const LOGFONTW font = MessageFontForDpi(dpi);
  FontHandle buttonFont(CreateFontIndirectW(&font));
  SendMessageW(buttonClose_, WM_SETFONT, WPARAM(buttonFont.get()), FALSE);
  buttonFont_ = std::move(buttonFont);
  labels_ = std::make_unique<TextLines>(font);
  LayOut();
  const Rect bar = ScaledToDpi(Rect{10, 416, 10 + 303, 416 + 17}, dpi);
  const Rect button = ScaledToDpi(Rect{8, 436, 8 + 305, 436 + 25}, dpi);
  SetWindowPos(progressBar_, nullptr, bar.Left, bar.Top, bar.Width(), bar.Height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(buttonClose_, nullptr, button.Left, button.Top, button.Width(), button.Height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(hwnd_, nullptr, 0, 0, Scaled(kWidth), Scaled(kHeight),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void TFormProgress::LayOut() {
  // The designed places, in the pixels of the screen.
  panel2_ = ScaledToDpi(Rect{9, 9, 9 + 304, 9 + 128}, dpi_);
  image1Rect_ = panel2_.Inflated(-Scaled(2));
  panel3_ = ScaledToDpi(Rect{9, 136, 9 + 304, 136 + 201}, dpi_);
  image2Rect_ = panel3_.Inflated(-Scaled(2));
  panel4_ = ScaledToDpi(Rect{10, 339, 10 + 303, 339 + 73}, dpi_);

  // The "How to play?" lines, in the panel's coordinates until placed.
  struct Line {
    int textId;
    int32_t x, y;
    bool bold;
  };
  const Line lines[] = {{str::kHowToPlay, 8, 6, true},
                        {str::kHowLeftClick, 16, 22, false},
                        {str::kHowRightClick, 16, 38, false},
                        {str::kHowCtrlClick, 16, 54, false}};
  std::vector<size_t> ids;
  for (const Line& l : lines) {
    TextLine t;
    t.Text = UiText(l.textId);
    const int32_t x = Scaled(l.x), y = Scaled(l.y);
    t.Place = Rect{x, y, x, y};
    t.Bold = l.bold;
    ids.push_back(labels_->Add(std::move(t)));
  }
  // A little narrower when the font is wider than the layout allows for; what is still too long
  // wraps at the panel's edge, the lines below move down, and when they need more room than the
  // panel has, it grows upwards over the picture above it.
  const int32_t right = panel4_.Width() - Scaled(2);
  labels_->FitLines(ids, right, 80);
  std::vector<int32_t> counts;
  for (size_t i : ids) {
    int32_t count = 1;
    const TextLine& line = (*labels_)[i];
    if (line.Place.Right > right) {
      labels_->WrapAt(i, right - line.Place.Left);
      count = WrappedLineCount((*labels_)[i].Place.Height(), labels_->LineSpacing(i));
    }
    counts.push_back(count);
  }
  const StackedLines stacked = StackLines((*labels_)[ids.front()].Place.Top, counts,
                                          Scaled(kLineStep), panel4_.Height(), Scaled(3));
  panel4_.Top -= stacked.Growth;
  panel3_.Bottom -= stacked.Growth;
  image2Rect_.Bottom -= stacked.Growth;
  for (size_t k = 0; k < ids.size(); ++k) {
    const TextLine& line = (*labels_)[ids[k]];
    labels_->Move(ids[k], panel4_.Left + line.Place.Left, panel4_.Top + stacked.Tops[k]);
  }
}

void TFormProgress::Show() {
  if (!placed_) {
    // Centred on the screen at the first showing only; later showings keep the place.
    const HWND owner = GetWindow(hwnd_, GW_OWNER);
    FitToDpi(WindowDpi(owner));
    const Rect r = ScreenOf(owner).Centred(Scaled(kWidth), Scaled(kHeight));
    SetWindowPos(hwnd_, nullptr, r.Left, r.Top, r.Width(), r.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    placed_ = true;
  } else {
    // At the density of the screen it was left on.
    FitToDpi(WindowDpi(hwnd_));
  }
  ShowWindow(hwnd_, SW_SHOW);
  SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(hwnd_);
  // Painted now: the puzzle is cut on this thread right after.
  UpdateWindow(hwnd_);
}

bool TFormProgress::Visible() const {
  return IsWindowVisible(hwnd_) != FALSE;
}

void TFormProgress::SetMax(int32_t max) {
  count_.SetMax(max);
  UpdateBar();
}

void TFormProgress::SetPosition(int32_t position) {
  count_.SetPosition(position);
  UpdateBar();
}

void TFormProgress::UpdateBar() {
  SendMessageW(progressBar_, PBM_SETRANGE32, 0, count_.ShownMax());
  SendMessageW(progressBar_, PBM_SETPOS, WPARAM(count_.ShownPosition()), 0);
  // The bar paints as it moves, while the pieces are cut.
  if (Visible()) UpdateWindow(progressBar_);
}

void TFormProgress::EnableButton(bool enabled) {
  EnableWindow(buttonClose_, enabled ? TRUE : FALSE);
  // Return or Space starts the game once it can start.
  if (enabled && Visible()) SetFocus(buttonClose_);
}

bool TFormProgress::PreTranslate(const MSG& msg) {
  if (!hwnd_ || (msg.hwnd != hwnd_ && !IsChild(hwnd_, msg.hwnd))) return false;
  if (msg.message != WM_KEYDOWN && msg.message != WM_CHAR) return false;
  if (msg.wParam != VK_RETURN && msg.wParam != VK_ESCAPE) return false;
  if (msg.message == WM_KEYDOWN && IsWindowEnabled(buttonClose_)) FormClose();
  return true;
}

void TFormProgress::FormClose() {
  if (!Visible()) return;
  ShowWindow(hwnd_, SW_HIDE);
  if (onClose_) onClose_();
}

void TFormProgress::FormPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  RECT client{};
  GetClientRect(hwnd_, &client);
  DrawRaisedPanel(dc, ToRect(client));
  DrawBevelPanel(dc, panel2_);
  image1_.Paint(dc, image1Rect_);
  DrawBevelPanel(dc, panel3_);
  image2_.Paint(dc, image2Rect_);
  // The text panel is painted over what it covers of the picture above it.
  RECT inside = ToRECT(panel4_.Inflated(-Scaled(2)));
  FillRect(dc, &inside, GetSysColorBrush(COLOR_BTNFACE));
  DrawBevelPanel(dc, panel4_);
  labels_->Paint(dc);
  EndPaint(hwnd_, &ps);
}

int TFormProgress::PictureAt(Point p) const {
  if (image1Rect_.Contains(p)) return 1;
  return image2Rect_.Contains(p) ? 2 : 0;
}

void TFormProgress::Image1Click() {
  OpenAddress(str::kMakerHomePage);
}

void TFormProgress::Image2Click() {
  OpenAddress(str::kMakerHomePage);
}

LRESULT CALLBACK TFormProgress::Proc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  TFormProgress* self = WindowObject(&TFormProgress::hwnd_, hwnd, message, l);
  if (!self || message == WM_NCDESTROY) return DefWindowProcW(hwnd, message, w, l);
  return self->Handle(message, w, l);
}

LRESULT TFormProgress::Handle(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_PAINT:
      FormPaint();
      return 0;
    case WM_DPICHANGED: {  // moved to a screen of another density
      FitToDpi(LOWORD(w));
      if (const auto* suggested = reinterpret_cast<const RECT*>(l))
        SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_COMMAND:
      // The button is of the closing kind.
      if (LOWORD(w) == kButtonId && HIWORD(w) == BN_CLICKED) FormClose();
      return 0;
    case WM_CLOSE:
      // Closed from the keyboard (Alt+F4) also starts the game.
      FormClose();
      return 0;
    case WM_SETCURSOR: {
      POINT p;
      GetCursorPos(&p);
      ScreenToClient(hwnd_, &p);
      if (HWND(w) == hwnd_ && PictureAt(Point{p.x, p.y})) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    }
    case WM_LBUTTONDOWN:
      pressedPicture_ = PictureAt(Point{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
      return 0;
    case WM_LBUTTONUP: {
      // A click: pressed and released on the same picture. Either opens the maker's home page.
      const int picture = PictureAt(Point{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
      if (picture && picture == std::exchange(pressedPicture_, 0))
        picture == 1 ? Image1Click() : Image2Click();
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, w, l);
}

}  // namespace tessora::win32
