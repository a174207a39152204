#include "win32/sound.h"

#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include <utility>

#include "platform/system.h"

namespace tessora {

namespace {

constexpr wchar_t kNotifyClass[] = L"TessoraMusicNotify";

LRESULT CALLBACK NotifyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == MM_MCINOTIFY) {
    if (auto* sound = reinterpret_cast<WinSound*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
      sound->Notified(uintptr_t(wParam), intptr_t(lParam));
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// A message-only window for the sequencer's notifications; nothing when it can not be made (the
// music then plays once, without its loop).
HWND MakeNotifyWindow(WinSound* owner) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = NotifyProc;
  wc.hInstance = instance;
  wc.lpszClassName = kNotifyClass;
  // A second WinSound finds the class registered already.
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
  HWND hwnd = CreateWindowExW(0, kNotifyClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance,
                              nullptr);
  if (hwnd) SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
  return hwnd;
}

}  // namespace

WinSound::WinSound(std::function<void()> musicEnded)
    : musicEnded_(std::move(musicEnded)), window_(MakeNotifyWindow(this)) {}

WinSound::~WinSound() {
  MusicClosed();
  if (window_) {
    SetWindowLongPtrW(static_cast<HWND>(window_), GWLP_USERDATA, 0);
    DestroyWindow(static_cast<HWND>(window_));
  }
}

void WinSound::PlayEffect(const std::string& path) {
  if (path.empty()) return;
  const std::wstring wide = PathFromUtf8(path).wstring();
  PlaySoundW(wide.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
}

void WinSound::Solved() {
  PlaySoundW(L"SystemStart", nullptr, SND_ALIAS | SND_ASYNC);
}

namespace {

// Opens path on the sequencer; 0 when it can not be opened.
MCIDEVICEID OpenSequencer(const std::wstring& path) {
  // The path goes to the sequencer as a field of its own, never inside a command string: no
  // quoting, and any character a file name may hold.
  MCI_OPEN_PARMSW open{};
  open.lpstrDeviceType = L"sequencer";
  open.lpstrElementName = path.c_str();
  if (mciSendCommandW(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT,
                      reinterpret_cast<DWORD_PTR>(&open)) != 0)
    return 0;
  return open.wDeviceID;
}

}  // namespace

void WinSound::MusicStarted(const std::string& musicFile) {
  CloseDevice();
  if (musicFile.empty()) return;
  const std::wstring wide = PathFromUtf8(musicFile).wstring();
  MCIDEVICEID device = OpenSequencer(wide);
  if (device == 0) {
    // A sequencer that takes its file name in the local code page (wine's does) misses letters
    // outside it, as in a user name in another script: the short name of the same file is ASCII.
    std::wstring shortPath(MAX_PATH, L'\0');
    const DWORD n = GetShortPathNameW(wide.c_str(), shortPath.data(), DWORD(shortPath.size()));
    if (n > 0 && n < shortPath.size()) {
      shortPath.resize(n);
      if (shortPath != wide) device = OpenSequencer(shortPath);
    }
  }
  if (device == 0) return;  // no sequencer, or a file it can not read: no music
  device_ = device;
  MCI_PLAY_PARMS play{};
  play.dwCallback = reinterpret_cast<DWORD_PTR>(window_);
  if (mciSendCommandW(device_, MCI_PLAY, window_ ? MCI_NOTIFY : 0,
                      reinterpret_cast<DWORD_PTR>(&play)) != 0)
    CloseDevice();
}

void WinSound::MusicStopped() {
  if (device_ != 0) mciSendCommandW(device_, MCI_STOP, MCI_WAIT, 0);
}

void WinSound::MusicClosed() {
  CloseDevice();
  // An effect still playing keeps its file open: it goes before the files do.
  PlaySoundW(nullptr, nullptr, 0);
}

void WinSound::CloseDevice() {
  if (device_ == 0) return;
  const MCIDEVICEID device = device_;
  // Forgotten first: the notification the close produces is about a device no longer ours.
  device_ = 0;
  mciSendCommandW(device, MCI_CLOSE, MCI_WAIT, 0);
}

void WinSound::Notified(uintptr_t flags, intptr_t device) {
  // Only the end of the music playing now: a stop, a replacement or a failure ends nothing, and
  // a late notification of a device closed since is not ours any more.
  if (flags != MCI_NOTIFY_SUCCESSFUL || device_ == 0 || uint32_t(device) != device_) return;
  if (musicEnded_) musicEnded_();
}

}  // namespace tessora
