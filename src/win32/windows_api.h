// The Windows headers, included once for the whole front end: their ANSI/wide macros would
// rename functions of ours (LoadString, FindResource ...), so they are taken back here.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h:
#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#undef LoadString
#undef FindResource
#undef LoadImage
#undef CreateWindow
#undef MessageBox
#undef PlaySound
#undef ChooseColor
#undef ReplaceFile
