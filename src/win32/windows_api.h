// The Windows headers, included once for the whole front end: their ANSI/wide macros would
// rename functions of ours (LoadString, FindResource ...), so they are taken back here (the wide
// functions are called by their W names).
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <windowsx.h>

#undef ChooseColor
#undef CreateWindow
#undef FindResource
#undef LoadImage
#undef LoadString
#undef MessageBox
#undef PlaySound
#undef ReplaceFile
