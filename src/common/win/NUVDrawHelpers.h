// CNUVDrawHelpers: gradient fills and alpha blending, through msimg32.dll when it is present.
#pragma once

#include "framework/base/Geometry.h"
#include "framework/win/WinHeaders.h"

// Drawing helpers shared by every painter. The gradient and blending functions of msimg32.dll are
// looked up once, at run time; where the library or a function is missing, a plain GDI fallback
// draws the same picture (bands of interpolated colour; a per-pixel blend through DIB sections).
class CNUVDrawHelpers
{
public:
    // Fills rc with a linear gradient from clrFrom to clrTo (left to right, or top to bottom).
    static void GradientFill(HDC hDC, const CRect& rc, COLORREF clrFrom, COLORREF clrTo, BOOL bHorizontal);
    // Blends cx x cy pixels of the source over the destination with a constant alpha (0..255) and,
    // when bPerPixelAlpha, the source's own premultiplied alpha channel.
    static BOOL AlphaBlend(HDC hDest, int xDest, int yDest, int cxDest, int cyDest, HDC hSrc, int xSrc, int ySrc,
                           int cxSrc, int cySrc, BYTE nConstantAlpha, BOOL bPerPixelAlpha);
    // Replaces every pixel of rc in the DC by fnMap of its colour (the pictures of disabled controls).
    static void MapPixels(HDC hDC, const CRect& rc, COLORREF (*fnMap)(COLORREF));
    // The colour between two colours: nPercent 0 gives clrFrom, 100 gives clrTo.
    static COLORREF BlendColors(COLORREF clrFrom, COLORREF clrTo, int nPercent);
    // TRUE when the system library was found (tests use this to check both paths).
    static BOOL IsSystemBlendingAvailable();
    // Makes the helpers act as if the library were absent (or present again).
    static void ForceFallback(BOOL bForce);
};
