/*
 * Windows-side drawing helpers for the companion windows: text of string ids, opening addresses,
 * screen rectangles, text lines, resource pictures, panel borders and window-class registration.
 * TextLines measures each line as it is added, using a temporary memory DC. It keeps its fonts in
 * a map by stretch, so each stretch's normal, bold and link fonts are created once and shared by
 * Measure, LineSpacing and Paint. FitLines re-measures a group of lines at narrower stretches
 * until they end within a right edge.
 */
#include "win32/controls.h"

#include <optional>

#include "platform/image24.h"
#include "platform/jpeg_reader.h"
#include "platform/resources.h"
#include "platform/strings.h"
#include "platform/utf16.h"
#include "platform/window_layout.h"

namespace tessora::win32 {

std::wstring UiText(int id) {
  return Utf16(Text(id));
}

void OpenAddress(int addressId) {
  const std::wstring address = UiText(addressId);
  // An id with no text opens nothing.
  if (address.empty()) return;
  ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

Rect WorkArea() {
  RECT r{};
  // If the work area can't be read, the whole primary screen is used instead, task bar included.
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0))
    r = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return ToRect(r);
}

Rect ScreenOf(HWND window) {
  // With no window, the monitor holding the point (0,0) is used, which is the primary one.
  HMONITOR monitor = window ? MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY)
                            : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (monitor && GetMonitorInfoW(monitor, &info)) return ToRect(info.rcMonitor);
  return Rect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

namespace {

// A memory drawing context for measuring text.
class MeasureDc {
 public:
  MeasureDc() : dc_(CreateCompatibleDC(nullptr)) {}
  ~MeasureDc() { DeleteDC(dc_); }
  MeasureDc(const MeasureDc&) = delete;
  MeasureDc& operator=(const MeasureDc&) = delete;
  // The font stays selected in the DC until the DC is deleted.
  HDC Use(HFONT font) {
    SelectObject(dc_, font);
    return dc_;
  }

 private:
  HDC dc_;
};

}  // namespace

TextLines::TextLines(const LOGFONTW& base) : base_(base) {}

// Fonts for a stretch are made on first use. For a stretch other than 100, the base font is
// created once just to read its average character width. lfWidth is then set to that width times
// the stretch percent, at least 1. Example: width 7 at stretch 80 gives MulDiv(7, 80, 100) = 6. A
// link line always takes the underlined font, even when Bold is set.
HFONT TextLines::FontOf(const TextLine& line) const {
  auto found = fonts_.find(line.Stretch);
  if (found == fonts_.end()) {
    Fonts fonts;
    LOGFONTW font = base_;
    if (line.Stretch != 100) {
      FontHandle normal(CreateFontIndirectW(&font));
      MeasureDc measure;
      TEXTMETRICW metrics{};
      GetTextMetricsW(measure.Use(normal.get()), &metrics);
      font.lfWidth = std::max<LONG>(1, MulDiv(metrics.tmAveCharWidth, line.Stretch, 100));
    }
    fonts.Normal.reset(CreateFontIndirectW(&font));
    LOGFONTW bold = font;
    bold.lfWeight = FW_BOLD;
    fonts.Bold.reset(CreateFontIndirectW(&bold));
    LOGFONTW link = font;
    link.lfUnderline = TRUE;
    fonts.Link.reset(CreateFontIndirectW(&link));
    found = fonts_.emplace(line.Stretch, std::move(fonts)).first;
  }
  const Fonts& fonts = found->second;
  if (line.LinkAddressId) return fonts.Link.get();
  return line.Bold ? fonts.Bold.get() : fonts.Normal.get();
}

void TextLines::Measure(TextLine& line) const {
  MeasureDc measure;
  HDC dc = measure.Use(FontOf(line));
  // A wrapped line keeps its Left, Top and Right; DT_CALCRECT only finds the height its wrapped
  // text needs at that width.
  if (line.Wrap) {
    RECT r{0, 0, line.Place.Width(), 0};
    DrawTextW(dc, line.Text.c_str(), int(line.Text.size()), &r,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    line.Place.Bottom = line.Place.Top + (r.bottom - r.top);
    return;
  }
  SIZE size{};
  GetTextExtentPoint32W(dc, line.Text.c_str(), int(line.Text.size()), &size);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  line.Place.Right = line.Place.Left + size.cx;
  // The height is the larger of the text extent and the font's full height.
  line.Place.Bottom = line.Place.Top + std::max<LONG>(size.cy, metrics.tmHeight);
}

size_t TextLines::Add(TextLine line) {
  Measure(line);
  lines_.push_back(std::move(line));
  return lines_.size() - 1;
}

// The extents at the current stretch go to ChooseFontStretch. Its test re-measures every line at
// each stretch tried and passes only if every line ends at or before right. Because applied
// records the last stretch measured, the lines are measured again only when the chosen stretch
// differs from it.
void TextLines::FitLines(const std::vector<size_t>& which, int32_t right, int32_t minStretch) {
  std::vector<TextExtent> extents;
  for (size_t i : which)
    extents.push_back(TextExtent{lines_[i].Place.Left, lines_[i].Place.Width()});
  int32_t applied = 100;
  auto remeasure = [&](int32_t stretch) {
    applied = stretch;
    for (size_t i : which) {
      lines_[i].Stretch = stretch;
      Measure(lines_[i]);
    }
  };
  const int32_t chosen = ChooseFontStretch(extents, right, minStretch, [&](int32_t stretch) {
    remeasure(stretch);
    for (size_t i : which)
      if (lines_[i].Place.Right > right) return false;
    return true;
  });
  if (chosen != applied) remeasure(chosen);
}

void TextLines::WrapAt(size_t i, int32_t width) {
  TextLine& line = lines_[i];
  line.Wrap = true;
  // Right is set to Left + width before Measure, which then keeps that width and sets only the
  // height.
  line.Place.Right = line.Place.Left + width;
  Measure(line);
}

int32_t TextLines::LineSpacing(size_t i) const {
  MeasureDc measure;
  TEXTMETRICW metrics{};
  GetTextMetricsW(measure.Use(FontOf(lines_[i])), &metrics);
  return metrics.tmHeight + metrics.tmExternalLeading;
}

void TextLines::Move(size_t i, int32_t left, int32_t top) {
  Rect& r = lines_[i].Place;
  // Moves the whole rectangle so its top-left is (left, top), keeping its size.
  r = r.Translated(left - r.Left, top - r.Top);
}

void TextLines::Paint(HDC dc) const {
  // Text is drawn over the window's own background. DT_NOCLIP lets text that runs past its Place
  // still be drawn.
  SetBkMode(dc, TRANSPARENT);
  const COLORREF text = GetSysColor(COLOR_BTNTEXT);
  for (const TextLine& line : lines_) {
    HGDIOBJ old = SelectObject(dc, FontOf(line));
    SetTextColor(dc, line.LinkAddressId ? RGB(0, 0, 255) : text);
    RECT r = ToRECT(line.Place);
    DrawTextW(dc, line.Text.c_str(), int(line.Text.size()), &r,
              DT_NOPREFIX | DT_NOCLIP | (line.Wrap ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, old);
  }
}

int TextLines::LinkAt(POINT p) const {
  for (const TextLine& line : lines_)
    if (line.LinkAddressId && line.Place.Contains(Point{p.x, p.y})) return line.LinkAddressId;
  return 0;
}

PictureResource::PictureResource(int id, KeptRows kept) : kept_(kept) {
  std::optional<Image24> picture = ReadJpeg(FindResource(ResourceType::Image, id));
  // A missing or unreadable picture returns before pixels_ is assigned, so the resource stays
  // empty.
  if (!picture || picture->IsEmpty()) return;
  pixels_ = Surface(picture->Width(), picture->Height());
  pixels_.CopyFrom(0, 0, picture->Width(), picture->Height(), *picture, 0, 0);
}

void PictureResource::Paint(HDC dc, const Rect& r) const {
  if (IsEmpty()) return;
  PaintSurface(dc, r, pixels_,
               ShownPartOfPicture(pixels_.Width(), pixels_.Height(), r.Width(), r.Height(), kept_),
               false);
}

void PaintSurface(HDC dc, const Rect& r, const Surface& surface, const Rect& part, bool nearest) {
  if (surface.Width() == 0 || surface.Height() == 0) return;
  // Nothing is drawn for an empty surface, an empty part, or a part whose rows lie outside the
  // surface.
  if (part.IsEmpty() || part.Top < 0 || part.Bottom > surface.Height()) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = surface.Width();
  // Top-down rows, starting with the part's first row: the system counts a source rectangle's
  // rows from the bottom of the bits it is given, so the bits hold the part's rows and no more.
  info.bmiHeader.biHeight = -part.Height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;  // 0xFFRRGGBB: blue, green, red, unused
  info.bmiHeader.biCompression = BI_RGB;
  const int oldMode = SetStretchBltMode(dc, nearest ? COLORONCOLOR : HALFTONE);
  POINT oldOrigin{};
  // HALFTONE requires the brush origin to be reset after the mode is set; the old origin is
  // restored afterwards.
  if (!nearest) SetBrushOrgEx(dc, 0, 0, &oldOrigin);
  // The source x is part.Left within full-width rows. The source y is 0 because the bits start at
  // row part.Top.
  StretchDIBits(dc, r.Left, r.Top, r.Width(), r.Height(), part.Left, 0, part.Width(), part.Height(),
                surface.Row(part.Top), &info, DIB_RGB_COLORS, SRCCOPY);
  SetStretchBltMode(dc, oldMode);
  if (!nearest) SetBrushOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
}

void DrawBevelPanel(HDC dc, const Rect& r) {
  RECT rc = ToRECT(r);
  DrawEdge(dc, &rc, EDGE_ETCHED, BF_RECT);
}

void DrawRaisedPanel(HDC dc, const Rect& r) {
  RECT rc = ToRECT(r);
  DrawEdge(dc, &rc, EDGE_RAISED, BF_RECT);
}

const wchar_t* RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC proc) {
  WNDCLASSEXW known{};
  known.cbSize = sizeof known;
  // A class already registered under this name for the instance is left as it is, even with
  // another procedure. The name is returned either way, and a failed RegisterClassExW is not
  // reported.
  if (GetClassInfoExW(instance, name, &known)) return name;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = name;
  RegisterClassExW(&wc);
  return name;
}

}  // namespace tessora::win32
