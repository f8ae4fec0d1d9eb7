/*
 * Draws gradients and alpha blends through msimg32.dll's GradientFill and AlphaBlend when they can
 * be loaded, and otherwise through GDI-only fallbacks. GetMsImg loads the library and looks up
 * both functions once. The g_bForceFallback flag, set by ForceFallback, makes every call ignore
 * them, and a system call that returns failure also drops to the fallback. The fallbacks and
 * MapPixels work on PixelCopy, a 32-bit DIB section filled from a DC by BitBlt; its bits are
 * edited in memory and then blitted back.
 */
#include "common/win/NUVDrawHelpers.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace
{
using PFNGRADIENTFILL = BOOL(WINAPI*)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);
using PFNALPHABLEND = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);

struct MsImgFunctions
{
    PFNGRADIENTFILL pfnGradientFill = nullptr;
    PFNALPHABLEND pfnAlphaBlend = nullptr;
};

const MsImgFunctions& GetMsImg()
{
    // The lambda runs once per process; the library stays loaded, and each pointer stays null when
    // its export is missing.
    static const MsImgFunctions s_functions = [] {
        MsImgFunctions functions;
        if (const HMODULE hModule = ::LoadLibraryA("msimg32.dll"))
        {
            functions.pfnGradientFill = reinterpret_cast<PFNGRADIENTFILL>(::GetProcAddress(hModule, "GradientFill"));
            functions.pfnAlphaBlend = reinterpret_cast<PFNALPHABLEND>(::GetProcAddress(hModule, "AlphaBlend"));
        }
        return functions;
    }();
    return s_functions;
}

std::atomic<bool> g_bForceFallback{false};

// A 32-bit top-down DIB section holding a copy of a DC's pixels.
struct PixelCopy
{
    HDC hDC = nullptr;
    HBITMAP hBitmap = nullptr;
    HGDIOBJ hOld = nullptr;
    DWORD* pBits = nullptr;

    PixelCopy(HDC hFrom, int x, int y, int cx, int cy)
    {
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
        bmi.bmiHeader.biWidth = cx;
        // A negative height makes the DIB top-down, so pBits[y * cx + x] is the pixel at row y,
        // column x of the copy.
        bmi.bmiHeader.biHeight = -cy;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        void* pv = nullptr;
        hDC = ::CreateCompatibleDC(hFrom);
        hBitmap = ::CreateDIBSection(hFrom, &bmi, DIB_RGB_COLORS, &pv, nullptr, 0);
        pBits = static_cast<DWORD*>(pv);
        if (hDC && hBitmap)
        {
            // The bitmap must be selected before BitBlt can fill it. GdiFlush then completes
            // batched GDI work, so pBits holds the copied pixels when the caller reads them.
            hOld = ::SelectObject(hDC, hBitmap);
            ::BitBlt(hDC, 0, 0, cx, cy, hFrom, x, y, SRCCOPY);
            ::GdiFlush();
        }
    }
    // The original bitmap is put back before deletion, because a bitmap still selected into a DC
    // cannot be deleted.
    ~PixelCopy()
    {
        if (hOld)
            ::SelectObject(hDC, hOld);
        if (hBitmap)
            ::DeleteObject(hBitmap);
        if (hDC)
            ::DeleteDC(hDC);
    }
    // pBits is checked too: a copy with any null member must not be read or blitted.
    bool IsValid() const { return hDC && hBitmap && pBits; }
};
}

COLORREF CNUVDrawHelpers::BlendColors(COLORREF clrFrom, COLORREF clrTo, int nPercent)
{
    // Clamping keeps the result between the two colours; 150 acts as 100 and -5 acts as 0.
    nPercent = std::clamp(nPercent, 0, 100);
    // Integer division truncates: red going from 0 to 255 at 50 percent gives 255 * 50 / 100 =
    // 127.
    const auto mix = [nPercent](int a, int b) { return static_cast<BYTE>(a + (b - a) * nPercent / 100); };
    return RGB(mix(GetRValue(clrFrom), GetRValue(clrTo)), mix(GetGValue(clrFrom), GetGValue(clrTo)),
               mix(GetBValue(clrFrom), GetBValue(clrTo)));
}

void CNUVDrawHelpers::MapPixels(HDC hDC, const CRect& rc, COLORREF (*fnMap)(COLORREF))
{
    if (rc.IsRectEmpty() || !fnMap)
        return;
    PixelCopy copy(hDC, rc.left, rc.top, rc.Width(), rc.Height());
    if (!copy.IsValid())
        return;
    // The product is taken in size_t so that a large rectangle does not overflow int.
    const size_t nPixels = static_cast<size_t>(rc.Width()) * static_cast<size_t>(rc.Height());
    for (size_t i = 0; i < nPixels; i++)
    {
        const DWORD dw = copy.pBits[i];
        // DIB pixels are laid out as 0x00RRGGBB while COLORREF is 0x00BBGGRR, so the channels are
        // swapped going into fnMap and swapped back coming out.
        const COLORREF clr = fnMap(RGB((dw >> 16) & 0xFF, (dw >> 8) & 0xFF, dw & 0xFF));
        copy.pBits[i] = (static_cast<DWORD>(GetRValue(clr)) << 16) | (static_cast<DWORD>(GetGValue(clr)) << 8) | GetBValue(clr);
    }
    ::BitBlt(hDC, rc.left, rc.top, rc.Width(), rc.Height(), copy.hDC, 0, 0, SRCCOPY);
}

BOOL CNUVDrawHelpers::IsSystemBlendingAvailable()
{
    return GetMsImg().pfnAlphaBlend != nullptr && GetMsImg().pfnGradientFill != nullptr;
}

void CNUVDrawHelpers::ForceFallback(BOOL bForce)
{
    g_bForceFallback.store(bForce != FALSE);
}

void CNUVDrawHelpers::GradientFill(HDC hDC, const CRect& rc, COLORREF clrFrom, COLORREF clrTo, BOOL bHorizontal)
{
    if (rc.IsRectEmpty())
        return;
    // The flag is read on every call, so ForceFallback switches paths for the next call on any
    // thread.
    const PFNGRADIENTFILL pfn = g_bForceFallback.load() ? nullptr : GetMsImg().pfnGradientFill;
    if (pfn)
    {
        TRIVERTEX vertices[2] = {};
        vertices[0].x = rc.left;
        vertices[0].y = rc.top;
        // TRIVERTEX channels are 16-bit, so each 8-bit channel moves into the high byte: 0xFF
        // becomes 0xFF00.
        vertices[0].Red = static_cast<COLOR16>(GetRValue(clrFrom) << 8);
        vertices[0].Green = static_cast<COLOR16>(GetGValue(clrFrom) << 8);
        vertices[0].Blue = static_cast<COLOR16>(GetBValue(clrFrom) << 8);
        vertices[1].x = rc.right;
        vertices[1].y = rc.bottom;
        vertices[1].Red = static_cast<COLOR16>(GetRValue(clrTo) << 8);
        vertices[1].Green = static_cast<COLOR16>(GetGValue(clrTo) << 8);
        vertices[1].Blue = static_cast<COLOR16>(GetBValue(clrTo) << 8);
        // One rectangle from vertex 0 (top-left, clrFrom) to vertex 1 (bottom-right, clrTo).
        GRADIENT_RECT gradient = {0, 1};
        if (pfn(hDC, vertices, 2, &gradient, 1, bHorizontal ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V))
            return;
    }
    // Bands of one pixel each, coloured by their place between the two ends.
    const int nLength = bHorizontal ? rc.Width() : rc.Height();
    for (int i = 0; i < nLength; i++)
    {
        // Band i gets i * 100 / (nLength - 1) percent, so the first band is clrFrom and the last
        // is clrTo; with nLength 5 the bands get 0, 25, 50, 75 and 100. A single band takes
        // clrFrom and avoids dividing by zero.
        const COLORREF clr = BlendColors(clrFrom, clrTo, nLength > 1 ? i * 100 / (nLength - 1) : 0);
        const RECT rcBand = bHorizontal ? RECT{rc.left + i, rc.top, rc.left + i + 1, rc.bottom}
                                        : RECT{rc.left, rc.top + i, rc.right, rc.top + i + 1};
        // ExtTextOutA with ETO_OPAQUE and no text fills rcBand with the background colour, so no
        // brush is needed; the old background colour is then restored.
        const COLORREF clrOld = ::SetBkColor(hDC, clr);
        ::ExtTextOutA(hDC, 0, 0, ETO_OPAQUE, &rcBand, nullptr, 0, nullptr);
        ::SetBkColor(hDC, clrOld);
    }
}

BOOL CNUVDrawHelpers::AlphaBlend(HDC hDest, int xDest, int yDest, int cxDest, int cyDest, HDC hSrc, int xSrc, int ySrc,
                                 int cxSrc, int cySrc, BYTE nConstantAlpha, BOOL bPerPixelAlpha)
{
    // Empty or negative sizes fail before either path runs.
    if (cxDest <= 0 || cyDest <= 0 || cxSrc <= 0 || cySrc <= 0)
        return FALSE;
    const PFNALPHABLEND pfn = g_bForceFallback.load() ? nullptr : GetMsImg().pfnAlphaBlend;
    if (pfn)
    {
        // AC_SRC_OVER with the constant alpha; AC_SRC_ALPHA is set only when the source carries
        // its own alpha.
        BLENDFUNCTION blend = {AC_SRC_OVER, 0, nConstantAlpha, static_cast<BYTE>(bPerPixelAlpha ? AC_SRC_ALPHA : 0)};
        if (pfn(hDest, xDest, yDest, cxDest, cyDest, hSrc, xSrc, ySrc, cxSrc, cySrc, blend))
            return TRUE;
    }
    // The fallback blends pixel by pixel at the source size (no stretching).
    const int cx = std::min(cxDest, cxSrc);
    const int cy = std::min(cyDest, cySrc);
    PixelCopy src(hSrc, xSrc, ySrc, cx, cy);
    PixelCopy dst(hDest, xDest, yDest, cx, cy);
    if (!src.IsValid() || !dst.IsValid())
        return FALSE;
    for (int i = 0; i < cx * cy; i++)
    {
        const DWORD s = src.pBits[i];
        const DWORD d = dst.pBits[i];
        const int nSrcAlpha = bPerPixelAlpha ? static_cast<int>(s >> 24) : 255;
        // The effective alpha combines both: a pixel alpha of 128 with a constant of 255 gives 128
        // * 255 / 255 = 128.
        const int nAlpha = nSrcAlpha * nConstantAlpha / 255;
        DWORD result = 0;
        // Only the three colour bytes are blended, so the result's top byte stays 0.
        for (int nShift = 0; nShift < 24; nShift += 8)
        {
            const int cs = static_cast<int>((s >> nShift) & 0xFF);
            const int cd = static_cast<int>((d >> nShift) & 0xFF);
            // Premultiplied source when it carries its own alpha.
            const int csScaled = bPerPixelAlpha ? cs * nConstantAlpha / 255 : cs * nAlpha / 255;
            // Source over: with cs 200, cd 100, nAlpha 128 and no pixel alpha, 200 * 128 / 255 =
            // 100 plus 100 * 127 / 255 = 49 gives 149; min caps sums above 255.
            const int c = std::min(255, csScaled + cd * (255 - nAlpha) / 255);
            result |= static_cast<DWORD>(c) << nShift;
        }
        dst.pBits[i] = result;
    }
    ::BitBlt(hDest, xDest, yDest, cx, cy, dst.hDC, 0, 0, SRCCOPY);
    return TRUE;
}
