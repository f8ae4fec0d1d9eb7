/*
 * Keeps GDI selections scoped. Each selector remembers the object the DC held before its first
 * selection and puts it back in Restore, which its destructor calls, so later SetFont or SetColor
 * calls swap objects without changing what is restored. CNUVBufferDC sends painting into a memory
 * bitmap covering rcPaint and copies it to the target once, in Flush or at destruction.
 */
#include "common/win/NUVDrawScopes.h"

#include <algorithm>

void CNUVFontDC::SetFont(HFONT hFont)
{
    if (!hFont)
        return;
    const HGDIOBJ hPrevious = m_pDC->SelectObject(hFont);
    // Only the first replaced object is kept, so after several SetFont calls Restore still brings
    // back the font the DC had before the scope.
    if (!m_hOld)
        m_hOld = hPrevious;
}

void CNUVFontDC::Restore()
{
    if (m_hOld)
        m_pDC->SelectObject(m_hOld);
    // Cleared so that a second Restore, such as an explicit call followed by the destructor,
    // selects nothing.
    m_hOld = nullptr;
}

CNUVPenDC::CNUVPenDC(CDC* pDC, COLORREF clr, int nWidth, int nStyle) : m_pDC(pDC), m_nWidth(nWidth), m_nStyle(nStyle)
{
    if (m_pen.CreatePen(nStyle, nWidth, clr))
        m_hOld = m_pDC->SelectObject(&m_pen);
}

CNUVPenDC::CNUVPenDC(CDC* pDC, HPEN hPen) : m_pDC(pDC)
{
    if (hPen)
        m_hOld = m_pDC->SelectObject(hPen);
}

void CNUVPenDC::SetColor(COLORREF clr)
{
    CPen penNew;
    if (!penNew.CreatePen(m_nStyle, m_nWidth, clr))
        return;
    const HGDIOBJ hPrevious = m_pDC->SelectObject(&penNew);
    if (!m_hOld)
        m_hOld = hPrevious;
    // The new pen is selected before the old one is deleted.
    m_pen.Attach(penNew.Detach());
}

void CNUVPenDC::Restore()
{
    if (m_hOld)
        m_pDC->SelectObject(m_hOld);
    m_hOld = nullptr;
}

CNUVBrushDC::CNUVBrushDC(CDC* pDC, COLORREF clr) : m_pDC(pDC)
{
    if (m_brush.CreateSolidBrush(clr))
        m_hOld = m_pDC->SelectObject(&m_brush);
}

CNUVBrushDC::CNUVBrushDC(CDC* pDC, HBRUSH hBrush) : m_pDC(pDC)
{
    if (hBrush)
        m_hOld = m_pDC->SelectObject(hBrush);
}

void CNUVBrushDC::SetColor(COLORREF clr)
{
    CBrush brushNew;
    if (!brushNew.CreateSolidBrush(clr))
        return;
    const HGDIOBJ hPrevious = m_pDC->SelectObject(&brushNew);
    if (!m_hOld)
        m_hOld = hPrevious;
    m_brush.Attach(brushNew.Detach());
}

void CNUVBrushDC::Restore()
{
    if (m_hOld)
        m_pDC->SelectObject(m_hOld);
    m_hOld = nullptr;
}

CNUVBufferDC::CNUVBufferDC(HDC hDestDC, const CRect& rcPaint) : m_hDestDC(hDestDC), m_rcPaint(rcPaint)
{
    // A size of at least 1 keeps bitmap creation from failing on an empty rectangle.
    const int cx = std::max(1, rcPaint.Width());
    const int cy = std::max(1, rcPaint.Height());
    Attach(::CreateCompatibleDC(hDestDC));
    // When the memory DC or its bitmap cannot be made, this object wraps the target DC itself and
    // is marked done, so Flush copies nothing.
    if (!m_hDC || !m_bitmap.CreateCompatibleBitmap(hDestDC, cx, cy))
    {
        // Without memory for the picture, draw straight to the target.
        if (m_hDC)
            ::DeleteDC(Detach());
        Attach(hDestDC);
        m_bDone = TRUE;
        return;
    }
    m_hOldBitmap = SelectObject(&m_bitmap);
    ::SetWindowOrgEx(m_hDC, rcPaint.left, rcPaint.top, nullptr);
    // Start from what the target has, so that unpainted parts keep their look.
    ::BitBlt(m_hDC, rcPaint.left, rcPaint.top, cx, cy, hDestDC, rcPaint.left, rcPaint.top, SRCCOPY);
}

CNUVBufferDC::~CNUVBufferDC()
{
    Flush();
    // m_hOldBitmap is null only when the target DC was wrapped: that DC is detached and never
    // deleted. Otherwise the original bitmap goes back before the memory DC is deleted.
    if (m_hOldBitmap)
    {
        SelectObject(m_hOldBitmap);
        ::DeleteDC(Detach());
    }
    else
        Detach();
}

void CNUVBufferDC::Flush()
{
    if (m_bDone)
        return;
    m_bDone = TRUE;
    ::BitBlt(m_hDestDC, m_rcPaint.left, m_rcPaint.top, m_rcPaint.Width(), m_rcPaint.Height(), m_hDC, m_rcPaint.left,
             m_rcPaint.top, SRCCOPY);
}
