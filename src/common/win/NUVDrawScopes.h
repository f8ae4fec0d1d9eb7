// Drawing scopes: select a font, pen or brush for one scope; paint off-screen and copy at the end.
#pragma once

#include "framework/win/DC.h"
#include "framework/win/WinHeaders.h"

// Selects a font into a DC for the lifetime of the scope and restores the previous one.
class CNUVFontDC
{
public:
    CNUVFontDC(CDC* pDC, HFONT hFont) : m_pDC(pDC), m_hOld(hFont ? pDC->SelectObject(hFont) : nullptr) {}
    ~CNUVFontDC() { Restore(); }
    CNUVFontDC(const CNUVFontDC&) = delete;
    CNUVFontDC& operator=(const CNUVFontDC&) = delete;
    // Selects another font; the one restored at the end stays the original.
    void SetFont(HFONT hFont);
    void Restore();

private:
    CDC* m_pDC;
    HGDIOBJ m_hOld;
};

// Selects a pen (made here from style, width and colour, or given) for the lifetime of the scope.
class CNUVPenDC
{
public:
    CNUVPenDC(CDC* pDC, COLORREF clr, int nWidth = 1, int nStyle = PS_SOLID);
    CNUVPenDC(CDC* pDC, HPEN hPen);
    ~CNUVPenDC() { Restore(); }
    CNUVPenDC(const CNUVPenDC&) = delete;
    CNUVPenDC& operator=(const CNUVPenDC&) = delete;
    // Replaces the pen made here with one of another colour.
    void SetColor(COLORREF clr);
    void Restore();

private:
    CDC* m_pDC;
    CPen m_pen;
    HGDIOBJ m_hOld = nullptr;
    int m_nWidth = 1;
    int m_nStyle = PS_SOLID;
};

// Selects a brush (a solid one made here, or given) for the lifetime of the scope.
class CNUVBrushDC
{
public:
    CNUVBrushDC(CDC* pDC, COLORREF clr);
    CNUVBrushDC(CDC* pDC, HBRUSH hBrush);
    ~CNUVBrushDC() { Restore(); }
    CNUVBrushDC(const CNUVBrushDC&) = delete;
    CNUVBrushDC& operator=(const CNUVBrushDC&) = delete;
    void SetColor(COLORREF clr);
    void Restore();

private:
    CDC* m_pDC;
    CBrush m_brush;
    HGDIOBJ m_hOld = nullptr;
};

// A memory DC over a bitmap the size of rcPaint; what is drawn into it is copied to the target
// DC at the end of the scope (or at Flush), so that painting does not flicker. Coordinates are
// those of the target: the memory DC's origin is moved to rcPaint's top-left corner.
class CNUVBufferDC : public CDC
{
public:
    CNUVBufferDC(HDC hDestDC, const CRect& rcPaint);
    ~CNUVBufferDC() override;
    CNUVBufferDC(const CNUVBufferDC&) = delete;
    CNUVBufferDC& operator=(const CNUVBufferDC&) = delete;
    // Copies the picture to the target now; nothing more is copied at the end.
    void Flush();
    // Drops the picture: nothing is copied to the target.
    void Discard() { m_bDone = TRUE; }
    HDC GetDestDC() const { return m_hDestDC; }

private:
    HDC m_hDestDC;
    CRect m_rcPaint;
    CBitmap m_bitmap;
    HGDIOBJ m_hOldBitmap = nullptr;
    BOOL m_bDone = FALSE;
};
