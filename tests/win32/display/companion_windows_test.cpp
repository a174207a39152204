// The companion windows made for real, in a display with a window manager (under wine: Xvfb and
// openbox): their places, their states and what the user's keys and clicks do.
#include <gtest/gtest.h>

#include "win32/windows_api.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/geometry.h"
#include "platform/image24.h"
#include "platform/jpeg_reader.h"
#include "platform/resources.h"
#include "platform/strings.h"
#include "platform/utf16.h"
#include "win32/about.h"
#include "win32/companion_windows.h"
#include "win32/display/pump.h"
#include "win32/dpi.h"
#include "win32/window_layout.h"

namespace tessora {
namespace {

Rect WindowRect(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return Rect{r.left, r.top, r.right, r.bottom};
}

Rect ClientSize(HWND w) {
  RECT r{};
  GetClientRect(w, &r);
  return Rect{r.left, r.top, r.right, r.bottom};
}

Rect WorkAreaNow() {
  RECT r{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
  return Rect{r.left, r.top, r.right, r.bottom};
}

std::wstring WindowText(HWND w) {
  wchar_t text[256] = {};
  GetWindowTextW(w, text, 256);
  return text;
}

// Handles what is waiting, as the program's main loop does (PreTranslate first).
void Pump(CompanionWindows& windows) {
  test::PumpMessages([&](MSG& msg) { return windows.PreTranslate(msg); });
}

// The same until done() or 10 seconds have passed; whether done() came true.
bool PumpUntil(CompanionWindows& windows, const std::function<bool()>& done) {
  return test::PumpUntil(done, 10000, [&](MSG& msg) { return windows.PreTranslate(msg); });
}

// A picture of four coloured quarters.
Image24 Quarters(int32_t w, int32_t h) {
  Image24 picture(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* p = picture.Row(y) + 3 * x;
      const bool right = x >= w / 2, bottom = y >= h / 2;
      p[0] = right ? 255 : 0;   // blue
      p[1] = bottom ? 255 : 0;  // green
      p[2] = right == bottom ? 200 : 0;
    }
  return picture;
}

class CompanionWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLanguage("en");
    instance_ = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = instance_;
    wc.lpszClassName = L"CompanionTestMain";
    RegisterClassW(&wc);
    const Rect work = WorkAreaNow();
    main_ =
        CreateWindowExW(0, L"CompanionTestMain", L"Main", WS_OVERLAPPEDWINDOW, work.Left, work.Top,
                        work.Width(), work.Height(), nullptr, nullptr, instance_, nullptr);
    ShowWindow(main_, SW_SHOW);
    dpi_ = win32::WindowDpi(main_);
  }
  void TearDown() override {
    windows_.reset();
    DestroyWindow(main_);
  }
  CompanionWindows& Make() {
    windows_ = std::make_unique<CompanionWindows>(
        instance_, main_, [this] { ++progressClosed_; }, [this] { ++thumbnailClosed_; });
    return *windows_;
  }

  // A designed length in the pixels of this display (run at 96 and at 192 dots per inch).
  [[nodiscard]] int32_t S(int32_t logical) const { return ScaledToDpi(logical, dpi_); }

  HINSTANCE instance_ = nullptr;
  HWND main_ = nullptr;
  uint32_t dpi_ = 96;
  std::unique_ptr<CompanionWindows> windows_;
  int progressClosed_ = 0;
  int thumbnailClosed_ = 0;
};

TEST_F(CompanionWindowsTest, ProgressWindowStartsTheGameOnReturnOnlyOnceBuilt) {
  CompanionWindows& windows = Make();
  HWND progress = windows.ProgressWindow();
  HWND button = windows.ProgressButton();
  ASSERT_TRUE(progress);
  EXPECT_FALSE(windows.Progress().Visible());
  EXPECT_EQ(GetWindow(progress, GW_OWNER), main_);
  EXPECT_TRUE(GetWindowLongPtrW(progress, GWL_EXSTYLE) & WS_EX_TOPMOST);

  // A build of 4 x 3 pieces.
  windows.Progress().SetMax(11);
  windows.Progress().SetPosition(0);
  windows.Progress().EnableButton(false);
  windows.Progress().Show();
  Pump(windows);
  EXPECT_TRUE(windows.Progress().Visible());
  EXPECT_TRUE(IsWindowVisible(progress));
  // No frame: the designed size, scaled with the screen's density, is the outer size; centred
  // on the screen.
  const Rect r = WindowRect(progress);
  EXPECT_EQ(r.Width(), S(323));
  EXPECT_EQ(r.Height(), S(469));
  const Rect screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  EXPECT_EQ(r, screen.Centred(S(323), S(469)));
  EXPECT_FALSE(IsWindowEnabled(button));
  const Rect buttonPlace = WindowRect(button);
  EXPECT_EQ(buttonPlace.Width(), S(305));
  EXPECT_EQ(buttonPlace.Height(), S(25));

  // Moved to a screen of twice the density: twice the size, the place the system suggests, the
  // button with it; and back.
  const RECT moved{r.Left + 10, r.Top + 20, r.Left + 10 + 2 * r.Width(),
                   r.Top + 20 + 2 * r.Height()};
  const auto twice = WORD(2 * dpi_);
  SendMessageW(progress, WM_DPICHANGED, MAKEWPARAM(twice, twice), LPARAM(&moved));
  const Rect doubled = WindowRect(progress);
  EXPECT_EQ(doubled, (Rect{r.Left + 10, r.Top + 20, r.Left + 10 + ScaledToDpi(323, twice),
                           r.Top + 20 + ScaledToDpi(469, twice)}));
  EXPECT_EQ(WindowRect(button).Width(), ScaledToDpi(305, twice));
  const RECT back{r.Left, r.Top, r.Right, r.Bottom};
  SendMessageW(progress, WM_DPICHANGED, MAKEWPARAM(WORD(dpi_), WORD(dpi_)), LPARAM(&back));
  EXPECT_EQ(WindowRect(progress), r);
  EXPECT_EQ(WindowRect(button), buttonPlace);

  HWND bar = FindWindowExW(progress, nullptr, PROGRESS_CLASSW, nullptr);
  ASSERT_TRUE(bar);
  for (int32_t i = 1; i <= 11; ++i)
    windows.Progress().SetPosition(windows.Progress().Position() + 1);
  EXPECT_EQ(windows.Progress().Position(), 11);
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 11);
  EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, FALSE, 0), 11);

  // Return while the build is not done does nothing.
  PostMessageW(button, WM_KEYDOWN, VK_RETURN, 0);
  PostMessageW(progress, WM_KEYDOWN, VK_ESCAPE, 0);
  Pump(windows);
  EXPECT_TRUE(windows.Progress().Visible());
  EXPECT_EQ(progressClosed_, 0);

  windows.Progress().EnableButton(true);
  EXPECT_TRUE(IsWindowEnabled(button));
  PostMessageW(button, WM_KEYDOWN, VK_RETURN, 0);
  PostMessageW(button, WM_KEYDOWN, VK_RETURN, 0);
  Pump(windows);
  EXPECT_FALSE(windows.Progress().Visible());
  EXPECT_FALSE(IsWindowVisible(progress));
  EXPECT_EQ(progressClosed_, 1);

  // The next build shows it again where the user left it.
  SetWindowPos(progress, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  windows.Progress().EnableButton(false);
  windows.Progress().Show();
  Pump(windows);
  EXPECT_EQ(WindowRect(progress).TopLeft(), (Point{40, 30}));
  windows.Progress().EnableButton(true);
  // The button itself, and Alt+F4 (a close), start the game too.
  SendMessageW(button, BM_CLICK, 0, 0);
  Pump(windows);
  EXPECT_FALSE(windows.Progress().Visible());
  EXPECT_EQ(progressClosed_, 2);
  windows.Progress().Show();
  SendMessageW(progress, WM_CLOSE, 0, 0);
  EXPECT_EQ(progressClosed_, 3);
  // A window already hidden does not start the clock again.
  SendMessageW(progress, WM_CLOSE, 0, 0);
  EXPECT_EQ(progressClosed_, 3);
}

// The picture of the game in play keeps its bottom rows, the status bar drawn in it, whole when
// the texts below need more room and their panel grows over the picture.
TEST_F(CompanionWindowsTest, ProgressWindowShowsTheStatusBarOfItsGamePictureWhole) {
  const std::optional<Image24> picture =
      ReadJpeg(FindResource(ResourceType::Image, res::kInPlayJpeg));
  ASSERT_TRUE(picture && !picture->IsEmpty());
  CompanionWindows& windows = Make();
  windows.Progress().Show();
  Pump(windows);
  HWND progress = windows.ProgressWindow();
  UpdateWindow(progress);
  const Rect place = windows.ProgressGamePicturePlace();
  ASSERT_GT(place.Width(), 0);
  ASSERT_GT(place.Height(), 0);
  // Each pixel of the status bar's rows against the first screen pixel it covers, counted from
  // the bottom of the place (a smooth enlargement blends the others with the next pixel).
  constexpr int32_t kStatusBar = 17;  // rows of the status bar at the picture's bottom
  const double scale = double(place.Width()) / picture->Width();
  HDC dc = GetDC(progress);
  int64_t difference = 0, samples = 0;
  for (int32_t row = picture->Height() - kStatusBar; row < picture->Height(); ++row) {
    const auto y = place.Bottom - int32_t((picture->Height() - row) * scale);
    for (int32_t x = 0; x < picture->Width(); ++x) {
      const COLORREF shown = GetPixel(dc, place.Left + int32_t(x * scale), y);
      const uint8_t* p = picture->Row(row) + 3 * x;  // blue, green, red
      difference += std::abs(int(GetRValue(shown)) - p[2]) +
                    std::abs(int(GetGValue(shown)) - p[1]) + std::abs(int(GetBValue(shown)) - p[0]);
      samples += 3;
    }
  }
  ReleaseDC(progress, dc);
  EXPECT_LT(double(difference) / double(samples), 8.0);
}

TEST_F(CompanionWindowsTest, ProgressBarRangeStaysSane) {
  CompanionWindows& windows = Make();
  ProgressView& p = windows.Progress();
  struct Case {
    const char* name;
    int32_t max, position, wantMax, wantPosition;
  } cases[] = {
      {"within", 10, 4, 10, 4},
      {"beyond the maximum", 10, 15, 10, 10},
      {"below zero", 10, -3, 10, 0},
      {"negative maximum", -5, 3, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p.SetMax(c.max);
    p.SetPosition(c.position);
    EXPECT_EQ(p.Max(), c.wantMax);
    EXPECT_EQ(p.Position(), c.wantPosition);
  }
}

TEST_F(CompanionWindowsTest, ProgressWindowSpeaksTheLanguageInUse) {
  ASSERT_TRUE(SetLanguage("de"));
  CompanionWindows& windows = Make();
  const std::wstring german = Utf16(Text(str::kStartGame));
  SetLanguage("en");
  EXPECT_NE(german, Utf16(Text(str::kStartGame)));
  EXPECT_EQ(WindowText(windows.ProgressButton()), german);
}

TEST_F(CompanionWindowsTest, ThumbnailSitsInTheWorkAreasCornerAndShowsThePicture) {
  CompanionWindows& windows = Make();
  const Rect work = WorkAreaNow();
  EXPECT_EQ(windows.Thumbnail(), nullptr);

  // Without a picture: white, of the designed outer size, one pixel inside the corner.
  windows.OpenThumbnail(nullptr, 1.0);
  Pump(windows);
  HWND thumb = windows.ThumbnailWindow();
  ASSERT_TRUE(thumb);
  EXPECT_NE(windows.Thumbnail(), nullptr);
  EXPECT_TRUE(IsWindowVisible(thumb));
  EXPECT_EQ(GetWindow(thumb, GW_OWNER), main_);
  EXPECT_TRUE(GetWindowLongPtrW(thumb, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_EQ(WindowText(thumb), Utf16(Text(str::kThumbnailCaption)));
  Rect r = WindowRect(thumb);
  EXPECT_EQ(r.Width(), S(172));
  EXPECT_EQ(r.Height(), S(151));
  EXPECT_EQ(r.Right, work.Right - 1);
  EXPECT_EQ(r.Bottom, work.Bottom - 1);

  // A picture drawn for a density of 1: the client area takes its logical size, back in the
  // corner even after the user moved it.
  SetWindowPos(thumb, nullptr, 10, 10, 300, 300, SWP_NOZORDER | SWP_NOACTIVATE);
  const Image24 picture = Quarters(120, 90);
  windows.Thumbnail()->SetPicture(&picture, 1.0);
  PumpUntil(windows, [&] {
    const Rect now = WindowRect(thumb);
    return now.Right == work.Right - 1 && now.Bottom == work.Bottom - 1;
  });
  EXPECT_EQ(ClientSize(thumb), (Rect{0, 0, S(120), S(90)}));
  r = WindowRect(thumb);
  EXPECT_EQ(r.Right, work.Right - 1);
  EXPECT_EQ(r.Bottom, work.Bottom - 1);
  EXPECT_GE(r.Left, 0);
  EXPECT_GE(r.Top, 0);

  // What it shows: the picture, pixel for pixel on a screen of a density of 1.
  UpdateWindow(thumb);
  HDC dc = GetDC(thumb);
  EXPECT_EQ(GetPixel(dc, S(10), S(10)), RGB(200, 0, 0));
  EXPECT_EQ(GetPixel(dc, S(110), S(10)), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, S(10), S(80)), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dc, S(110), S(80)), RGB(200, 255, 255));
  ReleaseDC(thumb, dc);

  // A picture drawn for this screen's density (ratio times as many pixels as logical ones): its
  // logical size on as many of the screen's pixels as the picture has, every one of them shown
  // (columns alternating in colour, not in pairs).
  const double ratio = double(dpi_) / 96;
  Image24 detailed(2 * 120, 2 * 90);
  for (int32_t y = 0; y < detailed.Height(); ++y)
    for (int32_t x = 0; x < detailed.Width(); ++x) {
      uint8_t* p = detailed.Row(y) + 3 * x;
      p[0] = p[1] = p[2] = x % 2 ? 255 : 0;
    }
  windows.Thumbnail()->SetPicture(&detailed, ratio);
  Pump(windows);
  EXPECT_EQ(ClientSize(thumb), (Rect{0, 0, 240, 180}));
  UpdateWindow(thumb);
  dc = GetDC(thumb);
  for (int32_t x = 100; x < 110; ++x)
    EXPECT_EQ(GetPixel(dc, x, 50), x % 2 ? RGB(255, 255, 255) : RGB(0, 0, 0)) << x;
  ReleaseDC(thumb, dc);
  // On a screen of twice the density the same picture takes twice as many pixels.
  RECT place{};
  GetWindowRect(thumb, &place);
  const auto twice = WORD(2 * dpi_);
  SendMessageW(thumb, WM_DPICHANGED, MAKEWPARAM(twice, twice), LPARAM(&place));
  EXPECT_EQ(ClientSize(thumb), (Rect{0, 0, 480, 360}));
  r = WindowRect(thumb);
  EXPECT_EQ(r.Right, work.Right - 1);
  EXPECT_EQ(r.Bottom, work.Bottom - 1);
  SendMessageW(thumb, WM_DPICHANGED, MAKEWPARAM(WORD(dpi_), WORD(dpi_)), LPARAM(&place));
  windows.Thumbnail()->SetPicture(&picture, 1.0);

  // The user's close box: the window goes and the owner hears of it once.
  SendMessageW(thumb, WM_CLOSE, 0, 0);
  EXPECT_EQ(thumbnailClosed_, 1);
  EXPECT_EQ(windows.Thumbnail(), nullptr);
  EXPECT_FALSE(IsWindow(thumb));

  // Opened again, then closed by the menu command: no word to the owner.
  windows.OpenThumbnail(&picture, 1.0);
  thumb = windows.ThumbnailWindow();
  EXPECT_EQ(ClientSize(thumb), (Rect{0, 0, S(120), S(90)}));
  windows.CloseThumbnail();
  EXPECT_FALSE(IsWindow(thumb));
  EXPECT_EQ(thumbnailClosed_, 1);
}

// The About box is modal: a timer of this thread looks at it while it runs, then presses OK.
struct AboutSeen {
  HWND dialog = nullptr;
  Rect client, outer;
  bool ownerEnabled = true;
  bool onTop = false;  // what is seen at the dialog's middle is the dialog
  HWND owner = nullptr;
  uint32_t dpi = 96;
  Rect clientAfter;  // after a move to a screen of twice the density
};
AboutSeen* g_seen = nullptr;

void CALLBACK LookAtAbout(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND w, LPARAM out) -> BOOL {
        wchar_t cls[64] = {};
        GetClassNameW(w, cls, 64);
        if (std::wstring(cls) != L"#32770" || !IsWindowVisible(w)) return TRUE;
        *reinterpret_cast<HWND*>(out) = w;
        return FALSE;
      },
      LPARAM(&dialog));
  if (!dialog) return;
  KillTimer(nullptr, id);
  g_seen->dialog = dialog;
  g_seen->client = ClientSize(dialog);
  g_seen->outer = WindowRect(dialog);
  g_seen->ownerEnabled = IsWindowEnabled(g_seen->owner) != FALSE;
  const Rect& r = g_seen->outer;
  const POINT middle{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  g_seen->onTop = GetAncestor(WindowFromPoint(middle), GA_ROOT) == dialog;
  const RECT place{r.Left, r.Top, r.Right, r.Bottom};
  const auto twice = WORD(2 * g_seen->dpi);
  SendMessageW(dialog, WM_DPICHANGED, MAKEWPARAM(twice, twice), reinterpret_cast<LPARAM>(&place));
  g_seen->clientAfter = ClientSize(dialog);
  // Its OK button, made anew, still ends it.
  PostMessageW(dialog, WM_KEYDOWN, VK_RETURN, 0);
}

TEST_F(CompanionWindowsTest, AboutBoxIsModalCentredAndClosesWithReturn) {
  // Opened while the progress window is still shown: it must not open hidden behind it.
  CompanionWindows& windows = Make();
  windows.Progress().Show();
  Pump(windows);
  AboutSeen seen;
  seen.owner = main_;
  seen.dpi = dpi_;
  g_seen = &seen;
  SetTimer(nullptr, 0, 100, &LookAtAbout);
  ShowAboutBox(instance_, main_);
  g_seen = nullptr;
  ASSERT_TRUE(seen.dialog);
  EXPECT_FALSE(seen.ownerEnabled);
  EXPECT_TRUE(seen.onTop);
  EXPECT_TRUE(IsWindowEnabled(main_));
  EXPECT_FALSE(IsWindow(seen.dialog));
  EXPECT_EQ(seen.client.Width(), S(288));
  EXPECT_GE(seen.client.Height(), S(397));
  EXPECT_EQ(seen.clientAfter.Width(), ScaledToDpi(288, 2 * dpi_));
  EXPECT_GE(seen.clientAfter.Height(), ScaledToDpi(397, 2 * dpi_));
  const Rect screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  EXPECT_EQ(seen.outer, screen.Centred(seen.outer.Width(), seen.outer.Height()));
}

}  // namespace
}  // namespace tessora
