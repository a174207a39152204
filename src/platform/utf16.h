// Text inside the program is UTF-8; Windows' wide calls take UTF-16. Windows only.
#pragma once

#include <string>
#include <string_view>

namespace tessora {

std::wstring Utf16(std::string_view utf8);
std::string Utf8(std::wstring_view utf16);

}  // namespace tessora
