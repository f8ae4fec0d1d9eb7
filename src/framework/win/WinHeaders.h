// The platform headers the Win32 glue uses, included once, without the name-changing macros that
// would collide with the framework's own member names (LoadString, GetProfileInt, ...).
// Win32 glue includes this header instead of including platform headers directly; it calls the
// ANSI forms of these functions by their full names (SendMessageA, LoadStringA, ...).
#pragma once

#include <windows.h>
#include <windowsx.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlwapi.h>

#undef LoadString
#undef GetFileTitle
#undef GetProfileInt
#undef GetProfileString
#undef WriteProfileString
#undef SubclassWindow
#undef GetObject
#undef DrawText
#undef TextOut
#undef ExtTextOut
#undef GetTextMetrics
#undef SendMessage
#undef PostMessage
#undef DefWindowProc
#undef MessageBox
#undef SetWindowText
#undef GetWindowText
#undef GetWindowTextLength
#undef SetDlgItemText
#undef GetDlgItemText
#undef LoadBitmap
#undef LoadMenu
#undef CreateFontIndirect
