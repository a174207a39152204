// PLACEHOLDER until the companion windows land
#include "win32/about.h"

namespace tessora {

void ShowAboutBox(HINSTANCE, HWND) {}

}  // namespace tessora
