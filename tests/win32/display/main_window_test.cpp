// The main window made for real with a game of a small puzzle, in a display with a window
// manager (under wine: Xvfb and openbox), driven through its window procedure: the mouse taken
// away in the middle of a drag, and a move to a screen of another density (WM_DPICHANGED, which
// wine never sends by itself).
#include <gtest/gtest.h>

#include "win32/windows_api.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/board_state.h"
#include "platform/strings.h"
#include "support/fake_platform.h"
#include "support/package_files.h"
#include "support/picture_files.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "win32/display/pump.h"
#include "win32/dpi.h"
#include "win32/main_window.h"
#include "win32/window_layout.h"

namespace tessora {
namespace {

namespace fs = std::filesystem;

// Until done() or 20 seconds have passed; whether done() came true.
bool PumpUntil(const std::function<bool()>& done) {
  return test::PumpUntil(done, 20000);
}

// Handles what is waiting and what comes within a moment (the paints a step leaves).
void Settle() {
  test::PumpFor(300);
}

LPARAM At(int32_t x, int32_t y) {
  return MAKELPARAM(WORD(int16_t(x)), WORD(int16_t(y)));
}

// The client area as the window paints it (WM_PRINTCLIENT), as 0x00RRGGBB pixels.
struct Pixels {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> data;
  [[nodiscard]] uint32_t At(int32_t x, int32_t y) const { return data[size_t(y) * width + x]; }
};

Pixels PrintClient(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  Pixels out;
  out.width = client.right;
  out.height = client.bottom;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = out.width;
  info.bmiHeader.biHeight = -out.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // Not painted by the board: a colour no board pixel has here.
  std::fill_n(static_cast<uint32_t*>(bits), size_t(out.width) * out.height, 0x00FF00FFu);
  SendMessageW(window, WM_PRINTCLIENT, WPARAM(dc), PRF_CLIENT);
  GdiFlush();
  const auto* p = static_cast<const uint32_t*>(bits);
  out.data.assign(p, p + size_t(out.width) * out.height);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
  return out;
}

bool Near(uint32_t a, uint32_t b, int tolerance) {
  for (int shift : {0, 8, 16}) {
    const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    SetLanguage("en");
    fs::create_directory(tmp_);
    env_.push_back(std::make_unique<test::ScopedEnv>("TMP", tmp_.c_str()));
    env_.push_back(std::make_unique<test::ScopedEnv>("TEMP", tmp_.c_str()));
    env_.push_back(std::make_unique<test::ScopedEnv>("LOCALAPPDATA", dir_.File("state").c_str()));
    // 6 x 4 pieces of 48 pixels of a picture with detail everywhere, laid out in a grid.
    const std::vector<uint8_t> picture = test::EncodeBmp24(test::GradientPicture(230, 150));
    PackageTrailer t = test::TrailerFor(picture.size(), 0);
    t.SizeCode = 4;
    t.PictureIsBitmap = 1;
    t.ArrangeMode = 1;
    t.PictureScale = 100;
    t.RotationAllowed = 0;
    t.GhostAllowed = 0;
    t.ThumbnailAllowed = 0;
    test::WriteTestFile(
        puzzle_, test::AssemblePackage(test::PatternBytes(500, 1, test::kElfHead), {}, picture, t));
    form_ = std::make_unique<TFormMain>(GetModuleHandleW(nullptr));
    form_->StartGame(ui_, ui_);
    form_->Game().SetPackagePath(puzzle_);
    ShowWindow(form_->Handle(), SW_SHOWNORMAL);
    ASSERT_TRUE(PumpUntil([&] { return b().Picture && b().Pieces && !b().Pieces->empty(); }))
        << "the game was not built";
    // Dealt at the density of this display (run at 96 and at 192 dots per inch).
    dpi_ = win32::WindowDpi(Window());
    ASSERT_EQ(b().Scale, PixelScale::Nearest(dpi_ / 96.0));
    // Its drawing done.
    Settle();
  }
  void TearDown() override {
    if (form_) {
      form_->EndGame();
      form_.reset();
    }
    ClipCursor(nullptr);
  }

  BoardState& b() { return form_->Game().State(); }
  HWND Window() const { return form_->Handle(); }
  // The topmost piece and a point on its body, in the game's device pixels.
  TPuzzle& Top() { return *b().Pieces->back(); }
  Point BodyOf(const TPuzzle& p) {
    return Point{p.Rect.Left + p.Rect.Width() / 2, p.Rect.Top + p.Rect.Height() / 2};
  }
  [[nodiscard]] static bool CursorFree() {
    RECT clip{};
    GetClipCursor(&clip);
    return clip.left <= 0 && clip.top <= 0 && clip.right >= GetSystemMetrics(SM_CXSCREEN) &&
           clip.bottom >= GetSystemMetrics(SM_CYSCREEN);
  }

  test::ScopedTempDir dir_;
  std::string tmp_ = dir_.File("tmp");
  std::string puzzle_ = dir_.File("puzzle.exe");
  std::vector<std::unique_ptr<test::ScopedEnv>> env_;
  test::FakePlatform ui_;
  std::unique_ptr<TFormMain> form_;
  uint32_t dpi_ = 96;
};

// A drag ends where the button is released, or, when another window takes the mouse on the
// way, where the mouse was last seen on the board; the mouse is free again either way, and
// moves afterwards carry nothing. (The game dealt for this display: its device pixels are the
// window's.)
TEST_F(MainWindowTest, ADragEndsWhenAnotherWindowTakesTheMouse) {
  struct Case {
    const char* name;
    bool taken;   // another window takes the mouse after the first move, before any release
    Point moved;  // where the piece ends, from where it was
  };
  for (const Case& c : {Case{"released", false, {50, 30}}, Case{"taken", true, {30, 20}}}) {
    SCOPED_TRACE(c.name);
    TPuzzle& piece = Top();
    const Rect before = piece.Rect;
    const Point at = BodyOf(piece);
    SendMessageW(Window(), WM_LBUTTONDOWN, MK_LBUTTON, At(at.X, at.Y));
    ASSERT_EQ(b().Held.GrabbedPiece, &piece);
    EXPECT_EQ(GetCapture(), Window());
    SendMessageW(Window(), WM_MOUSEMOVE, MK_LBUTTON, At(at.X + 30, at.Y + 20));
    EXPECT_EQ(piece.Rect, before.Translated(30, 20));
    if (c.taken) {
      // A window of ours takes the mouse, as a window of another program could.
      HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
      SetCapture(other);
      EXPECT_EQ(b().Held.GrabbedPiece, nullptr) << "the drag goes on without the mouse";
      ReleaseCapture();
      DestroyWindow(other);
    } else {
      SendMessageW(Window(), WM_MOUSEMOVE, MK_LBUTTON, At(at.X + 50, at.Y + 30));
      SendMessageW(Window(), WM_LBUTTONUP, 0, At(at.X + 50, at.Y + 30));
      EXPECT_NE(GetCapture(), Window());
    }
    EXPECT_EQ(b().Held.GrabbedPiece, nullptr);
    EXPECT_TRUE(CursorFree()) << "the mouse is still kept on the board";
    const Rect dropped = piece.Rect;
    EXPECT_EQ(dropped, before.Translated(c.moved.X, c.moved.Y));
    // The release that the other window got, or a move without a button, changes nothing.
    SendMessageW(Window(), WM_MOUSEMOVE, 0, At(at.X + 90, at.Y + 60));
    SendMessageW(Window(), WM_LBUTTONUP, 0, At(at.X + 90, at.Y + 60));
    EXPECT_EQ(piece.Rect, dropped);
  }
}

// On a screen of twice the density (WM_DPICHANGED), the game gets logical sizes and positions:
// the board it drew for a density of 1 is shown twice as large, smoothly, until the next game,
// which is dealt at the new density; and back again.
TEST_F(MainWindowTest, OnAScreenOfAnotherDensityTheBoardIsShownStretched) {
  if (dpi_ != 96) GTEST_SKIP() << "starts on a screen of 96 dots per inch; this one has " << dpi_;
  RECT window{};
  GetWindowRect(Window(), &window);
  RECT client{};
  GetClientRect(Window(), &client);
  const int32_t width = client.right, height = client.bottom;
  ASSERT_EQ(form_->ClientWidth(), width);
  const Pixels one = PrintClient(Window());
  ASSERT_EQ(one.At(width / 2, 5) == 0x00FF00FFu, false) << "the board was not painted";

  SendMessageW(Window(), WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&window));
  EXPECT_DOUBLE_EQ(form_->DevicePixelRatio(), 2.0);
  // On the work area as before, in the same pixels: half as many logical ones.
  RECT now{};
  GetClientRect(Window(), &now);
  EXPECT_EQ(now.right, width);
  EXPECT_EQ(form_->ClientWidth(), (width + 1) / 2);
  EXPECT_EQ(form_->ClientHeight(), (height + 1) / 2);
  EXPECT_EQ(b().Scale, PixelScale{4}) << "the game in play keeps its drawing";

  // Each device pixel of the board on two by two pixels of the window, smoothed at most at the
  // edges of a change of colour.
  const Pixels two = PrintClient(Window());
  ASSERT_EQ(two.width, width);
  int total = 0, notStretched = 0, notAsBefore = 0;
  for (int32_t y = 0; y < 2 * 140; ++y)
    for (int32_t x = 0; x < 2 * 500; ++x) {
      ++total;
      notStretched += Near(two.At(x, y), one.At(x / 2, y / 2), 24) ? 0 : 1;
      notAsBefore += Near(two.At(x, y), one.At(x, y), 24) ? 0 : 1;
    }
  EXPECT_LE(notStretched, total / 20) << notStretched << " of " << total << " pixels differ";
  // The pieces lie at twice their places: shown as before, many pixels would differ.
  EXPECT_GT(notAsBefore, 4 * notStretched + total / 50) << "the board is shown as at 1";

  // A press on the window's pixel p is a press on the game's device pixel p / 2.
  TPuzzle& piece = Top();
  const Rect before = piece.Rect;
  const Point at = BodyOf(piece);
  SendMessageW(Window(), WM_LBUTTONDOWN, MK_LBUTTON, At(2 * at.X + 1, 2 * at.Y + 1));
  ASSERT_EQ(b().Held.GrabbedPiece, &piece);
  SendMessageW(Window(), WM_MOUSEMOVE, MK_LBUTTON, At(2 * at.X + 61, 2 * at.Y + 41));
  SendMessageW(Window(), WM_LBUTTONUP, 0, At(2 * at.X + 61, 2 * at.Y + 41));
  EXPECT_EQ(piece.Rect, before.Translated(30, 20));

  // The next game is dealt for this screen, and goes on the window pixel for pixel.
  form_->Game().Command(MenuItem::NewGameMenu);
  ASSERT_TRUE(PumpUntil([&] { return b().Scale == PixelScale{8} && b().Pieces; }))
      << "the next game was not dealt at the new density";
  EXPECT_EQ(b().DeviceClient(), (Rect{0, 0, 2 * ((width + 1) / 2), 2 * ((height + 1) / 2)}));
  // Its pixels are the window's.
  Settle();
  const Pixels dealt = PrintClient(Window());
  const TPuzzle& first = *b().Pieces->front();
  const Point inside = BodyOf(first);
  EXPECT_NE(dealt.At(inside.X, inside.Y), 0x00FF00FFu);

  // Back on a screen of a density of 1.
  SendMessageW(Window(), WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&window));
  EXPECT_DOUBLE_EQ(form_->DevicePixelRatio(), 1.0);
  EXPECT_EQ(form_->ClientWidth(), width);
  EXPECT_EQ(b().DeviceClient(), (Rect{0, 0, 2 * width, 2 * height}));
}

// The status bar's panels are measured in the font of the window's density.
TEST_F(MainWindowTest, TheStatusBarIsLaidOutForTheDensity) {
  HWND bar = FindWindowExW(Window(), nullptr, STATUSCLASSNAMEW, nullptr);
  ASSERT_NE(bar, nullptr);
  auto edges = [&] {
    std::array<int, 3> e{};
    SendMessageW(bar, SB_GETPARTS, e.size(), reinterpret_cast<LPARAM>(e.data()));
    return e;
  };
  auto fontHeight = [&] {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(bar, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
  };
  const std::array<int, 3> one = edges();
  const LONG oneFont = fontHeight();
  EXPECT_GE(one[0], ScaledToDpi(200, dpi_));
  RECT window{};
  GetWindowRect(Window(), &window);
  const auto twice = WORD(2 * dpi_);
  SendMessageW(Window(), WM_DPICHANGED, MAKEWPARAM(twice, twice),
               reinterpret_cast<LPARAM>(&window));
  const std::array<int, 3> two = edges();
  EXPECT_GE(two[0], ScaledToDpi(400, dpi_));
  EXPECT_NEAR(two[0], 2 * one[0], 8);
  EXPECT_NEAR(two[1] - two[0], 2 * (one[1] - one[0]), 8);
  EXPECT_EQ(two[2], -1);
  EXPECT_NEAR(fontHeight(), 2 * oneFont, 1);
}

}  // namespace
}  // namespace tessora
