// PLACEHOLDER until the companion windows land
#pragma once

#include "win32/windows_api.h"

namespace tessora {

// Shows the About box modally over owner.
void ShowAboutBox(HINSTANCE instance, HWND owner);

}  // namespace tessora
