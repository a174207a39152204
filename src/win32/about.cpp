#include "win32/about.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/strings.h"
#include "win32/controls.h"
#include "win32/dpi.h"
#include "win32/window_layout.h"

namespace tessora::win32 {

namespace {

constexpr int32_t kWidth = 288;   // client size as designed, in logical pixels
constexpr int32_t kHeight = 397;  // (taller when the sentence about the product needs it)

// The dialog's parts, laid out once it is created, in the pixels of a screen of dpi dots per
// inch (the main window's, over which it opens).
struct AboutBox {
  explicit AboutBox(uint32_t screenDpi) : dpi(screenDpi), lines(MessageFontForDpi(screenDpi)) {}
  // A designed length in the screen's pixels.
  [[nodiscard]] int32_t S(int32_t logical) const { return ScaledToDpi(logical, dpi); }
  [[nodiscard]] Rect S(const Rect& logical) const { return ScaledToDpi(logical, dpi); }

  uint32_t dpi;
  TextLines lines;
  FontHandle buttonFont;
  HICON icon = nullptr;
  bool iconOwned = false;  // loaded for the box (not the system's shared one)
  Rect groupBox1 = S(Rect{8, 0, 8 + 273, 151});
  Rect image1 = S(Rect{16, 16, 16 + 33, 16 + 33});
  Rect panel1 = S(Rect{8, 154, 8 + 273, 154 + 207});
  int32_t height = S(kHeight);
  int pressedLink = 0;  // the address id of the link line pressed on
};

// The program's icon: the first icon of the executable, the system's application icon without.
HICON ProgramIcon(HINSTANCE instance, int size) {
  const wchar_t* first = nullptr;
  std::wstring name;
  EnumResourceNamesW(
      instance, MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */,
      [](HMODULE, LPCWSTR, LPWSTR n, LONG_PTR found) -> BOOL {
        auto* out = reinterpret_cast<std::wstring*>(found);
        *out = IS_INTRESOURCE(n) ? L"#" + std::to_wstring(ULONG_PTR(n)) : std::wstring(n);
        return FALSE;  // the first is enough
      },
      LONG_PTR(&name));
  if (!name.empty()) first = name.c_str();
  HICON icon = first ? HICON(LoadImageW(instance, first, IMAGE_ICON, size, size, 0)) : nullptr;
  return icon ? icon : LoadIconW(nullptr, IDI_APPLICATION);
}

void ReleaseIcon(AboutBox& box) {
  if (box.iconOwned && box.icon) DestroyIcon(box.icon);
  box.icon = nullptr;
  box.iconOwned = false;
}

void LayOut(AboutBox& box, HWND dialog, HINSTANCE instance) {
  TextLines& lines = box.lines;
  struct Line {
    int textId;
    int32_t x, y;
    bool bold;
    int link;
  };
  // The upper block, in the dialog's coordinates.
  const Line upper[] = {
      {str::kMainCaption, 64, 11, true, 0},
      {str::kAboutVersion, 64, 27, false, 0},
      {str::kAboutMaker, 64, 43, false, 0},
      {str::kAboutMakerLink, 64, 59, false, str::kMakerHomePage},
      {str::kAboutPictureCredit, 16, 77, false, 0},
      {str::kAboutPictureLink, 16, 93, false, str::kPictureAuthorPage},
      {str::kAboutMusicCredit, 16, 111, false, 0},
      {str::kAboutMusicLink, 16, 127, false, str::kMusicAuthorPage},
  };
  // At a place in the screen's pixels.
  auto add = [&](int textId, int32_t x, int32_t y, bool bold, int link) {
    TextLine t;
    t.Text = UiText(textId);
    t.Place = Rect{x, y, x, y};
    t.Bold = bold;
    t.LinkAddressId = link;
    return lines.Add(std::move(t));
  };
  std::vector<size_t> upperIds;
  for (const Line& l : upper)
    upperIds.push_back(add(l.textId, box.S(l.x), box.S(l.y), l.bold, l.link));

  // The information panel: a sentence wrapped at 246 logical pixels, then a link and the list.
  // A sentence longer than two lines moves the lines below it down; the panel and the dialog
  // grow by as much.
  const Point in = box.panel1.TopLeft();
  const int32_t x = in.X + box.S(8);
  TextLine sentence;
  sentence.Text = UiText(str::kAboutAuthoringText);
  sentence.Place = Rect{x, in.Y + box.S(8), x + box.S(246), in.Y + box.S(8)};
  sentence.Wrap = true;
  const size_t label6 = lines.Add(std::move(sentence));
  const int32_t shift = std::max(0, box.S(8) + lines[label6].Place.Height() - box.S(36));
  std::vector<size_t> lowerIds;
  lowerIds.push_back(
      add(str::kAboutAuthoringLink, x, in.Y + box.S(36) + shift, false, str::kAuthoringHomePage));
  for (int i = 0; i < str::kAboutFeatureCount; ++i)
    lowerIds.push_back(
        add(str::kAboutFeature1 + i, x, in.Y + box.S(52 + 16 * i) + shift, false, 0));

  // Narrower when a font is wider than the layout allows for.
  lines.FitLines(upperIds, box.groupBox1.Right - box.S(2), 70);
  lines.FitLines(lowerIds, box.panel1.Right - box.S(2), 70);
  box.panel1.Bottom += shift;
  box.height = box.S(kHeight) + shift;

  const LOGFONTW font = MessageFontForDpi(box.dpi);
  box.buttonFont.reset(CreateFontIndirectW(&font));
  const Rect button = box.S(Rect{112, 366, 112 + 75, 366 + 25}).Translated(0, shift);
  HWND ok = CreateWindowExW(0, L"BUTTON", UiText(str::kAboutOk).c_str(),
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, button.Left,
                            button.Top, button.Width(), button.Height(), dialog,
                            HMENU(INT_PTR(IDOK)), instance, nullptr);
  SendMessageW(ok, WM_SETFONT, WPARAM(box.buttonFont.get()), FALSE);
  SetFocus(ok);
  box.icon = ProgramIcon(instance, box.image1.Width() - box.S(1));
  box.iconOwned = box.icon != LoadIconW(nullptr, IDI_APPLICATION);
}

// Fixes the client size and centres the dialog on the screen, by its outer frame.
void Place(HWND dialog, const AboutBox& box) {
  const Rect outer = SetClientSize(dialog, box.S(kWidth), box.height, box.dpi);
  const Rect r = ScreenOf(GetWindow(dialog, GW_OWNER)).Centred(outer.Width(), outer.Height());
  SetWindowPos(dialog, nullptr, r.Left, r.Top, r.Width(), r.Height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void Paint(HWND dialog, const AboutBox& box) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(dialog, &ps);
  DrawBevelPanel(dc, box.groupBox1);
  DrawIconEx(dc, box.image1.Left, box.image1.Top, box.icon, box.image1.Width(), box.image1.Height(),
             0, nullptr, DI_NORMAL);
  DrawBevelPanel(dc, box.panel1);
  box.lines.Paint(dc);
  EndPaint(dialog, &ps);
}

struct DialogStart {
  HINSTANCE instance;
  AboutBox* box;
};

INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM w, LPARAM l) {
  auto* box = reinterpret_cast<AboutBox*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
  switch (message) {
    case WM_INITDIALOG: {
      auto* start = reinterpret_cast<DialogStart*>(l);
      SetWindowLongPtrW(dialog, GWLP_USERDATA, LONG_PTR(start->box));
      SetWindowTextW(dialog, UiText(str::kAboutCaption).c_str());
      LayOut(*start->box, dialog, start->instance);
      Place(dialog, *start->box);
      return FALSE;  // the focus is set: on the OK button
    }
    case WM_PAINT:
      if (!box) return FALSE;
      Paint(dialog, *box);
      return TRUE;
    case WM_DPICHANGED: {
      // Moved to a screen of another density: laid out anew for it, where the system puts it.
      if (!box) return FALSE;
      if (HWND ok = GetDlgItem(dialog, IDOK)) DestroyWindow(ok);
      ReleaseIcon(*box);
      *box = AboutBox(LOWORD(w));
      LayOut(*box, dialog, HINSTANCE(GetWindowLongPtrW(dialog, GWLP_HINSTANCE)));
      SetClientSize(dialog, box->S(kWidth), box->height, box->dpi);
      if (const auto* suggested = reinterpret_cast<const RECT*>(l))
        SetWindowPos(dialog, nullptr, suggested->left, suggested->top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      InvalidateRect(dialog, nullptr, TRUE);
      return TRUE;
    }
    case WM_SETCURSOR: {
      if (!box || HWND(w) != dialog) return FALSE;
      POINT p;
      GetCursorPos(&p);
      ScreenToClient(dialog, &p);
      if (!box->lines.LinkAt(p)) return FALSE;
      SetCursor(LoadCursorW(nullptr, IDC_HAND));
      SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
      return TRUE;
    }
    case WM_LBUTTONDOWN:
      if (!box) return FALSE;
      box->pressedLink = box->lines.LinkAt(POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
      return TRUE;
    case WM_LBUTTONUP: {
      // A click: pressed and released on the same link line.
      if (!box) return FALSE;
      const int address = box->lines.LinkAt(POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
      if (address && address == std::exchange(box->pressedLink, 0)) OpenAddress(address);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL) {
        EndDialog(dialog, LOWORD(w));
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

void ShowAboutBox(HINSTANCE instance, HWND owner) {
  // A dialog without controls of its own: they are made in code, sized in pixels.
  struct alignas(4) Template {
    DLGTEMPLATE dialog;
    WORD menu = 0, windowClass = 0, title = 0;
  } tmpl{};
  tmpl.dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  // Above the progress window too, which is kept above every other window: the About box can be
  // opened while it is shown, and must not open hidden behind it.
  tmpl.dialog.dwExtendedStyle = WS_EX_DLGMODALFRAME | WS_EX_TOPMOST;
  AboutBox box(WindowDpi(owner));
  DialogStart start{instance, &box};
  DialogBoxIndirectParamW(instance, &tmpl.dialog, owner, &AboutProc, LPARAM(&start));
  ReleaseIcon(box);
}

}  // namespace tessora::win32
