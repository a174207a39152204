// windows.h for the Windows front end, without the macros that would rename our own functions
// of the same names (the wide functions are called by their W names).
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#undef ChooseColor
#undef CreateWindow
#undef FindResource
#undef LoadImage
#undef LoadString
#undef MessageBox
#undef PlaySound
#undef ReplaceFile
