// Basic integer, boolean and colour types of the framework, identical in size on every build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// The types below are declared so that they name the same types as the platform headers
// where those exist (a 32-bit "long" there), and fixed-width types elsewhere. A second,
// identical declaration by a platform header is therefore harmless.
using BOOL = int;
using BYTE = unsigned char;
using WORD = unsigned short;
using UINT = unsigned int;
using INT = int;
using DWORD = std::conditional_t<sizeof(unsigned long) == 4, unsigned long, unsigned int>;
using LONG = std::conditional_t<sizeof(long) == 4, long, int>;
using ULONG = std::conditional_t<sizeof(unsigned long) == 4, unsigned long, unsigned int>;
using COLORREF = DWORD;
using CHAR = char;
using TCHAR = char;
using LPSTR = char*;
using LPCSTR = const char*;
using LPTSTR = char*;
using LPCTSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPBYTE = BYTE*;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

static_assert(sizeof(DWORD) == 4 && sizeof(LONG) == 4, "DWORD and LONG are 32 bits on every build");

#ifndef FALSE
#define FALSE 0
#endif
#ifndef TRUE
#define TRUE 1
#endif

// Colours in memory are 0x00BBGGRR.
constexpr COLORREF NUVRgb(BYTE r, BYTE g, BYTE b)
{
    return static_cast<COLORREF>(r | (static_cast<DWORD>(g) << 8) | (static_cast<DWORD>(b) << 16));
}
constexpr BYTE NUVGetRValue(COLORREF clr) { return static_cast<BYTE>(clr & 0xFF); }
constexpr BYTE NUVGetGValue(COLORREF clr) { return static_cast<BYTE>((clr >> 8) & 0xFF); }
constexpr BYTE NUVGetBValue(COLORREF clr) { return static_cast<BYTE>((clr >> 16) & 0xFF); }

// Colours in scheme and theme files are written 0xRRGGBB.
constexpr COLORREF NUVColorFromRRGGBB(DWORD dwRRGGBB)
{
    return NUVRgb(static_cast<BYTE>((dwRRGGBB >> 16) & 0xFF), static_cast<BYTE>((dwRRGGBB >> 8) & 0xFF),
                  static_cast<BYTE>(dwRRGGBB & 0xFF));
}
constexpr DWORD NUVColorToRRGGBB(COLORREF clr)
{
    return (static_cast<DWORD>(NUVGetRValue(clr)) << 16) | (static_cast<DWORD>(NUVGetGValue(clr)) << 8) |
           NUVGetBValue(clr);
}

// A colour that is not set.
constexpr COLORREF NUV_COLOR_NOTSET = static_cast<COLORREF>(-1);
// A font attribute (weight, italic, underline flag) that is not set.
constexpr int NUV_ATTR_NOTSET = 255;

#ifndef MAX_PATH
#define MAX_PATH 260
#endif

#define NUV_COUNTOF(a) (sizeof(a) / sizeof((a)[0]))
