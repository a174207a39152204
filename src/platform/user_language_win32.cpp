// The language the user reads: the display language chosen in Windows' settings.
#include <windows.h>

#include <string>

#include "platform/strings.h"

namespace tessora {

namespace {

// The user's display language, "de-DE".
std::string UserUiLanguage() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  const LCID lcid = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
  if (LCIDToLocaleName(lcid, name, LOCALE_NAME_MAX_LENGTH, 0) <= 0) return {};
  std::string out;
  for (const wchar_t* p = name; *p; ++p)
    out += *p < 0x80 ? char(*p) : '?';
  return out;
}

}  // namespace

void UseUserLanguage() {
  SetLanguage(ChooseLanguageFromList(UserUiLanguage()));
}

}  // namespace tessora
