// What the companion windows draw with: the system's message font (narrowed when a language's
// lines are too wide), text lines and link lines painted by their window, pictures from the
// resources, bevelled panels, and the browser for the links.
#pragma once

#include "win32/windows_api.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/surface.h"
#include "platform/window_layout.h"

namespace tessora::win32 {

// The program's text of a string id, as Windows takes it.
std::wstring UiText(int id);

// Opens an address (a string id) in the user's browser; a failure is ignored.
void OpenAddress(int addressId);

// The desktop's work area (the screen less the task bar).
Rect WorkArea();
// The whole screen of the monitor window is on (the primary one without a window).
Rect ScreenOf(HWND window);

inline Rect ToRect(const RECT& r) {
  return Rect{r.left, r.top, r.right, r.bottom};
}
inline RECT ToRECT(const Rect& r) {
  return RECT{r.Left, r.Top, r.Right, r.Bottom};
}

// A font owned: released with its owner.
struct FontDeleter {
  void operator()(HFONT f) const {
    if (f) DeleteObject(f);
  }
};
using FontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

// A line of text a window paints: at its place, in the window's font (bold, or a link: blue and
// underlined with the hand cursor), on one line or wrapped at its width.
struct TextLine {
  std::wstring Text;
  Rect Place;  // Left and Top as laid out; Right and Bottom from the text once measured
  bool Bold = false;
  int LinkAddressId = 0;  // a string id of an address; 0: not a link
  bool Wrap = false;      // Place.Right fixed: the text wraps before it
  // The font's width in percent. GDI narrows a font by whole pixels of its average character
  // width: at the small sizes of dialogs, in steps of a fifth or a sixth.
  int32_t Stretch = 100;
};

// The lines of one window with the fonts they are drawn in.
class TextLines {
 public:
  explicit TextLines(const LOGFONTW& base);

  // Appends a line and measures it; returns its index.
  size_t Add(TextLine line);
  TextLine& operator[](size_t i) { return lines_[i]; }
  [[nodiscard]] const TextLine& operator[](size_t i) const { return lines_[i]; }

  // Narrows the font of the lines given, all alike, until each ends before right (their
  // positions are in one parent's coordinates), down to minStretch percent; lines that still do
  // not fit are left to wrap.
  void FitLines(const std::vector<size_t>& which, int32_t right, int32_t minStretch);
  // Lets line i wrap at width: its height becomes that of its wrapped text.
  void WrapAt(size_t i, int32_t width);
  // The line spacing of line i's font.
  [[nodiscard]] int32_t LineSpacing(size_t i) const;
  void Move(size_t i, int32_t left, int32_t top);

  void Paint(HDC dc) const;
  // The address id of the link line at p; 0 where there is none.
  [[nodiscard]] int LinkAt(POINT p) const;

 private:
  HFONT FontOf(const TextLine& line) const;
  void Measure(TextLine& line) const;

  // The fonts of one stretch: normal, bold, link.
  struct Fonts {
    FontHandle Normal, Bold, Link;
  };
  LOGFONTW base_;
  mutable std::map<int32_t, Fonts> fonts_;  // by stretch, made when first needed
  std::vector<TextLine> lines_;
};

// A picture of the resources, drawn stretched over a rectangle (of a picture shaped otherwise
// than the rectangle, the middle: it is never squeezed). Empty when it is missing or damaged.
class PictureResource {
 public:
  // kept: which rows stay shown when the picture is taller than the area it is painted on.
  explicit PictureResource(int id, KeptRows kept = KeptRows::Middle);
  [[nodiscard]] bool IsEmpty() const { return pixels_.Width() == 0; }
  void Paint(HDC dc, const Rect& r) const;

 private:
  Surface pixels_;
  KeptRows kept_;
};

// Copies a surface's area onto dc, scaled to r; smoothly or, with nearest, pixel for pixel.
void PaintSurface(HDC dc, const Rect& r, const Surface& surface, const Rect& part, bool nearest);

// The two-pixel border of a panel: a lowered outer and a raised inner bevel.
void DrawBevelPanel(HDC dc, const Rect& r);
// The two-pixel raised border of a window-filling panel.
void DrawRaisedPanel(HDC dc, const Rect& r);

// For the procedure of a window made with its object as the creation parameter: the object, or
// null before it is known. The object's handle member is set at WM_NCCREATE and cleared at
// WM_NCDESTROY, after which the window no longer refers to the object.
template <typename T>
T* WindowObject(HWND T::*handle, HWND hwnd, UINT message, LPARAM l) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<T*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
    self->*handle = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, LONG_PTR(self));
    return self;
  }
  auto* self = reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self && message == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->*handle = nullptr;
  }
  return self;
}

// Registers a window class of this program once; returns its name.
const wchar_t* RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC proc);

}  // namespace tessora::win32
