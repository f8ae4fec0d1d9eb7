// NUV_LOGFONT: a font description laid out as the platform's 8-bit LOGFONT, for platform-free code.
#pragma once

#include <cstring>

#include "framework/base/Types.h"

// Field for field the platform's LOGFONTA (60 bytes), so that Win32 code copies it as one; the
// platform-free layers (painting plans, the lexer's runs) fill and read it by name.
struct NUV_LOGFONT
{
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char lfFaceName[32] = {};

    friend bool operator==(const NUV_LOGFONT& a, const NUV_LOGFONT& b)
    {
        return std::memcmp(&a, &b, sizeof(NUV_LOGFONT)) == 0;
    }
};
static_assert(sizeof(NUV_LOGFONT) == 60, "NUV_LOGFONT has the platform's LOGFONTA layout");
