// Shows the companion windows as a game shows them, to look at (screenshots):
//   tessora_win32_companions_show [LANGUAGE] [about]
// LANGUAGE: "de", "pl" ... (English without); "about" opens the About box after a second.
// The progress window with a built 4 x 3 puzzle, the thumbnail with a picture; runs until the
// main window is closed.
#include "win32/windows_api.h"

#include <string>

#include "platform/image24.h"
#include "platform/jpeg_reader.h"
#include "platform/resources.h"
#include "platform/strings.h"
#include "platform/utf16.h"
#include "win32/about.h"
#include "win32/companion_windows.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  using namespace tessora;
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  bool about = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = Utf8(argv[i]);
    if (arg == "about")
      about = true;
    else
      SetLanguage(arg);
  }
  LocalFree(argv);

  WNDCLASSW wc{};
  wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(w, m, wp, lp);
  };
  wc.hInstance = instance;
  wc.hbrBackground = HBRUSH(GetStockObject(GRAY_BRUSH));
  wc.lpszClassName = L"CompanionShowMain";
  RegisterClassW(&wc);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  HWND main = CreateWindowExW(0, L"CompanionShowMain", Utf16(Text(str::kMainCaption)).c_str(),
                              WS_OVERLAPPEDWINDOW, work.left, work.top, work.right - work.left,
                              work.bottom - work.top, nullptr, nullptr, instance, nullptr);
  ShowWindow(main, SW_SHOW);

  CompanionWindows windows(
      instance, main, [] {}, [] {});
  windows.Progress().SetMax(11);
  windows.Progress().Show();
  for (int i = 0; i <= 11; ++i)
    windows.Progress().SetPosition(i);
  windows.Progress().EnableButton(true);
  // The demo's in-play picture at half size stands for the puzzle picture.
  std::optional<Image24> picture = ReadJpeg(FindResource(ResourceType::Image, res::kInPlayJpeg));
  windows.OpenThumbnail(picture ? &*picture : nullptr, 1.0);
  if (about) SetTimer(main, 1, 1000, nullptr);

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER && msg.hwnd == main) {
      KillTimer(main, 1);
      // The game started: the progress window (kept above everything) is out of the way.
      SendMessageW(windows.ProgressWindow(), WM_CLOSE, 0, 0);
      ShowAboutBox(instance, main);
      continue;
    }
    if (windows.PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
