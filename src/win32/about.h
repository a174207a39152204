// The About box: the product, its version, the credits and the links to the web pages.
#pragma once

#include "win32/windows_api.h"

namespace tessora::win32 {

// Shows the About box modally over owner (blocked until it closes); its link lines open their
// addresses in the user's browser.
void ShowAboutBox(HINSTANCE instance, HWND owner);

}  // namespace tessora::win32

namespace tessora {
using win32::ShowAboutBox;
}  // namespace tessora
