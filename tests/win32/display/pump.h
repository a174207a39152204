// The thread's window messages handled in the tests of real windows, as the program's message
// loop handles them.
#pragma once

#include "win32/windows_api.h"

#include <functional>

namespace tessora::test {

// Handles every message waiting; each is offered to preTranslate first (as the program's loop
// offers it to its companion windows), which may take it.
inline void PumpMessages(const std::function<bool(MSG&)>& preTranslate = {}) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (preTranslate && preTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Handles messages until done() or timeoutMs have passed; whether done() came true. Wine hears
// of a move from the window manager a moment after it asked for it.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs,
                      const std::function<bool(MSG&)>& preTranslate = {}) {
  const DWORD start = GetTickCount();
  for (;;) {
    PumpMessages(preTranslate);
    if (done()) return true;
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(5);
  }
}

// Handles what is waiting and what comes within ms (the paints a step leaves).
inline void PumpFor(DWORD ms) {
  PumpUntil([] { return false; }, ms);
}

}  // namespace tessora::test
